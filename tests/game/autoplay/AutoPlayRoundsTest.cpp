// Autoplay's rounds through the real game scene from fresh progress, each
// made to come at every customer: the shop, the settings fold-out, a clumsy
// haircut and the collection. Each round must happen through the pointer and
// leave the game in play: a result comes after it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/Trace.h"
#include "engine/render/Image.h"
#include "engine/ui/ScrollView.h"
#include "game/autoplay/AutoPlay.h"
#include "game/levels/LevelManager.h"
#include "game/state/Data.h"
#include "game/ui/ScheduleManager.h"
#include "game/ui/ShockSettingBtn.h"
#include "game/ui/SoundSettingBtn.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Only the round under test, at every customer.
AutoPlayStyle Only(int AutoPlayStyle::*round) {
  AutoPlayStyle style;
  style.settingsEvery = style.clumsyEvery = style.collectionEvery = style.shopEvery = 0;
  style.*round = 1;
  return style;
}

class AutoPlayRounds : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    ResetGameStatics();
    scene = std::make_unique<testing::GameScene>();
  }
  void TearDown() override { engine::trace::Close(); }

  // Plays until `done` holds and a result has come after that (at most
  // `frames` frames); returns the trace. `watch` runs after every frame.
  std::vector<Json> Play(const AutoPlayStyle& style, const std::function<bool(const AutoPlay&)>& done, int frames,
                         const std::function<void()>& watch = {}) {
    engine::Engine& e = scene->engine();
    const std::string path = dir.path() + "/trace.jsonl";
    EXPECT_TRUE(engine::trace::Open(path, [&e] { return e.frameCount(); }));
    autoplay = &e.EmplaceSystem<AutoPlay>(3, LookAtGameScene, style);
    bool ended = false, resultAfter = false, wasOver = ProgressManager::isOver;
    for (int i = 0; i < frames && !resultAfter; ++i) {
      scene->driver().Step();
      if (watch) watch();
      ended = ended || done(*autoplay);
      resultAfter = ended && ProgressManager::isOver && !wasOver;
      wasOver = ProgressManager::isOver;
    }
    engine::trace::Close();
    std::vector<Json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
    EXPECT_TRUE(ended) << "the round never finished";
    EXPECT_TRUE(resultAfter) << "no result after the round";
    return events;
  }

  static std::vector<Json> Of(const std::vector<Json>& events, const std::string& name) {
    std::vector<Json> out;
    for (const Json& e : events)
      if (e["event"] == name) out.push_back(e);
    return out;
  }

  testing::ScratchDir dir;
  std::unique_ptr<testing::GameScene> scene;
  AutoPlay* autoplay = nullptr;
};

TEST_F(AutoPlayRounds, TheShopIsOpenedPagedBoughtFromAndClosedWithAnotherClipperInPlay) {
  const auto events = Play(
      Only(&AutoPlayStyle::shopEvery), [](const AutoPlay& a) { return a.shopVisits() > 0; }, 2400);
  EXPECT_EQ(autoplay->shopBuys(), 1);
  EXPECT_EQ(autoplay->shopChoices(), 1);
  const auto shop = Of(events, "shop");
  ASSERT_GE(shop.size(), 4u);
  EXPECT_EQ(shop[0]["open"], true);
  EXPECT_EQ(shop[0]["page"], "epic");
  EXPECT_EQ(shop[0]["clipper"], 0);
  EXPECT_EQ(shop[0]["locked"], 15);
  // A tab, then a swipe back: each switches the page.
  EXPECT_EQ(shop[1]["by"], "tab");
  EXPECT_EQ(shop[1]["page"], "common");
  EXPECT_EQ(shop[2]["by"], "drag");
  EXPECT_EQ(shop[2]["page"], "epic");
  // The advertisement (with no host it completes at once) grants a clipper, saved at once.
  const auto grants = Of(events, "grant");
  ASSERT_EQ(grants.size(), 1u);
  const int granted = grants[0]["skin"];
  const auto saves = Of(events, "save");
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.back()["skins"], 14);
  EXPECT_EQ(saves.back()["onDisk"], true);
  // Closed on the page last asked for, with an unlocked clipper chosen.
  const Json& closed = shop.back();
  EXPECT_EQ(closed["open"], false);
  EXPECT_EQ(closed["locked"], 14);
  EXPECT_EQ(closed["page"], shop[shop.size() - 2]["page"]) << "the pages settle where they were sent";
  // The unlock leaves the granted clipper on: the one other unlocked is chosen.
  const int chosen = closed["clipper"];
  EXPECT_EQ(chosen, 0);
  EXPECT_FALSE(Data::mouse.Contains(granted));
  // Play goes on with the chosen clipper: it cuts, and a result comes.
  ASSERT_TRUE(MouseManager::Instance->mouseRect);
  EXPECT_EQ(MouseManager::Instance->mouseRect->name(), "Mouse" + std::to_string(chosen));
  int cutsAfter = 0;
  for (const Json& c : Of(events, "cut")) cutsAfter += c["frame"].get<std::uint64_t>() > closed["frame"];
  EXPECT_GT(cutsAfter, 20);
}

