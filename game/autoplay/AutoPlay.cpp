#include "game/autoplay/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Camera.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "game/levels/LevelManager.h"
#include "game/play/CollisionManager.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/ui/CoinAnimation.h"
#include "game/ui/ScheduleManager.h"
#include "game/ui/ScreenshotManager.h"
#include "game/ui/ShopPanelManager.h"
#include "game/ui/UIButtonMng.h"

namespace game {
namespace {

using engine::SegmentDistance;
using engine::Vec2;

bool Clear(Vec2 a, Vec2 b, const std::vector<Vec2>& keep, float distance) {
  for (Vec2 k : keep)
    if (SegmentDistance(k, a, b) <= distance) return false;
  return true;
}

// A world circle's radius in screen pixels.
float Pixels(const engine::Engine& e, float worldRadius) { return worldRadius / e.mainCamera().UnitsPerPixel(); }

// Where a tap presses `object`: the middle of its rectangle, when the
// pointer hits it (or one of its children) there, nothing covering it.
std::optional<Vec2> TapPoint(const engine::Engine& e, const engine::SceneObject* object) {
  if (!object || !object->activeInTree()) return std::nullopt;
  const Vec2 at = engine::LocalToScreen(*object).Apply(object->rect().center());
  for (const engine::SceneObject* hit = engine::EventSystem::TargetAt(e, at); hit; hit = hit->parent())
    if (hit == object) return at;
  return std::nullopt;
}

std::optional<Vec2> TapPoint(const engine::Engine& e, const engine::Button* button) {
  return button && button->enabled() && button->interactable ? TapPoint(e, &button->object()) : std::nullopt;
}

}  // namespace

AutoPlayShop SeeShop(const engine::Engine& e, const ShopPanelManager& shop) {
  AutoPlayShop s;
  if (!ShopPanelManager::isShopShow || !shop.IsActiveAndEnabled()) return s;
  s.open = true;
  s.busy = shop.unlocking();
  if (shop.scrollRect) {
    s.page = shop.scrollRect->horizontalNormalizedPosition();
    const engine::SceneObject& view = shop.scrollRect->object();
    s.view = engine::LocalToScreen(view).Apply(view.rect().center());
  }
  if (const engine::SceneObject* root = shop.object().parent()) {
    s.tabs[0] = TapPoint(e, root->FindChild("tabEpic") ? root->FindChild("tabEpic")->Get<engine::Button>() : nullptr);
    s.tabs[1] =
        TapPoint(e, root->FindChild("tabCommon") ? root->FindChild("tabCommon")->Get<engine::Button>() : nullptr);
  }
  s.buy = TapPoint(e, shop.buyBtn.get());
  s.close = TapPoint(e, shop.closeBtn.get());
  if (const engine::SceneObject* entries = shop.layoutOne.get())
    for (std::size_t i = 0; i < entries->childCount(); ++i) {
      const engine::SceneObject& entry = entries->Child(i);
      const auto* toggle = entry.Get<engine::Toggle>();
      if (!toggle) continue;
      if (toggle->isOn()) s.chosen = static_cast<int>(i);
      if (!toggle->interactable || !toggle->enabled()) continue;
      if (auto at = TapPoint(e, &entry)) s.clippers.emplace_back(static_cast<int>(i), *at);
    }
  return s;
}

AutoPlayPanel SeeWinPanel(const ScreenshotManager& panel) {
  auto at = [](const engine::Ref<engine::Button>& button) -> std::optional<Vec2> {
    if (!button || !button->interactable || !button->object().activeInTree()) return std::nullopt;
    const engine::SceneObject& o = button->object();
    return engine::LocalToScreen(o).Apply(o.rect().center());
  };
  return {.freeSkin = at(panel.firstADSBtn), .watchAd = at(panel.nextADSBtn), .next = at(panel.nextLevelBtn)};
}

AutoPlayBoard LookAtGameScene(engine::Engine& e) {
  AutoPlayBoard board;
  if (LevelManager* levels = LevelManager::Instance.Get())
    if (engine::SceneObject* panel = levels->sceenshotPicObj.get())
      if (auto* screenshot = panel->Get<ScreenshotManager>()) board.panel = SeeWinPanel(*screenshot);
  // A button can be pressed where its object's pivot (the middle) falls inside its rectangle.
  auto pressable = [&e](engine::SceneObject* object) -> std::optional<Vec2> {
    if (!object || !object->activeInTree()) return std::nullopt;
    auto* button = object->Get<engine::Button>();
    if (!button || !button->enabled() || !button->interactable) return std::nullopt;
    const Vec2 at = e.mainCamera().WorldToScreen(object->position()).xy();
    if (!engine::ContainsScreenPoint(*object, at, &e.mainCamera())) return std::nullopt;
    return at;
  };
  if (engine::SceneObject* collection = e.Find("Collection"); collection && collection->activeInTree()) {
    // The scroll view spans the middle of the screen; swipes start there.
    const Vec2 middle = e.screenSize() * 0.5f;
    if (engine::SceneObject* view = collection->FindChild("Viewport");
        view && engine::ContainsScreenPoint(*view, middle, &e.mainCamera()))
      board.collectionView = middle;
    // The close button is the screen's one button directly under its root.
    for (engine::Button* button : collection->GetInChildren<engine::Button>())
      if (button->object().parent() == collection) board.collectionClose = pressable(&button->object());
  }
  if (engine::SceneObject* shop = e.Find("Shop"); shop && shop->activeInTree())
    if (auto* panel = shop->GetFirstInChildren<ShopPanelManager>()) board.shopPanel = SeeShop(e, *panel);
  MouseManager* mouse = MouseManager::Instance.Get();
  if (!mouse || ProgressManager::isOver || ShopPanelManager::isShopShow || ScheduleManager::isSchedule) return board;
  HumanManager* human = mouse->humanManager.get();
  engine::SceneObject* clipper = mouse->mouseRect.get();
  if (!human || !clipper || !human->object().activeInTree()) return board;
  auto* blade = clipper->Get<engine::CircleCollider2D>();
  if (!blade) return board;
  board.ready = true;
  // The clipper sits under the finger only above the touch-pad zone.
  const Vec2 screen = e.screenSize();
  const float zoneTop = MouseManager::kTouchPadZone * screen.y;
  board.area = {{2, zoneTop + 2}, {screen.x - 4, screen.y - zoneTop - 4}};
  float dotRadius = 0;
  for (CollisionManager* dot : human->object().GetInChildren<CollisionManager>()) {
    auto* collider = dot->object().Get<engine::CircleCollider2D>();
    if (dot->cut() || !collider || !collider->enabled()) continue;
    const engine::Circle circle = collider->WorldCircle();
    dotRadius = std::max(dotRadius, circle.radius);
    const Vec2 at = e.mainCamera().WorldToScreen({circle.center.x, circle.center.y, 0}).xy();
    (dot->hairSelf == Hair::True ? board.cut : board.keep).push_back(at);
  }
  board.reach = Pixels(e, blade->WorldCircle().radius + dotRadius);
  if (LevelManager::Instance)
    if (CoinAnimation* coin = LevelManager::Instance->coninAnimation.get();
        coin && !coin->collected() && coin->object().activeInTree())
      board.coins.push_back(e.mainCamera().WorldToScreen(coin->object().position()).xy());
  board.settings = pressable(e.Find("btnSettings"));
  board.collection = pressable(e.Find("btnCollection"));
  board.shop = pressable(e.Find("btnShop"));
  if (UIButtonMng* hud = UIButtonMng::Instance.Get()) {
    if (hud->soundBtn) board.sound = pressable(&hud->soundBtn->object());
    if (hud->shockBtn) board.vibration = pressable(&hud->shockBtn->object());
  }
  return board;
}

namespace {

// Where the finger may go down for true-hair dot `dot`: on it, or, when false
// hair is near, somewhere else within reach of it, away from the false hair.
// The first place that keeps `safe` from every false-hair dot, in a fixed
// order (nearest first); nullopt when there is none.
std::optional<Vec2> SafeTouch(Vec2 dot, const AutoPlayBoard& board, float safe) {
  auto ok = [&](Vec2 p) { return board.area.Contains(p) && Clear(p, p, board.keep, safe); };
  if (ok(dot)) return dot;
  for (float f : {0.3f, 0.6f, 0.9f})
    for (int k = 0; k < 12; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 6;
      const Vec2 p = dot + Vec2{std::cos(a), std::sin(a)} * (f * board.reach);
      if (ok(p)) return p;
    }
  return std::nullopt;
}

int Within(Vec2 p, const std::vector<Vec2>& dots, float distance) {
  int n = 0;
  for (Vec2 d : dots) n += engine::Distance(p, d) <= distance;
  return n;
}

}  // namespace

std::vector<Vec2> PlanAutoPlayStroke(const AutoPlayBoard& board, float clearance, const AutoPlayStyle& style,
                                     engine::Random& random) {
  const float safe = board.reach + clearance;
  struct Target {
    Vec2 dot, touch;
  };
  std::vector<Target> left;
  for (Vec2 c : board.cut)
    if (auto touch = SafeTouch(c, board, safe)) left.push_back({c, *touch});
  if (left.empty()) return {};
  // Dots within reach of the finger's way are cut on it: no need to aim at them.
  auto passOver = [&](Vec2 from, Vec2 to) {
    std::erase_if(left, [&](const Target& t) { return SegmentDistance(t.dot, from, to) <= board.reach; });
  };

  const float speed = random.Range(style.minSpeed, style.maxSpeed);
  const int aim = random.Range(style.minDots, style.maxDots + 1);
  Vec2 at = left[static_cast<std::size_t>(random.Range(0, static_cast<int>(left.size())))].touch;
  std::vector<Vec2> path{at};
  passOver(at, at);
  for (int reached = 1; reached < aim && !left.empty(); ++reached) {
    // The nearest target that a straight move reaches without touching false hair.
    std::size_t best = left.size();
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < left.size(); ++i) {
      const float d = engine::Distance(at, left[i].touch);
      if (d < bestDistance && Clear(at, left[i].touch, board.keep, safe)) {
        best = i;
        bestDistance = d;
      }
    }
    if (best == left.size()) break;
    const Vec2 from = at, to = left[best].touch;
    const int steps = std::max(1, static_cast<int>(std::ceil(bestDistance / speed)));
    for (int s = 1; s <= steps; ++s) path.push_back(engine::Lerp(from, to, static_cast<float>(s) / steps));
    at = to;
    passOver(from, to);
  }
  return path;
}

