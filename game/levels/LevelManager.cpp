#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/round/Events.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CoinAnimation.h"
#include "game/ui/ScreenshotManager.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::SegmentDistance;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kDotClip = "dotAnimation";
constexpr const char* kBigDotClip = "bigdotAnimation";
constexpr const char* kRowClip = "LevelAnimation";
// Child index of the VIP's element in the row, whose clip differs from that of the three small
// dots.
constexpr std::size_t kBigDot = 4;

// Sets a clip's time (unless `time` is negative: kept) and speed, then plays
// the element's default clip, as the row's elements are driven.
void PlayClip(SceneObject& element, const char* clip, float time, float speed) {
  auto* animation = element.Get<engine::Animation>();
  engine::AnimationState* state = animation ? animation->State(clip) : nullptr;
  // Covers both an element without an Animation and one without this clip; it is logged and left
  // as it is.
  if (!state) {
    engine::log::Error("LevelManager: " + element.Path() + " has no clip " + clip);
    return;
  }
  if (time >= 0) state->time = time;
  state->speed = speed;
  animation->Play();
}

// Plays a clip backwards from its end: the element goes back to its unlit look.
void ClearClip(SceneObject& element, const char* clip) {
  auto* animation = element.Get<engine::Animation>();
  engine::AnimationState* state = animation ? animation->State(clip) : nullptr;
  // If the state is missing, the 0 passed here has no effect, because PlayClip looks it up again
  // and reports the error.
  PlayClip(element, clip, state ? state->length() : 0, -1);
}

}  // namespace

// Built once, on first use: two columns of eight heights, 700 to 1400, so 16 spots. Steps of 100
// are exact in float, so 1400 is included.
const std::vector<Vec2>& CoinSpots() {
  static const std::vector<Vec2> spots = [] {
    std::vector<Vec2> out;
    for (float x : {100.0f, 980.0f})
      for (float y = 700; y <= 1400; y += 100) out.push_back({x, y});
    return out;
  }();
  return spots;
}

// Keeps the spots whose segment to the nearer side edge clears every dot, then draws one of them.
// With width 1080 and clearance 100, spot (100, 700) is tested along (0, 700) to (100, 700): a dot
// at (150, 700) is 50 away and rules it out, one at (250, 700) is 150 away and does not. With no
// dots every spot is free.
std::optional<Vec2> ChooseCoinSpot(const std::vector<Vec2>& dots, float canvasWidth, float clearance,
                                   engine::Random& random) {
  std::vector<Vec2> free;
  for (Vec2 spot : CoinSpots()) {
    const Vec2 edge{spot.x < canvasWidth / 2 ? 0 : canvasWidth, spot.y};
    if (std::all_of(dots.begin(), dots.end(), [&](Vec2 d) { return SegmentDistance(d, edge, spot) >= clearance; }))
      free.push_back(spot);
  }
  if (free.empty()) return std::nullopt;
  // The index relies on Range leaving out its upper bound.
  return free[static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())))];
}

std::string LevelManager::TemplatePath(std::int32_t level, std::int32_t dot) {
  if (level != 0) return "Human(Next)";
  return "Human(Next)" + std::to_string(dot);
}

void LevelManager::OnCreate() {
  Instance.Claim(this);
  round::result.Subscribe(*this, [this](bool win) { GetResult(win); });
  round::winPanelLeft.Subscribe(*this, [this] { InitNext(); });
  round::coinShown.Subscribe(*this, [this](engine::Component& coin) {
    if (auto* c = dynamic_cast<CoinAnimation*>(&coin)) coninAnimation = c;
  });
}

void LevelManager::OnDestroyed() {
  round::result.Unsubscribe(*this);
  round::winPanelLeft.Unsubscribe(*this);
  round::coinShown.Unsubscribe(*this);
  Instance.Release(this);
}

void LevelManager::BeforeFirstTick() { Init(); }

void LevelManager::Init() {
  // A stored 2 lights children 1 and 2. The cap at 3 keeps a stored 4 away from the big dot, which
  // needs its own clip and is handled below.
  for (std::int32_t i = 1; i <= leveldotNum && i <= 3; ++i) PlayClip(levelParents->Child(i), kDotClip, 0, 1);
  if (leveldotNum == 4) {
    PlayClip(levelParents->Child(kBigDot), kBigDotClip, 0, 1);
    PlayClip(*levelParents, kRowClip, 0, 1);
  }
  ApplyLevelLabel();
  InitHuman();
}

