// The two places where the design fixes an order of children and the level
// flow finds them by position: the five elements of the level row (the track,
// three dots, the VIP's big dot) and each tutorial customer's hint at child 1,
// after its head group. Everything else is handed to the components by reference.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animation.h"
#include "game/levels/LevelManager.h"
#include "game/scenes/CustomerBuilder.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using engine::SceneObject;

bool HasClip(const SceneObject& o, const char* clip) {
  const auto* animation = o.Get<engine::Animation>();
  return animation && animation->State(clip) != nullptr;
}

TEST(DesignedOrderTest, TheLevelRowAndTheTutorialHintsStandWhereTheLevelFlowLooks) {
  ResetGameStatics();
  testing::GameScene s;
  ASSERT_TRUE(LevelManager::Instance);
  const SceneObject& row = *LevelManager::Instance->levelParents;
  ASSERT_EQ(row.childCount(), 5u);
  EXPECT_TRUE(HasClip(row, "LevelAnimation"));
  struct Element {
    std::size_t child;
    bool dot, bigDot;
  } const elements[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, false}, {4, false, true}};
  for (const Element& el : elements) {
    SCOPED_TRACE("level row child " + std::to_string(el.child));
    EXPECT_EQ(HasClip(row.Child(el.child), "dotAnimation"), el.dot);
    EXPECT_EQ(HasClip(row.Child(el.child), "bigdotAnimation"), el.bigDot);
  }

  for (int k = 0; k < kTutorialCustomers; ++k) {
    SCOPED_TRACE("tutorial customer " + std::to_string(k));
    SceneObject* customer = s.engine().Instantiate(LevelManager::TemplatePath(0, k), nullptr);
    ASSERT_NE(customer, nullptr);
    ASSERT_GT(customer->childCount(), 1u);
    const SceneObject& hint = customer->Child(1);
    EXPECT_EQ(hint.name(), "TutorialHint");
    EXPECT_FALSE(hint.activeSelf()) << "the hint waits for its customer's arrival";
    EXPECT_TRUE(hint.Get<engine::Animation>());
    s.engine().Destroy(*customer);
  }
}

}  // namespace
}  // namespace game