std::vector<Vec2> PlanAutoPlayCoinStroke(const AutoPlayBoard& board, Vec2 coin, float clearance,
                                         const AutoPlayStyle& style, engine::Random& random) {
  // Frames the finger stays on the coin: it is collected on the first.
  constexpr int kHold = 3;
  if (!board.area.Contains(coin)) return {};
  const float safe = board.reach + clearance;
  const float left = board.area.min.x, right = board.area.max().x;
  const bool leftFirst = coin.x - left <= right - coin.x;
  for (float x : {leftFirst ? left : right, leftFirst ? right : left}) {
    const Vec2 from{x, coin.y};
    if (!Clear(from, coin, board.cut, safe) || !Clear(from, coin, board.keep, safe)) continue;
    const float speed = random.Range(style.minSpeed, style.maxSpeed);
    const int steps = std::max(1, static_cast<int>(std::ceil(engine::Distance(from, coin) / speed)));
    std::vector<Vec2> path;
    for (int s = 0; s <= steps; ++s) path.push_back(engine::Lerp(from, coin, static_cast<float>(s) / steps));
    path.insert(path.end(), kHold, coin);
    return path;
  }
  return {};
}

std::optional<Vec2> PlanAutoPlayTap(const AutoPlayBoard& board) {
  std::optional<Vec2> best;
  int bestFalse = 0, bestTrue = 0;
  for (Vec2 c : board.cut) {
    std::vector<Vec2> places{c};
    for (float f : {0.5f, 0.9f})
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 3.14159265f / 4;
        places.push_back(c + Vec2{std::cos(a), std::sin(a)} * (f * board.reach));
      }
    for (Vec2 p : places) {
      if (!board.area.Contains(p)) continue;
      const int f = Within(p, board.keep, board.reach), t = Within(p, board.cut, board.reach);
      if (!best || f < bestFalse || (f == bestFalse && t > bestTrue)) {
        best = p;
        bestFalse = f;
        bestTrue = t;
      }
    }
  }
  return best;
}

