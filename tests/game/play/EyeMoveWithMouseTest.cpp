// The customer's eyes follow the finger, at the two screen sizes the play
// formulas are checked at.
#include <gtest/gtest.h>

#include "game/play/EyeMoveWithMouse.h"
#include "tests/game/play/GameSceneFixture.h"
#include "tests/game/play/TwoScreens.h"

namespace game {
namespace {

using engine::Vec2;
using testing::GameScene;

class EyeMoveWithMouseTest : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
  }
  void TearDown() override { engine::log::SetStderr(true); }
};

TEST_P(EyeMoveWithMouseTest, TheEyeLooksTowardsTheFingerAndBack) {
  const Vec2 screen = GetParam();
  GameScene s(screen);
  engine::SceneObject& eye = *s.Customer().object().Child(0).FindChild("Face/EyeL/Eye");
  const EyeMoveWithMouse& mover = eye.Require<EyeMoveWithMouse>();
  const Vec2 rest = s.Screen(eye);

  // In its first second the eye keeps still: its rest point is not taken yet.
  s.driver().Down(rest + Vec2{300, 0});
  s.Seconds(0.9f);
  EXPECT_EQ(mover.oldVector, (Vec2{0, 0}));
  EXPECT_NEAR(engine::Distance(s.Screen(eye), rest), 0, 1e-3);
  s.driver().Up(rest + Vec2{300, 0});
  s.Seconds(0.2f);
  EXPECT_NEAR(engine::Distance(mover.oldVector, rest), 0, 1e-3);

  // Closer than W / 45 pixels (24 at 1080 wide, 16 at 720): halfway there; farther: 6 pixels that way.
  const int near = static_cast<int>(screen.x) / 45;
  for (float d : {10.0f, 20.0f, 300.0f}) {
    SCOPED_TRACE(d);
    const float expected = d < static_cast<float>(near) ? d / 2 : 6;
    for (Vec2 direction : {Vec2{1, 0}, Vec2{0, -1}}) {
      s.driver().Down(rest + direction * d);
      s.Seconds(1);
      const Vec2 moved = s.Screen(eye) - rest;
      EXPECT_NEAR(moved.x, direction.x * expected, 0.05f);
      EXPECT_NEAR(moved.y, direction.y * expected, 0.05f);
      s.driver().Up(rest + direction * d);
      s.Seconds(1);
      EXPECT_NEAR(engine::Distance(s.Screen(eye), rest), 0, 0.05f) << "back at rest once the finger lifts";
    }
  }

  // While the haircut is over the eye sits at its holder's origin, the rest point.
  s.driver().Down(rest + Vec2{300, 0});
  s.driver().Step(3);
  ProgressManager::isOver = true;
  s.driver().Step();
  EXPECT_EQ(eye.localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_NEAR(engine::Distance(s.Screen(eye), rest), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, EyeMoveWithMouseTest, testing::TwoScreens(), testing::ScreenName);

}  // namespace
}  // namespace game
