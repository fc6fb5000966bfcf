#include "game/ui/ScreenshotManager.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "game/platform/AdControl.h"
#include "game/play/MouseManager.h"
#include "game/round/Events.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ShopToggle.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kHeartTargetFade = 0.2f;
constexpr float kPanelMove = 0.5f;
constexpr float kCountUp = 1;
constexpr Vec3 kHalf{0.5f, 0.5f, 0.5f};

void ShowObject(const engine::Ref<SceneObject>& o, bool show) {
  if (o) o->SetActive(show);
}

template <class T>
void ShowObject(const engine::Ref<T>& component, bool show) {
  if (component) component->object().SetActive(show);
}

// A button's look follows whether it takes presses: dimmed while it does
// not. Only the alpha changes, so the colours the layout gives are kept.
constexpr float kDimmedAlpha = 0.3f;
void SetPressable(engine::Button& button, bool pressable) {
  button.interactable = pressable;
  for (engine::Graphic* g : button.object().GetInChildren<engine::Graphic>(true))
    g->color.a = pressable ? 1.0f : kDimmedAlpha;
}

// The touch-pad indicator, which the offer covers.
SceneObject* Touchpad() {
  if (!MouseManager::Instance) return nullptr;
  SceneObject* dot = MouseManager::Instance->rectMouseDot.get();
  return dot ? dot->parent() : nullptr;
}

}  // namespace

SceneObject& ScreenshotManager::Body() const { return object().Child(0); }

void ScreenshotManager::OnCreate() {
  // Seeded from a copy of the game's generator: it follows --seed without taking a draw.
  engine::Random probe = engine().random();
  random_.Seed(probe.Next() ^ 0x6865617274737573ull);
  if (heartTarget) heartTargetPoint = heartTarget->position().xy();
  images.clear();
  for (engine::Graphic* g : Body().GetInChildren<engine::Graphic>()) images.emplace_back(g);
}

void ScreenshotManager::OnActivate() {
  ++showing_;
  movedOn_ = false;
  heartsReleased_ = 0;
  ShowObject(mask, true);
  Body().SetLocalScale(kHalf);
  Body().SetActive(false);
  // The card shows 0.6 s from now: its pictures are decoded meanwhile, off the frame.
  if (auto* render = engine().Get<engine::RenderSystem>()) render->Predecode(object());
  StartRoutine(StartTakePhoto());
}

void ScreenshotManager::BeforeFirstTick() {
  if (firstADSBtn) firstADSBtn->onClick.AddListener([this] { FirstGetSkin(); });
  if (nextADSBtn) nextADSBtn->onClick.AddListener([this] { WatchADS(); });
  if (nextLevelBtn) nextLevelBtn->onClick.AddListener([this] { ToNextLevel(); });
}

void ScreenshotManager::OnDeactivate() {
  ShowObject(mask, false);
  Body().SetLocalScale(kHalf);
  Body().SetActive(false);
  object().SetLocalRotation(0);
  ShowObject(firstADSBtn, false);
  ShowObject(nextADSBtn, false);
  ShowObject(nextLevelBtn, false);
  ShowObject(skinIcon, false);
  ShowObject(getSkinPanel, false);
  if (SceneObject* pad = Touchpad()) pad->SetActive(true);
}

engine::Routine ScreenshotManager::StartTakePhoto() {
  // The pictures the photo needs at their full size are decoded during the
  // pause, not in the capture's frame (a window showing the game small holds
  // them smaller). Kept for twice the pause at 60 frames a second.
  if (auto* render = engine().Get<engine::RenderSystem>())
    render->PrepareCapture(engine(), PhotoRect(), static_cast<std::uint64_t>(kCaptureDelay * 120));
  co_await engine::WaitSeconds(kCaptureDelay);
  if (MouseManager::Instance)
    if (SceneObject* clipper = MouseManager::Instance->mouseRect.get()) clipper->SetActive(false);
  co_await engine::EndOfFrame();
  Capture();
  co_await engine::WaitSeconds(kShowDelay);
  Award();
}