AutoPlay::AutoPlay(std::uint64_t seed, Look look, AutoPlayStyle style)
    : random_(seed ^ 0x6175746f706c6179ull), look_(std::move(look)), style_(style) {}

void AutoPlay::Tap(engine::Engine& engine, Vec2 at) {
  // Down now, up at the next frame: a click.
  path_ = {at};
  next_ = 1;
  down_ = true;
  Feed(engine, engine::TouchEvent::Kind::Down, at);
}

bool AutoPlay::OnPanel(engine::Engine& engine, const AutoPlayPanel& panel) {
  if (!panel.next) {
    onPanel_ = false;
    return false;
  }
  if (!onPanel_) {
    // A new panel: look at it first, and decide on its offer.
    onPanel_ = true;
    offerPressed_ = false;
    takeOffer_ = panel.freeSkin.has_value() || (panel.watchAd && ++laterOffers_ % 2 == 1);
    wait_ = random_.Range(style_.minPanelPause, style_.maxPanelPause + 1);
    return true;
  }
  const std::optional<Vec2> offer = panel.freeSkin ? panel.freeSkin : panel.watchAd;
  if (takeOffer_ && !offerPressed_ && offer) {
    offerPressed_ = true;
    ++offersTaken_;
    Tap(engine, *offer);
    return true;
  }
  ++panels_;
  Tap(engine, *panel.next);
  return true;
}