// The VIP goes by leveldotNum alone, so the tutorial's fifth customer gets bossName too, while
// level 5 at 2 reads "Level    5".
void LevelManager::ApplyLevelLabel() {
  if (levelNum != 0 && leveldotNum != 4) {
    levelText->text = "Level    " + std::to_string(levelNum);
  } else if (leveldotNum == 4) {
    levelText->text = bossName;
    AudioManager::Instance->PlayVipComingMusic();
    vipAnimation->SetActive(true);
  } else {
    levelText->text = "新手教程";
  }
  engine::trace::Emit("level", {{"levelNum", levelNum}, {"leveldotNum", leveldotNum}, {"label", levelText->text}});
}

void LevelManager::InitHuman() {
  if (!initObj) {
    engine::log::Error("LevelManager: the scene has no placeholder customer; no customer comes");
    return;
  }
  // The 0 applies only to the arrival; the placeholder still takes LOADNEWHUMANTIME to slide out.
  Exchange(*initObj, 0);
}

// The customer on screen is found through the clipper's humanManager, as this class keeps no
// reference of its own to it.
void LevelManager::LoadOtherHuman() {
  HumanManager* human = MouseManager::Instance->humanManager.get();
  if (!human) {
    engine::log::Error("LevelManager: no customer on screen to exchange");
    return;
  }
  Exchange(human->object(), LOADNEWHUMANTIME);
}

void LevelManager::Exchange(SceneObject& old, float arrivalSeconds) {
  const float width = engine().screenSize().x;
  // Read before the old customer starts to move, so that the next one ends exactly where this one
  // stood.
  const Vec3 place = old.position();
  engine::Ref<SceneObject> leaving(old);
  // Screen pixels used as layout units, as everywhere a customer leaves the screen.
  engine::tween::AnchorPosX(old, -0.7f * width, LOADNEWHUMANTIME)
      .SetEase(engine::Ease::InOutBack)
      .OnComplete([leaving] {
        if (leaving) leaving->engine().Destroy(*leaving);
      });

  const bool tutorial = levelNum == 0;
  // Uses the counters as they are now, so after a win InitNext has to advance them before it asks
  // for the exchange.
  const std::string path = TemplatePath(levelNum, leveldotNum);
  SceneObject* next = engine().Instantiate(path, old.parent());
  if (!next) {
    engine::log::Error("LevelManager: no customer template " + path);
    return;
  }
  // Pixels added to a world position: far off to the right with the game's
  // camera, so the customer sweeps in over the last part of the tween.
  next->SetPosition({place.x + 0.4f * width, place.y, 0});
  next->SetRotation(0);
  // First among its siblings, the new customer lies behind the one still leaving.
  next->SetAsFirstSibling();
  next->SetLocalScale({1, 1, 1});
  engine::Ref<SceneObject> arriving(*next);
  engine::Ref<LevelManager> self(*this);
  engine::tween::Move(*next, place, arrivalSeconds)
      .SetEase(engine::Ease::InOutQuart)
      .OnComplete([self, arriving, tutorial] {
        if (self && arriving) self->Arrived(*arriving, tutorial);
      });
}

void LevelManager::Arrived(SceneObject& customer, bool tutorial) {
  ProgressManager::isOver = false;
  engine::log::Info("customer " + customer.templatePath() + " ready");
  if (tutorial) {
    // The tutorial's hint waits at child 1 until its customer has arrived.
    if (customer.childCount() > 1) customer.Child(1).SetActive(true);
    return;
  }
  MaybePlaceCoin(customer);
}

void LevelManager::MaybePlaceCoin(SceneObject& customer) {
  // Tested before the draw, so a scene that cannot show a coin takes nothing from the random
  // source.
  if (!coinParent || !engine().HasTemplate(kCoinTemplate)) return;
  // With kCoinChance 3 the draw is 0, 1 or 2, and only 0 goes on.
  if (engine().random().Range(0, kCoinChance) != 0) return;
  // The dots in the coin layer's anchored space (from its bottom-left corner).
  const Vec2 corner = coinParent->rect().min;
  std::vector<Vec2> dots;
  for (auto* collider : customer.GetInChildren<engine::CircleCollider2D>()) {
    Vec2 local;
    // Subtracting the corner moves the origin to the layer's bottom-left: with a corner of (-540,
    // -960), local (0, 0) becomes (540, 960). A dot that cannot be converted is left out of the
    // test.
    if (coinParent->WorldToLocalPoint(collider->object().position().xy(), local)) dots.push_back(local - corner);
  }
  const engine::Canvas* canvas = engine::CanvasOf(*coinParent);
  // The fallback of 1080 puts the middle at 540, so the spot columns at 100 and 980 lie equally
  // far from their edges.
  const float width = canvas ? canvas->object().size().x : 1080;
  const auto spot = ChooseCoinSpot(dots, width, kCoinClearance, engine().random());
  if (!spot) return;
  if (SceneObject* coin = engine().Instantiate(kCoinTemplate, coinParent.get())) coin->SetAnchoredPosition(*spot);
}

