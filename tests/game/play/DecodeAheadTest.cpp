// The customer's pictures are decoded on the render system's worker as its
// parts are drawn, while it is still off the screen, and no frame of its
// arrival decodes any; after the fourth win the VIP banner is decoded while
// the win panel shows.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "game/levels/LevelManager.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using testing::GameScene;

using DecodeAheadTest = testing::GameSceneTest;

// Every texture the images under `root` show, inactive ones too.
std::set<std::shared_ptr<engine::Texture>> TexturesUnder(const engine::SceneObject& root) {
  std::set<std::shared_ptr<engine::Texture>> out;
  auto* self = root.Get<engine::Image>();
  if (self && self->sprite) out.insert(self->sprite->texture());
  for (engine::Image* image : root.GetInChildren<engine::Image>(true))
    if (image->sprite) out.insert(image->sprite->texture());
  return out;
}

TEST_F(DecodeAheadTest, ACustomersPartsAreDecodedOnTheWorkerBeforeTheyShowAndNoArrivalFrameDecodes) {
  GameScene s({360, 640});
  engine::RenderSystem& render = *s.engine().Get<engine::RenderSystem>();
  const auto frame = [&] {
    s.driver().Step();
    render.Render(s.engine());
  };
  for (int i = 0; i < 5; ++i) frame();
  render.FinishPredecoding();
  frame();

  HumanManager* leaving = &s.Customer();
  LevelManager::Instance->LoadOtherHuman();
  s.driver().Step();  // the next customer is assembled, far off to the right
  HumanManager& arriving = s.Customer();
  ASSERT_NE(&arriving, leaving);
  auto textures = TexturesUnder(arriving.object());
  for (const SpriteList* steps : {&arriving.eyebrowSprites, &arriving.mouths, &arriving.eyelidSprites})
    for (const auto& sprite : *steps) textures.insert(sprite->texture());
  ASSERT_GT(textures.size(), 10u);
  std::size_t awaited = 0;
  for (const auto& t : textures) {
    EXPECT_TRUE(t->made() || t->awaited()) << t->width() << "x" << t->height() << " neither in memory nor asked for";
    awaited += t->awaited() ? 1 : 0;
  }
  EXPECT_GT(awaited, 0u) << "some of its pictures were not in memory: the worker makes them";

  // The frame that shows the customer off the screen makes none of them.
  std::map<const engine::Texture*, std::uint32_t> made;
  for (const auto& t : textures) made[t.get()] = t->timesMadeAtUse();
  render.Render(s.engine());
  for (const auto& t : textures) EXPECT_TRUE(t->made() || t->awaited());
  // The worker's time while the customer slides in.
  render.FinishPredecoding();
  for (const auto& t : textures) EXPECT_TRUE(t->made()) << t->width() << "x" << t->height();
  // The slide in, 1 s: none of its pictures decoded by a frame.
  for (int i = 0; i < 70; ++i) frame();
  for (const auto& t : textures) EXPECT_EQ(t->timesMadeAtUse(), made[t.get()]) << t->width() << "x" << t->height();
  EXPECT_NEAR(s.Screen(arriving.object()).x, 180, 1) << "arrived, in the middle of the screen";
}

TEST_F(DecodeAheadTest, AfterTheFourthWinTheVipBannerIsDecodedAndKeptUntilItShows) {
  LevelManager::leveldotNum = 3;
  GameScene s({360, 640});
  engine::RenderSystem& render = *s.engine().Get<engine::RenderSystem>();
  render.FinishPredecoding();
  // Long unused: their pixels are gone, as after a long haircut.
  s.Seconds(6);
  const auto banner = TexturesUnder(*LevelManager::Instance->vipAnimation);
  ASSERT_GT(banner.size(), 1u);
  for (const auto& t : banner) ASSERT_FALSE(t->made()) << "never shown yet";

  LevelManager::Instance->LevelUp();
  for (const auto& t : banner) EXPECT_TRUE(t->made() || t->awaited());
  render.FinishPredecoding();
  // Past the 5 s unused pixels are kept: the banner's stay for the exchange.
  s.Seconds(8);
  for (const auto& t : banner) EXPECT_TRUE(t->made()) << t->width() << "x" << t->height();
  // Then let go as any unused pixels are.
  s.Seconds(20);
  for (const auto& t : banner) EXPECT_FALSE(t->made()) << "freed once long unused";
}

}  // namespace
}  // namespace game