void AutoPlay::Begin(engine::Engine& engine) {
  const AutoPlayBoard board = look_(engine);
  if (OnPanel(engine, board.panel)) return;
  if (VisitCollection(engine, board)) return;
  // A shop open with no round on (one given up before it opened) is closed.
  if (shopStep_ == ShopStep::None && board.shopPanel.open) {
    shopStep_ = ShopStep::Close;
    shopCloses_ = 0;
  }
  if (VisitShop(engine, board)) return;
  if (!board.ready || board.cut.empty()) {
    wasReady_ = false;
    return;
  }
  if (!wasReady_) {
    // A customer has just arrived: look at it for a moment first.
    wasReady_ = true;
    wait_ = random_.Range(style_.minPause, style_.maxPause + 1);
    ++customers_;
    clumsy_ = style_.clumsyEvery > 0 && customers_ % style_.clumsyEvery == 0;
    if (clumsy_) ++clumsyCount_;
    // Flip each switch twice, so that the round leaves the settings as it found them.
    if (style_.settingsEvery > 0 && customers_ % style_.settingsEvery == 0) settingRound_ = "savvas";
    if (style_.collectionEvery > 0 && customers_ % style_.collectionEvery == 3 % style_.collectionEvery)
      collectionStep_ = 1;
    if (style_.shopEvery > 0 && customers_ % style_.shopEvery == 2 % style_.shopEvery) shopStep_ = ShopStep::Open;
    return;
  }
  if (TapSetting(engine, board)) return;
  // A coin first, by a stroke in from the side that touches no hair.
  path_.clear();
  for (Vec2 coin : board.coins)
    if (path_ = PlanAutoPlayCoinStroke(board, coin, style_.margin, style_, random_); !path_.empty()) break;
  if (path_.empty() && clumsy_) {
    // A clumsy haircut: the strokes go over the hair to keep.
    AutoPlayBoard wrong = board;
    wrong.cut = board.keep.empty() ? board.cut : board.keep;
    wrong.keep.clear();
    path_ = PlanAutoPlayStroke(wrong, style_.margin, style_, random_);
  }
  if (path_.empty()) path_ = PlanAutoPlayStroke(board, style_.margin, style_, random_);
  if (path_.empty()) {
    // Every true-hair dot left sits among false hair: rather than stall, tap
    // where the clipper touches the least false hair.
    auto tap = PlanAutoPlayTap(board);
    if (!tap) return;
    path_ = {*tap};
  }
  next_ = 1;
  down_ = true;
  ++strokes_;
  // The last stray hairs among false hair are touched one by one, quickly.
  quick_ = path_.size() == 1;
  Feed(engine, engine::TouchEvent::Kind::Down, path_[0]);
}