engine::Rect ScreenshotManager::PhotoRect() const {
  const Vec2 screen = engine().screenSize();
  return {{kPhotoLeft * screen.x, kPhotoBottom * screen.y}, {kPhotoSide * screen.x, kPhotoSide * screen.x}};
}

void ScreenshotManager::Capture() {
  const Vec2 screen = engine().screenSize();
  mRect = PhotoRect();
  if (heartTarget)
    for (engine::Image* image : heartTarget->GetInChildren<engine::Image>())
      engine::tween::Fade(*image, 1, kHeartTargetFade);
  const int side = static_cast<int>(kPhotoSide * screen.x);
  auto texture = std::make_shared<engine::Texture>(side, side, engine::TextureFormat::RGB24);
  const auto* render = engine().Get<engine::RenderSystem>();
  if (!render || !render->ReadPixels(mRect, *texture, 0, 0))
    engine::log::Error("ScreenshotManager: the photo could not be read from the screen; it stays black");
  texture->Apply();
  photoTexture_ = texture;
  if (photo) photo->texture = texture;
  // The award adds this win's stars; when they pass a love threshold the
  // photo is the collection's next picture, stored from now on, off the frame.
  photoStored_ = {};
  photoLevel_ = 0;
  if (GameManager::Instance) {
    const std::int32_t before = GameManager::Instance->GetLoveNum();
    const std::int32_t after =
        GameManager::LoveNumOf(SaturatingAdd(Data::loveStar, static_cast<std::int32_t>(std::floor(scoreNum))));
    if (after > before && after >= 1) {
      photoLevel_ = after;
      // A copy of its own: the screen goes on drawing the shown one meanwhile.
      photoStored_ = DataManager::SaveInBackground(*texture, after);
    }
  }
}

void ScreenshotManager::Award() {
  SceneObject& body = Body();
  body.SetActive(true);
  // The buttons are shown below at half size and grow with the body: a press
  // aimed at a button's full-size place can miss it until the growth ends,
  // which is why the trace marks that moment.
  engine::Ref<ScreenshotManager> panel(this);
  const std::uint64_t showing = showing_;
  engine::tween::Scale(body, {1, 1, 1}, kPanelMove).OnComplete([panel, showing] {
    if (panel && panel->showing_ == showing && !panel->movedOn_) engine::trace::Announce("live", {{"panel", "win"}});
  });
  GetSkinIcon();
  for (const auto& g : images)
    if (g) engine::tween::Fade(*g, 1, kPanelMove);
  if (starText) {
    engine::Ref<engine::Text> label(starText);
    engine::tween::Value(*starText, 0, scoreNum, kCountUp, [this, label](float v) {
      counter_ = v;
      if (label) label->text = std::to_string(static_cast<long long>(std::floor(counter_)));
    });
  }
  engine::Ref<ScreenshotManager> self(this);
  engine::tween::LocalRotate(object(), 0, kPanelMove).OnComplete([self] {
    if (self) self->ReleaseHearts();
  });

  GameManager& love = *GameManager::Instance;
  const std::int32_t levelBefore = love.GetLoveNum();
  Data::AddLoveStar(static_cast<std::int32_t>(std::floor(scoreNum)));
  engine::trace::Emit("stars", {{"stars", static_cast<std::int32_t>(scoreNum)}, {"loveStar", Data::loveStar}});
  // A love threshold passed: this haircut is the collection's next picture.
  // The love level tells it, not the love fill, which may still be moving
  // from the win before.
  const std::int32_t level = love.GetLoveNum();
  if (level > levelBefore && level >= 1 && photoTexture_) {
    // Mostly written by now, 0.1 s after the capture; the save below names it.
    const FileStatus stored =
        photoStored_.valid() && photoLevel_ == level ? photoStored_.get() : DataManager::Save(*photoTexture_, level);
    if (stored == FileStatus::Ok) {
      engine::trace::Emit("photo", {{"file", std::to_string(level) + ".png"}});
      // Read back at the collection's size off the frame, for its next opening.
      DataManager::PrepareTexture(level, engine().screenSize());
    }
  }
  photoStored_ = {};
  if (scheduleBtnImg) engine::tween::FillAmount(*scheduleBtnImg, love.GetLovePercent(), kLoveFill);
  DataManager::SaveGameInfo();
  CheckFirstADS();
}

