// The rewards in the real game scene: a win opens the panel between the
// result and the next customer, and the HUD's shop button opens the shop.
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelManager.h"
#include "game/state/Data.h"
#include "game/state/SaveFile.h"
#include "game/ui/ScreenshotManager.h"
#include "game/ui/ShopPanelManager.h"
#include "game/ui/ShopToggle.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

// Uses the centre of the rect, not the object's position, so a tap lands in the middle of a button
// wherever its pivot is.
Vec2 OnScreen(const SceneObject& o) { return engine::LocalToScreen(o).Apply(o.rect().center()); }

class RewardsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    ResetGameStatics();
  }
  // The tests leave awards, clippers and shop flags in statics, which a later test in the same
  // process would otherwise start with.
  void TearDown() override { ResetGameStatics(); }
  engine::log::Capture log;
};

TEST_F(RewardsSceneTest, AWinOpensThePanelAndItsNextButtonBringsTheNextCustomer) {
  testing::GameScene s;
  // The result is given only once the first customer's round is running, as at a real win.
  ASSERT_TRUE(s.driver().StepUntil([] { return !ProgressManager::isOver; }));
  const WinPanelParts& w = s.parts().winPanel;
  ASSERT_FALSE(w.root->activeSelf());
  LevelManager::Instance->GetResult(true);  // what the meter reports at a win
  ASSERT_TRUE(s.driver().StepUntil([&] { return w.nextLevelBtn->activeInTree(); }, 120));
  s.Seconds(0.6f);
  auto& panel = w.root->Require<ScreenshotManager>();
  ASSERT_NE(panel.photoTexture(), nullptr);
  EXPECT_EQ(panel.photoTexture()->width(), 756);
  EXPECT_GT(Data::loveStar, 0);
  // InspectSave reads the file back, so these checks cover what a restart would load and not just
  // the values in memory.
  EXPECT_EQ(InspectSave(SaveFilePath()).data.loveStar, Data::loveStar) << "the award is on disk";
  EXPECT_EQ(InspectSave(SaveFilePath()).data.leveldotNum, 0) << "at the position of the customer won";
  ASSERT_TRUE(w.firstADSBtn->activeInTree()) << "the first offer is free";
  EXPECT_FALSE(w.nextADSBtn->activeInTree());

  s.driver().Tap(OnScreen(*w.firstADSBtn));
  // There are 16 clippers; clipper 0 is unlocked from the start and one has just been given, which
  // leaves 16 - 1 - 1 = 14.
  EXPECT_EQ(Data::mouse.Count(), 14);
  // The new clipper is in the player's hand at once: the controller points at the container's
  // child with the number the panel offered.
  EXPECT_EQ(MouseManager::Instance->mouseRect.get(), &s.parts().clippers->Child(panel.skinNum));
  s.driver().Tap(OnScreen(*w.nextLevelBtn));
  EXPECT_EQ(LevelManager::leveldotNum, 1);
  // Read again after the tap, because the file still held level 0 while the panel was open.
  const PlayerData stored = InspectSave(SaveFilePath()).data;
  EXPECT_EQ(stored.leveldotNum, 1) << "the advance is on disk: a restart brings the next customer, not the one won";
  EXPECT_EQ(stored.loveStar, Data::loveStar) << "and the win is not awarded twice";
  // The panel closes over some time, so its root is still allowed to be active right after the
  // tap.
  s.Seconds(0.6f);
  EXPECT_FALSE(w.root->activeSelf());
  ASSERT_TRUE(s.driver().StepUntil([] { return !ProgressManager::isOver; }, 120));
  EXPECT_EQ(s.Customer().object().templatePath(), "Human(Next)1");
}

TEST_F(RewardsSceneTest, TheHudsShopButtonOpensTheShopWithClipperZeroUnlocked) {
  testing::GameScene s;
  ASSERT_TRUE(s.driver().StepUntil([] { return !ProgressManager::isOver; }));
  const ShopParts& shop = s.parts().shop;
  ASSERT_FALSE(shop.root->activeSelf());
  s.driver().Tap(OnScreen(*s.parts().hud.btnShop));
  ASSERT_TRUE(shop.root->activeSelf());
  EXPECT_TRUE(ShopPanelManager::isShopShow);
  // The clipper in use is hidden while the shop is open.
  EXPECT_FALSE(s.parts().clipper->activeSelf());
  s.Seconds(0.2f);
  EXPECT_FALSE(shop.entries[0]->Require<ShopToggle>().locked());
  for (std::size_t k = 1; k < shop.entries.size(); ++k) EXPECT_TRUE(shop.entries[k]->Require<ShopToggle>().locked());
  // The page area between the rows shows the panel's inset, not a box the
  // opening's fade made opaque.
  const engine::Texture frame = s.driver().Capture();
  const engine::Color inset = frame.GetPixel(540, 1300);
  // The sum is 3 for white and 0 for black, so the pixel must be light: a mid grey of 0.5 per
  // channel gives 1.5 and fails.
  EXPECT_GT(inset.r + inset.g + inset.b, 2.0f);
  s.driver().Tap(OnScreen(*shop.close));
  // Closing takes time as well, so the root and the flag are checked only after half a second.
  s.Seconds(0.5f);
  EXPECT_FALSE(shop.root->activeSelf());
  EXPECT_FALSE(ShopPanelManager::isShopShow);
}

}  // namespace
}  // namespace game
