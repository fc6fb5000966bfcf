// The VIP's arrival announcement: its targets, its timeline, and a second
// arrival that plays like the first.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Canvas.h"
#include "engine/testing/TestDriver.h"
#include "game/levels/VIPAnimation.h"
#include "game/state/GameStatics.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

TEST(VIPAnimationTest, StreaksSweepInAndFlyOffAlongTheDiagonal) {
  struct Case {
    Vec2 rest;
    float width;
    Vec2 in, off;
  } const cases[] = {
      {{-540, 0}, 1080, {0, 1080 * 1.7320508f / 3}, {2700, 1080 * 1.7320508f}},
      {{-540, -400}, 1080, {0, -400 + 623.53829f}, {2700, -400 + 1870.6149f}},
      {{-300, 10}, 721, {0, 10 + 660 * 1.7320508f / 3}, {1863, 10 + 721 * 1.7320508f}},  // 721 div 2 = 360
  };
  for (const Case& c : cases) {
    const Vec2 in = VIPAnimation::SweepTarget(c.rest, c.width), off = VIPAnimation::FlyOffTarget(c.rest, c.width);
    EXPECT_NEAR(in.x, c.in.x, 1e-3);
    EXPECT_NEAR(in.y, c.in.y, 1e-2);
    EXPECT_NEAR(off.x, c.off.x, 1e-3);
    EXPECT_NEAR(off.y, c.off.y, 1e-2);
  }
  EXPECT_NEAR(VIPAnimation::SweepTarget({-540, 0}, 1080).y, 623.5f, 0.05f);
}

// Frame by frame: which elements show and where the streaks are.
struct Frame {
  bool on[4];
  Vec2 rect1, rect2;
  bool active;
  bool operator==(const Frame& o) const {
    for (int i = 0; i < 4; ++i)
      if (on[i] != o.on[i]) return false;
    return rect1 == o.rect1 && rect2 == o.rect2 && active == o.active;
  }
};

TEST(VIPAnimationTest, ElementsSwitchOnInTurnAndTheAnnouncementEndsItselfReadyForTheNext) {
  ResetGameStatics();
  engine::TestDriver d;
  engine::Engine& e = d.engine();
  SceneObject* vip = nullptr;
  SceneObject* streak[2] = {};
  {
    engine::Engine::BuildScope scope(e);
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.Add<engine::Canvas>();
    vip = &e.CreateObject("VIP", &canvas);
    for (int i = 0; i < 4; ++i) e.CreateObject("Element", vip).SetActive(false);
    streak[0] = &e.CreateObject("Streak1", vip);
    streak[0]->SetAnchoredPosition({-540, -400});
    streak[1] = &e.CreateObject("Streak2", vip);
    streak[1]->SetAnchoredPosition({-540, -620});
    vip->Add<VIPAnimation>();
    vip->SetActive(false);
  }
  auto play = [&] {
    std::vector<Frame> frames;
    vip->SetActive(true);
    for (int i = 0; i < 100; ++i) {
      d.Step();
      Frame f{};
      for (int k = 0; k < 4; ++k) f.on[k] = vip->Child(k).activeSelf();
      f.rect1 = streak[0]->anchoredPosition();
      f.rect2 = streak[1]->anchoredPosition();
      f.active = vip->activeSelf();
      frames.push_back(f);
    }
    return frames;
  };
  const auto first = play();
  // The frame where each element first shows, and where the announcement ends.
  auto firstFrame = [&](auto pred) {
    for (std::size_t i = 0; i < first.size(); ++i)
      if (pred(first[i])) return static_cast<int>(i) + 1;
    return -1;
  };
  const int times[] = {6, 24, 30, 36};  // 0.1, 0.4, 0.5, 0.6 s
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(firstFrame([k](const Frame& f) { return f.on[k]; }), times[k], 1) << k;
  const int end = firstFrame([](const Frame& f) { return !f.active; });
  EXPECT_NEAR(end, 84, 3);  // about 1.4 s
  // Halfway: the first streak has swept in to its target.
  const Vec2 in = VIPAnimation::SweepTarget({-540, -400}, 1080);
  EXPECT_LT(engine::Distance(first[36].rect1, in), 60);
  EXPECT_GT(first[80].rect2.x, 1000);  // flying off to the right
  // Switched off: elements hidden, streaks back at rest.
  const Frame& last = first.back();
  for (bool on : last.on) EXPECT_FALSE(on);
  EXPECT_EQ(last.rect1, Vec2(-540, -400));
  EXPECT_EQ(last.rect2, Vec2(-540, -620));
  // The next VIP's announcement plays the same.
  EXPECT_EQ(play(), first);
  ResetGameStatics();
}

}  // namespace
}  // namespace game