bool AutoPlay::VisitCollection(engine::Engine& engine, const AutoPlayBoard& board) {
  if (collectionStep_ == 0) return false;
  const std::optional<Vec2>& at = collectionStep_ == 1   ? board.collection
                                  : collectionStep_ == 6 ? board.collectionClose
                                                         : board.collectionView;
  if (!at) {
    // Opening takes a moment; a round that cannot go on is given up.
    if (++collectionTries_ > 10) {
      collectionStep_ = 0;
      collectionTries_ = 0;
      return false;
    }
    wait_ = 6;
    return true;
  }
  collectionTries_ = 0;
  if (collectionStep_ == 1 || collectionStep_ == 6) {
    path_ = {*at};
  } else {
    // A swipe up over the scroll view, towards the end of the collection.
    path_.clear();
    for (int s = 0; s <= 20; ++s) path_.push_back(*at + Vec2{0, -300.0f + 30.0f * static_cast<float>(s)});
  }
  if (collectionStep_ == 6) {
    collectionStep_ = 0;
    ++collectionVisits_;
  } else {
    ++collectionStep_;
  }
  next_ = 1;
  down_ = true;
  Feed(engine, engine::TouchEvent::Kind::Down, path_[0]);
  return true;
}

void AutoPlay::Swipe(engine::Engine& engine, Vec2 middle, int page) {
  // A swipe to the left brings the common page, one to the right the epic page.
  const float dir = page == 1 ? 1.0f : -1.0f;
  path_.clear();
  for (int s = 0; s <= 22; ++s) path_.push_back(middle + Vec2{dir * (220.0f - 20.0f * static_cast<float>(s)), 0});
  next_ = 1;
  down_ = true;
  Feed(engine, engine::TouchEvent::Kind::Down, path_[0]);
}