void LevelManager::GetResult(bool trueorfalse) {
  engine::log::Info(std::string("customer ") + (trueorfalse ? "won" : "lost") + " at level " +
                    std::to_string(levelNum) + ", customer " + std::to_string(leveldotNum));
  if (coninAnimation) engine().Destroy(coninAnimation->object());
  if (trueorfalse)
    LevelUp();
  else
    LevelAgain();
}

// After the fourth win the VIP comes: its banner's art is decoded on the
// worker while the win panel shows, and kept until then (a player may sit
// on the panel).
void LevelManager::DecodeVipArtAhead() {
  auto* render = engine().Get<engine::RenderSystem>();
  if (render && vipAnimation) render->Predecode(*vipAnimation, kVipArtKeptFrames);
}

void LevelManager::LevelUp() {
  if (leveldotNum == 3) DecodeVipArtAhead();
  if (HumanManager* human = MouseManager::Instance->humanManager.get()) human->DestoryAll();
  ProgressManager::isOver = true;
  StartRoutine(ShowWinPanel());
}

void LevelManager::LevelAgain() {
  StartRoutine(EyeReturn());
  ProgressManager::isOver = true;
}

engine::Routine LevelManager::EyeReturn() {
  co_await engine::WaitSeconds(0);
  if (SceneObject* clipper = MouseManager::Instance->mouseRect.get()) clipper->SetActive(false);
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayLoseMusic();
  loseText->SetActive(true);
  loseText->SetLocalScale({0, 0, 0});
  // The message grows from nothing while it fades out; text and panel fade together.
  const auto graphics = loseText->GetInChildren<engine::Graphic>();
  for (engine::Graphic* g : graphics) engine::tween::Fade(*g, 1, 0);
  engine::tween::Scale(*loseText, {1, 1, 1}, kLoseSeconds);
  engine::Ref<LevelManager> self(*this);
  engine::Ref<SceneObject> message(*loseText);
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    auto fade = engine::tween::Fade(*graphics[i], 0, kLoseSeconds);
    if (i == 0)
      fade.OnComplete([self, message] {
        if (message) message->SetActive(false);
        if (self) self->LoadOtherHuman();
      });
  }
  if (graphics.empty()) {
    engine::log::Error("LevelManager: the loss message shows nothing");
    loseText->SetActive(false);
    LoadOtherHuman();
  }
}

engine::Routine LevelManager::ShowWinPanel() {
  // Chosen before the wait, from the position of the customer just won.
  const std::int32_t base = leveldotNum == 4 ? bossScroe : oneScore;
  co_await engine::WaitSeconds(kWinPanelDelay);
  // Rounds up: a reading of 0.81 gives 9 of 10, and 0.5 for the VIP gives 13 of 25. The full score
  // therefore needs only a reading above 0.9, or above 0.96 for the VIP.
  const float stars = std::ceil(ProgressManager::GetProgress() * static_cast<float>(base));
  if (stars == static_cast<float>(base)) AudioManager::Instance->PlayGoodResultMusic();
  ScreenshotManager* panel = sceenshotPicObj ? sceenshotPicObj->Get<ScreenshotManager>() : nullptr;
  if (!panel) {
    // No panel in this scene: what its award and its next button would do.
    if (SceneObject* clipper = MouseManager::Instance->mouseRect.get()) clipper->SetActive(false);
    DataManager::SaveGameInfo();
    InitNext();
    co_return;
  }
  sceenshotPicObj->SetActive(true);
  AudioManager::Instance->PlayTakePhotoMusic();
  // Read by the panel's award, which comes later than this.
  panel->scoreNum = stars;
}

void LevelManager::InitNext() {
  switch (leveldotNum) {
    case 0:
    case 1:
    case 2:
      PlayClip(levelParents->Child(static_cast<std::size_t>(leveldotNum) + 1), kDotClip, -1, 1);
      break;
    case 3:
      PlayClip(*levelParents, kRowClip, -1, 1);
      PlayClip(levelParents->Child(kBigDot), kBigDotClip, -1, 1);
      break;
    default:
      break;
  }
  if (leveldotNum == 4) {
    levelNum = SaturatingAdd(levelNum, 1);  // a stored level may sit near the top of the range
    leveldotNum = 0;
    for (std::size_t i = 1; i + 2 <= levelParents->childCount(); ++i) ClearClip(levelParents->Child(i), kDotClip);
    ClearClip(levelParents->Child(kBigDot), kBigDotClip);
    ClearClip(*levelParents, kRowClip);
  } else {
    ++leveldotNum;
  }
  // Stored at once: the win's own save holds the position of the customer
  // just won, and a restart from it would bring that customer back.
  DataManager::SaveGameInfo();
  ApplyLevelLabel();
  LoadOtherHuman();
}

}  // namespace game