void ScreenshotManager::ReleaseHearts() {
  if (!heartObj) return;
  const Vec2 screen = engine().screenSize();
  engine::Random& random = random_;
  const Vec3 target(heartTargetPoint, 0);
  for (int i = 0; static_cast<float>(i) < scoreNum; ++i) {
    SceneObject& heart = engine().Copy(*heartObj, &object());
    // The range is in screen pixels, used as layout units: the two agree on
    // the 1080-pixel reference screen the hearts are laid out for.
    heart.SetAnchoredPosition({random.Range(kHeartLow * screen.x, kHeartHigh * screen.x),
                               random.Range(kHeartLow * screen.y, kHeartHigh * screen.y)});
    const float s = random.Range(kHeartMinScale, kHeartMaxScale);
    heart.SetLocalScale({0, 0, 0});
    heart.SetActive(true);
    ++heartsReleased_;
    engine::Ref<SceneObject> ref(heart);
    engine::tween::Scale(heart, {s, s, s}, kHeartGrow).OnComplete([ref, target] {
      if (!ref) return;
      engine::tween::Move(*ref, target, kHeartFlight).SetEase(engine::Ease::InCirc).OnComplete([ref] {
        GameManager::Handeld();
        if (ref) ref->engine().Destroy(*ref);
        if (AudioManager::Instance) AudioManager::Instance->PlayGetLoveMusic();
      });
    });
  }
}

void ScreenshotManager::GetSkinIcon() {
  if (Data::mouse.Count() == 0) return;
  skinNum = Data::mouse[engine().random().Range(0, Data::mouse.Count())];
  engine::log::Info("win panel: clipper " + std::to_string(skinNum) + " on offer");
  if (skinNum < 0 || static_cast<std::size_t>(skinNum) >= shopToggles.size() || !shopToggles[skinNum]) {
    engine::log::Error("win panel: no shop entry for clipper " + std::to_string(skinNum) + " to show its icon");
    return;
  }
  for (const engine::Ref<SceneObject>& holder : {skinIcon, getSkinPanel})
    if (holder && holder->childCount() > 1)
      if (auto* image = holder->Child(1).Get<engine::Image>()) image->sprite = shopToggles[skinNum]->mouseIcon;
}

void ScreenshotManager::CheckFirstADS() {
  if (Data::mouse.Count() > 0) {
    ShowObject(firstADSBtn, firstGetSkin);
    // Not while an advertisement asked for by an earlier offer waits for its answer.
    if (nextADSBtn) SetPressable(*nextADSBtn, !adWaiting_);
    ShowObject(skinIcon, true);
    ShowObject(nextADSBtn, !firstGetSkin);
    engine::trace::Emit("offer", {{"skin", skinNum}, {"free", firstGetSkin}});
  }
  if (SceneObject* pad = Touchpad()) pad->SetActive(false);
  ShowObject(nextLevelBtn, true);
}

void ScreenshotManager::FirstGetSkin() {
  if (firstADSBtn) firstADSBtn->interactable = false;
  // Cleared before the grant, so that the grant's save stores it too.
  firstGetSkin = false;
  GetSkin();
}