bool AutoPlay::VisitShop(engine::Engine& engine, const AutoPlayBoard& board) {
  if (shopStep_ == ShopStep::None) return false;
  const AutoPlayShop& shop = board.shopPanel;
  auto go = [this](ShopStep step) {
    shopStep_ = step;
    shopTries_ = 0;
    return true;
  };
  // Looks again shortly; after `looks` looks the round goes on at `then`.
  auto again = [this](int looks, ShopStep then) {
    if (++shopTries_ > looks) {
      shopStep_ = then;
      shopTries_ = 0;
    }
    wait_ = 6;
    return true;
  };
  const int other = shop.page > 0.5f ? 0 : 1;
  switch (shopStep_) {
    case ShopStep::None:
      return false;
    case ShopStep::Open:
      if (!board.shop) return again(10, ShopStep::None);
      Tap(engine, *board.shop);
      shopUnlockSeen_ = shopOtherPage_ = false;
      shopCloses_ = 0;
      return go(ShopStep::Tab);
    case ShopStep::Tab:
      // The shop fades in; one that does not open ends the round.
      if (!shop.open) return again(10, ShopStep::None);
      if (!shop.tabs[other]) return again(10, ShopStep::Swipe);
      shopPage_ = other;
      Tap(engine, *shop.tabs[other]);
      return go(ShopStep::TabSettle);
    case ShopStep::TabSettle:
    case ShopStep::SwipeSettle:
    case ShopStep::ChooseSettle: {
      // The pages settle on the page asked for, closer each frame.
      const ShopStep then = shopStep_ == ShopStep::TabSettle     ? ShopStep::Swipe
                            : shopStep_ == ShopStep::SwipeSettle ? ShopStep::Buy
                                                                 : ShopStep::Choose;
      if (std::abs(shop.page - static_cast<float>(shopPage_)) > 0.01f) return again(40, then);
      return go(then);
    }
    case ShopStep::Swipe:
      if (!shop.view) return go(ShopStep::Buy);
      shopPage_ = other;
      Swipe(engine, *shop.view, other);
      return go(ShopStep::SwipeSettle);
    case ShopStep::Buy:
      if (!shop.buy) return go(ShopStep::Choose);
      ++shopBuys_;
      Tap(engine, *shop.buy);
      return go(ShopStep::Unlock);
    case ShopStep::Unlock:
      // With no host the advertisement completes at once and the unlock's
      // highlights run; an advertisement that fails, or answers late or
      // never, shows none for a while: the round goes on without it.
      if (shop.busy) {
        shopUnlockSeen_ = true;
        return again(100, ShopStep::Choose);
      }
      if (!shopUnlockSeen_) return again(8, ShopStep::Choose);
      return go(ShopStep::Choose);
    case ShopStep::Choose: {
      std::vector<Vec2> choices;
      for (const auto& [number, at] : shop.clippers)
        if (number != shop.chosen) choices.push_back(at);
      if (!choices.empty()) {
        ++shopChoices_;
        Tap(engine, choices[static_cast<std::size_t>(random_.Range(0, static_cast<int>(choices.size())))]);
        return go(ShopStep::Close);
      }
      // None here: look at the other page once.
      if (!shopOtherPage_ && shop.tabs[other]) {
        shopOtherPage_ = true;
        shopPage_ = other;
        Tap(engine, *shop.tabs[other]);
        return go(ShopStep::ChooseSettle);
      }
      return go(ShopStep::Close);
    }
    case ShopStep::Close:
      if (!shop.open) return go(ShopStep::Gone);
      // The mask covers the close button while an unlock runs.
      if (!shop.close) return again(100, ShopStep::Gone);
      ++shopCloses_;
      Tap(engine, *shop.close);
      return go(ShopStep::Gone);
    case ShopStep::Gone:
      if (!shop.open) {
        shopStep_ = ShopStep::None;
        ++shopVisits_;
        return false;
      }
      // Still open: press close again, a few times at most.
      if (shopCloses_ >= 5) {
        shopStep_ = ShopStep::None;
        return false;
      }
      return again(20, ShopStep::Close);
  }
  return false;
}

bool AutoPlay::TapSetting(engine::Engine& engine, const AutoPlayBoard& board) {
  if (settingRound_.empty()) return false;
  const char next = settingRound_.front();
  const std::optional<Vec2>& at = next == 's' ? board.settings : next == 'a' ? board.sound : board.vibration;
  if (!at) {
    // The fold-out may still be opening: look again shortly, then give the round up.
    if (++tapTries_ > 10) {
      settingRound_.clear();
      tapTries_ = 0;
      return false;
    }
    wait_ = 6;
    return true;
  }
  settingRound_.erase(0, 1);
  tapTries_ = 0;
  ++settingTaps_;
  path_ = {*at};
  next_ = 1;
  down_ = true;
  Feed(engine, engine::TouchEvent::Kind::Down, *at);
  return true;
}

void AutoPlay::Feed(engine::Engine& engine, engine::TouchEvent::Kind kind, Vec2 at) {
  // A touch script's FRAME is the frame count at the input phase it is fed in.
  if (recording_) recorded_.push_back({engine.frameCount(), kind, at});
  engine::Input& in = engine.input();
  switch (kind) {
    case engine::TouchEvent::Kind::Down:
      in.PointerDown(at);
      break;
    case engine::TouchEvent::Kind::Move:
      in.PointerMove(at);
      break;
    default:
      in.PointerUp(at);
      break;
  }
}

void AutoPlay::Run(engine::Phase phase, engine::Engine& engine) {
  if (phase != engine::Phase::Input) return;
  if (down_) {
    if (next_ < path_.size()) {
      Feed(engine, engine::TouchEvent::Kind::Move, path_[next_++]);
    } else {
      Feed(engine, engine::TouchEvent::Kind::Up, path_.back());
      down_ = false;
      wait_ = quick_ ? random_.Range(style_.minTouchPause, style_.maxTouchPause + 1)
                     : random_.Range(style_.minPause, style_.maxPause + 1);
      quick_ = false;
    }
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  Begin(engine);
}

}  // namespace game
