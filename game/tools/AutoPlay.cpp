#include "game/tools/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

using engine::Vec2;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.SqrLength();
  const float t = len2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  return engine::Distance(p, a + ab * t);
}

bool Clear(Vec2 a, Vec2 b, const std::vector<Vec2>& keep, float distance) {
  for (Vec2 k : keep)
    if (SegmentDistance(k, a, b) <= distance) return false;
  return true;
}

}  // namespace

std::vector<Vec2> PlanAutoPlayStroke(const AutoPlayBoard& board, float clearance, const AutoPlayStyle& style,
                                     engine::Random& random) {
  const float safe = board.reach + clearance;
  std::vector<Vec2> left;
  for (Vec2 c : board.cut)
    if (Clear(c, c, board.keep, safe)) left.push_back(c);
  if (left.empty()) return {};

  const float speed = random.Range(style.minSpeed, style.maxSpeed);
  const int aim = random.Range(style.minDots, style.maxDots + 1);
  std::size_t start = static_cast<std::size_t>(random.Range(0, static_cast<int>(left.size())));
  Vec2 at = left[start];
  left.erase(left.begin() + static_cast<std::ptrdiff_t>(start));
  std::vector<Vec2> path{at};
  for (int reached = 1; reached < aim && !left.empty(); ++reached) {
    // The nearest dot that a straight move reaches without touching false hair.
    std::size_t best = left.size();
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < left.size(); ++i) {
      float d = engine::Distance(at, left[i]);
      if (d < bestDistance && Clear(at, left[i], board.keep, safe)) {
        best = i;
        bestDistance = d;
      }
    }
    if (best == left.size()) break;
    const Vec2 from = at, to = left[best];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    const int steps = std::max(1, static_cast<int>(std::ceil(bestDistance / speed)));
    for (int s = 1; s <= steps; ++s) path.push_back(engine::Lerp(from, to, static_cast<float>(s) / steps));
    at = to;
    // Dots the move passes over are cut on the way: no need to aim at them.
    std::erase_if(left, [&](Vec2 c) { return SegmentDistance(c, from, to) <= board.reach; });
  }
  return path;
}

AutoPlay::AutoPlay(std::uint64_t seed, Look look, AutoPlayStyle style)
    : random_(seed ^ 0x6175746f706c6179ull), look_(std::move(look)), style_(style) {}

void AutoPlay::Tap(engine::Engine& engine, Vec2 at) {
  // Down now, up at the next frame: a click.
  path_ = {at};
  next_ = 1;
  down_ = true;
  engine.input().PointerDown(at);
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
  if (!board.ready || board.cut.empty()) {
    wasReady_ = false;
    return;
  }
  if (!wasReady_) {
    // A customer has just arrived: look at it for a moment first.
    wasReady_ = true;
    misses_ = 0;
    wait_ = random_.Range(style_.minPause, style_.maxPause + 1);
    return;
  }
  // When every true-hair dot left sits close to false hair, go in closer each
  // time, and at last accept touching false hair rather than stall.
  const float clearance =
      misses_ < kGiveUp ? style_.margin * std::pow(0.5f, static_cast<float>(misses_)) : -board.reach;
  path_ = PlanAutoPlayStroke(board, clearance, style_, random_);
  if (path_.empty()) {
    ++misses_;
    return;
  }
  misses_ = 0;
  next_ = 1;
  down_ = true;
  ++strokes_;
  engine.input().PointerDown(path_[0]);
}

void AutoPlay::Run(engine::Phase phase, engine::Engine& engine) {
  if (phase != engine::Phase::Input) return;
  if (down_) {
    if (next_ < path_.size()) {
      engine.input().PointerMove(path_[next_++]);
    } else {
      engine.input().PointerUp(path_.back());
      down_ = false;
      wait_ = random_.Range(style_.minPause, style_.maxPause + 1);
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