TEST_F(AutoPlayRounds, BothSettingSwitchesAreFlippedAndBackAndShowAsTheyWere) {
  const HudParts& hud = scene->parts().hud;
  ASSERT_TRUE(hud.soundBtn && hud.vibrationBtn);
  auto icon = [](engine::SceneObject* button) { return button->Child(0).Get<engine::Image>()->sprite; };
  const auto soundIcon = icon(hud.soundBtn), vibrationIcon = icon(hud.vibrationBtn);
  const auto events = Play(
      Only(&AutoPlayStyle::settingsEvery), [](const AutoPlay& a) { return a.settingTaps() == 6; }, 2400);
  std::vector<std::string> flips;
  for (const Json& s : Of(events, "setting"))
    flips.push_back(s["switch"].get<std::string>() + (s["on"] ? " on" : " off"));
  EXPECT_EQ(flips, (std::vector<std::string>{"sound off", "vibration on", "vibration off", "sound on"}));
  EXPECT_EQ(autoplay->settingTaps(), 6) << "the settings button, four switches, the settings button";
  EXPECT_TRUE(SoundSettingBtn::sound);
  EXPECT_FALSE(ShockSettingBtn::shock);
  EXPECT_EQ(icon(hud.soundBtn), soundIcon);
  EXPECT_EQ(icon(hud.vibrationBtn), vibrationIcon);
  EXPECT_FALSE(hud.soundBtn->activeSelf()) << "the fold-out closed again";
  EXPECT_FALSE(hud.vibrationBtn->activeSelf());
}

TEST_F(AutoPlayRounds, AClumsyHaircutCutsTheHairToKeepAndIsLostThenTheNextCustomerComes) {
  const auto events = Play(
      Only(&AutoPlayStyle::clumsyEvery), [](const AutoPlay& a) { return a.clumsy() > 0; }, 2400);
  const auto results = Of(events, "result");
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0]["win"], false);
  int falseCuts = 0;
  for (const Json& c : Of(events, "cut")) falseCuts += c["hair"] == "false";
  EXPECT_GT(falseCuts, 10);
  // The lost customer is replaced and the tutorial stays where it was.
  EXPECT_TRUE(scene->driver().StepUntil([] { return !ProgressManager::isOver; }, 600)) << "no new customer";
  EXPECT_EQ(LevelManager::Instance->leveldotNum, 0);
}

TEST_F(AutoPlayRounds, TheCollectionIsScrolledToItsEndAndClosed) {
  auto* view = scene->parts().collection->GetFirstInChildren<engine::ScrollView>(true);
  ASSERT_NE(view, nullptr);
  float lastOpen = -1;
  const auto events = Play(
      Only(&AutoPlayStyle::collectionEvery), [](const AutoPlay& a) { return a.collectionVisits() > 0; }, 2400,
      [&] {
        if (ScheduleManager::isSchedule) lastOpen = view->verticalNormalizedPosition();
      });
  const auto collection = Of(events, "collection");
  ASSERT_EQ(collection.size(), 2u);
  EXPECT_EQ(collection[0]["open"], true);
  EXPECT_EQ(collection[1]["open"], false);
  EXPECT_FALSE(ScheduleManager::isSchedule);
  EXPECT_NEAR(lastOpen, 0.0f, 0.01f) << "its end (the bottom) was shown when it closed";
}

}  // namespace
}  // namespace game