void ScreenshotManager::WatchADS() {
  // One advertisement at a time: the host's answers are matched by kind, so
  // a second request would take the first one's answers (a failure of the
  // first would end the second, whose completion then grants nothing). The
  // button takes no press until one of these reports comes.
  if (adWaiting_) {
    engine::log::Info("win panel: the last advertisement asked for has not been answered; not asking again");
    return;
  }
  adWaiting_ = true;
  if (nextADSBtn) SetPressable(*nextADSBtn, false);
  // The reports belong to this showing of the panel and to the clipper on
  // offer now: one that comes after the panel moved on (the next button, or
  // the other report first) must not move a later win on or grant its offer.
  // A completion may follow the close, but not a failure: after a failure
  // the completion slot is only run by another request's answer.
  const std::uint64_t showing = showing_;
  const std::int32_t skin = skinNum;
  auto failed = std::make_shared<bool>(false);
  auto closed = [this, showing] {
    AdAnswered();
    if (showing == showing_) NextLevel();
  };
  auto complete = [this, showing, skin, failed] {
    AdAnswered();
    if (*failed) {
      engine::log::Info("win panel: a completion after the advertisement failed; no clipper is granted");
    } else if (showing == showing_ && !movedOn_) {
      GetSkin();
    } else if (Data::mouse.Contains(skin)) {
      engine::log::Info("win panel: the advertisement for clipper " + std::to_string(skin) +
                        " completed after the panel moved on; granted all the same");
      Grant(skin);
    }
  };
  AdControl::Instance().ShowRwAd("skin_video", {*this, complete}, {*this, closed}, {*this, [failed, closed] {
                                                                                      *failed = true;
                                                                                      closed();
                                                                                    }});
}

void ScreenshotManager::AdAnswered() {
  if (!adWaiting_) return;
  adWaiting_ = false;
  // An answer to an earlier showing's request frees this showing's button.
  if (nextADSBtn && nextADSBtn->object().activeSelf() && !movedOn_) SetPressable(*nextADSBtn, true);
}

void ScreenshotManager::GetSkin() {
  if (firstADSBtn) firstADSBtn->interactable = false;
  if (nextADSBtn) nextADSBtn->interactable = false;
  Grant(skinNum);
  ShowObject(getSkinPanel, true);
}

void ScreenshotManager::Grant(std::int32_t skin) {
  Data::mouse.Remove(skin);
  for (const auto& entry : shopToggles)
    if (entry) entry->GetToggle().SetIsOn(false);
  const bool known = skin >= 0 && static_cast<std::size_t>(skin) < shopToggles.size() && shopToggles[skin];
  if (known) shopToggles[skin]->ChangeToggle();
  if (mouse && skin >= 0 && static_cast<std::size_t>(skin) < mouse->childCount() && MouseManager::Instance)
    ChooseClipper(*MouseManager::Instance, &mouse->Child(static_cast<std::size_t>(skin)));
  if (known) shopToggles[skin]->GetToggle().SetIsOn(true);
  engine::trace::Emit("grant", {{"skin", skin}});
  DataManager::SaveGameInfo();
}

void ScreenshotManager::ToNextLevel() {
  AdControl::Instance().ShowIntAd("level_win", nullptr, nullptr);
  NextLevel();
}

void ScreenshotManager::NextLevel() {
  if (movedOn_) {
    engine::log::Info("win panel: this win has moved on already");
    return;
  }
  movedOn_ = true;
  HidePanel();
  round::winPanelLeft.Raise();
}

void ScreenshotManager::HidePanel() {
  for (const auto& g : images)
    if (g) engine::tween::Fade(*g, 0, kPanelMove);
  engine::tween::Scale(Body(), {2, 2, 2}, kPanelMove);
  engine::Ref<SceneObject> panel(object());
  engine::tween::LocalRotate(object(), -45, kPanelMove).OnComplete([panel] {
    if (panel) panel->SetActive(false);
  });
  ShowObject(firstADSBtn, false);
  ShowObject(nextADSBtn, false);
  ShowObject(nextLevelBtn, false);
  ShowObject(skinIcon, false);
  ShowObject(getSkinPanel, false);
}

}  // namespace game
