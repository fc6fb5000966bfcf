// The collection screen on the real game scene, opened and closed through the
// pointer path: the bar and the entries for a range of love-star counts,
// photos that are missing or unreadable, and play paused while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/anim/Animation.h"
#include "engine/io/Files.h"
#include "engine/io/HtmlColor.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/ScrollView.h"
#include "game/levels/LevelManager.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveFile.h"
#include "game/ui/ScheduleManager.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using testing::GameScene;

constexpr int kEntries = 12;

// A distinct colour for photo n, so an entry shows which file it read.
Color PhotoColor(int n) {
  return Color::Bytes(static_cast<std::uint8_t>(20 * n), 90, static_cast<std::uint8_t>(250 - 20 * n));
}

void StorePhoto(int n) {
  engine::Texture photo(756, 756, engine::TextureFormat::RGB24);
  photo.Fill(PhotoColor(n));
  ASSERT_EQ(DataManager::Save(photo, n), FileStatus::Ok);
}

// Every file of the data directory with its bytes.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> out;
  for (const auto& f : fs::directory_iterator(engine::files::DataDir())) {
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[f.path().filename().string()] = bytes.str();
  }
  return out;
}

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
  }
  void TearDown() override { engine::log::SetStderr(true); }

  SceneObject& Root(GameScene& s) { return *s.parts().collection; }
  ScheduleManager& Screen(GameScene& s) { return Root(s).Require<ScheduleManager>(); }
  SceneObject& Entry(GameScene& s, int i) {
    return Screen(s).progress->parent()->Child(0).Child(static_cast<std::size_t>(i));
  }
  static SceneObject& Photo(SceneObject& entry) { return entry.Child(0).Child(0); }
  static SceneObject& Name(SceneObject& entry) { return entry.Child(0).Child(1); }

  void Tap(GameScene& s, const SceneObject& button) {
    s.driver().Tap(s.Screen(button));
    s.driver().Step();
  }
  void Open(GameScene& s) { Tap(s, *s.parts().hud.btnCollection); }
  void Close(GameScene& s) { Tap(s, *Root(s).FindChild("close")); }

  // The entry as the scene made it: grey, the placeholder under its three
  // decorations, no name, the name's lock over the plate.
  void ExpectLocked(GameScene& s, int i, const std::shared_ptr<engine::Sprite>& placeholder) {
    SCOPED_TRACE("locked entry " + std::to_string(i));
    SceneObject& entry = Entry(s, i);
    EXPECT_EQ(entry.Require<engine::Image>().color, Locked());
    ExpectLockedPicture(entry, placeholder);
    EXPECT_EQ(Name(entry).Require<engine::Text>().text, "");
    EXPECT_EQ(Name(entry).anchoredPosition(), (Vec2{0, 0}));
    EXPECT_TRUE(Name(entry).Child(0).activeSelf());
  }
  static void ExpectLockedPicture(SceneObject& entry, const std::shared_ptr<engine::Sprite>& placeholder) {
    ASSERT_EQ(Photo(entry).childCount(), 3u);
    for (const auto& decoration : Photo(entry).children()) EXPECT_TRUE(decoration->activeSelf());
    EXPECT_EQ(Photo(entry).Require<engine::Image>().sprite, placeholder);
  }
  // Unlocked: the unlocked colour and the name on the plate, with photo i + 1
  // when `photo` (else the locked picture).
  void ExpectUnlocked(GameScene& s, int i, bool photo, const std::shared_ptr<engine::Sprite>& placeholder) {
    SCOPED_TRACE("unlocked entry " + std::to_string(i));
    SceneObject& entry = Entry(s, i);
    const GameManager& gm = *GameManager::Instance;
    EXPECT_EQ(entry.Require<engine::Image>().color, Screen(s).unLockColor);
    EXPECT_EQ(Name(entry).Require<engine::Text>().text, i % 2 == 0 ? gm.womanNames[i] : gm.manNames[i]);
    EXPECT_EQ(Name(entry).anchoredPosition(), (Vec2{0, -50}));
    EXPECT_FALSE(Name(entry).Child(0).activeSelf());
    if (!photo) return ExpectLockedPicture(entry, placeholder);
    const engine::Image& image = Photo(entry).Require<engine::Image>();
    for (const auto& decoration : Photo(entry).children()) EXPECT_FALSE(decoration->activeSelf());
    EXPECT_EQ(image.color, Color::White());
    ASSERT_NE(image.sprite, nullptr);
    EXPECT_EQ(image.sprite->rect().size, (Vec2{754, 754})) << "0.7 x 1080 - 2";
    EXPECT_EQ(image.sprite->texture()->GetPixel(300, 300), PhotoColor(i + 1));
  }
  static Color Locked() { return engine::HtmlColorOrClear("#D9D3E0"); }
};

// The bar climbs 235 units a threshold (35 + 4 a star below 50), the number
// shows the count, and one entry per love level shows its photo and name.
// The counts rise from one opening to the next, as wins would raise them.
TEST_F(CollectionTest, BarAndEntriesFollowTheLoveStars) {
  GameScene s;
  for (int n = 1; n <= kEntries; ++n) StorePhoto(n);
  const auto placeholder = Photo(Entry(s, 0)).Require<engine::Image>().sprite;
  ASSERT_NE(placeholder, nullptr);
  struct Case {
    std::int32_t stars;
    float bar;
    int unlocked;
  } const cases[] = {
      {-5, 15, 0},  // a count from a damaged file: below the first threshold
      {0, 35, 0},
      {25, 135, 0},
      {50, 235, 1},
      {60, 282, 1},  // 235 x (1 + 10 / 50)
      {100, 470, 2},
      {250, 822.5f, 3},
      {1999, 235 * (11 + 249.0f / 250), 11},
      {2000, 2820, 12},
      {2500, 235 * (12 + 500.0f / (22502500 - 2000)), 12},
      // Past every threshold: the whole collection, the bar at the top node.
      {22502500, 2820, 12},
      {std::numeric_limits<std::int32_t>::max(), 2820, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + " love stars");
    Data::loveStar = c.stars;
    Open(s);
    ASSERT_TRUE(Root(s).activeInTree());
    EXPECT_EQ(Screen(s).loveNum->text, std::to_string(c.stars));
    EXPECT_NEAR(Screen(s).progress->anchoredSize().x, 40, 1e-6);
    EXPECT_NEAR(Screen(s).progress->anchoredSize().y, c.bar, 1e-3);
    EXPECT_EQ(Screen(s).unlocked(), c.unlocked);
    for (int i = 0; i < kEntries; ++i) {
      if (i < c.unlocked)
        ExpectUnlocked(s, i, true, placeholder);
      else
        ExpectLocked(s, i, placeholder);
    }
    Close(s);
    ASSERT_FALSE(Root(s).activeInTree());
  }
}

// An unlocked entry whose photo is missing or not a PNG keeps its locked
// picture but shows its name; the file is logged and nothing on disk
// changes. Once the file is readable the next opening shows it, and a photo
// that disappears goes back to the locked picture.
TEST_F(CollectionTest, AMissingOrUnreadablePhotoShowsTheLockedPictureWithTheName) {
  GameScene s;
  const auto placeholder = Photo(Entry(s, 0)).Require<engine::Image>().sprite;
  StorePhoto(1);
  {
    std::ofstream bad(PhotoPath(3), std::ios::binary);
    bad << "not a picture";
  }
  Data::loveStar = 200;  // love level 3: photos 1, 2 and 3
  const auto before = Files();
  engine::log::Capture log;
  Open(s);
  ASSERT_EQ(Screen(s).unlocked(), 3);
  ExpectUnlocked(s, 0, true, placeholder);
  ExpectUnlocked(s, 1, false, placeholder);
  ExpectUnlocked(s, 2, false, placeholder);
  ExpectLocked(s, 3, placeholder);
  EXPECT_TRUE(log.Contains(PhotoPath(2))) << "the missing file is named";
  EXPECT_TRUE(log.Contains(PhotoPath(3))) << "the unreadable file is named";
  Close(s);
  EXPECT_EQ(Files(), before) << "the screen writes nothing";

  StorePhoto(2);
  StorePhoto(3);
  fs::remove(PhotoPath(1));
  Open(s);
  ExpectUnlocked(s, 0, false, placeholder);
  ExpectUnlocked(s, 1, true, placeholder);
  ExpectUnlocked(s, 2, true, placeholder);
  Close(s);
}

// A photo whose file is unchanged keeps its texture from one opening to the
// next, and a photo taken again is read again; while the screen is closed the
// photos keep their shown-size pixels, so that the next opening decodes none.
TEST_F(CollectionTest, APhotoIsReadAgainOnlyWhenItsFileChangesAndKeepsItsPixelsWhileClosed) {
  GameScene s;
  const auto placeholder = Photo(Entry(s, 0)).Require<engine::Image>().sprite;
  StorePhoto(1);
  StorePhoto(2);
  Data::loveStar = 100;  // love level 2
  auto shown = [&](int i) { return Photo(Entry(s, i)).Require<engine::Image>().sprite; };
  Open(s);
  const auto first = shown(0), second = shown(1);
  Close(s);
  EXPECT_TRUE(first->texture()->made());
  EXPECT_TRUE(second->texture()->made());

  engine::Texture retaken(756, 756, engine::TextureFormat::RGB24);
  retaken.Fill(PhotoColor(7));
  ASSERT_EQ(DataManager::Save(retaken, 2), FileStatus::Ok);
  Open(s);
  EXPECT_EQ(shown(0), first);
  EXPECT_NE(shown(1), second);
  ExpectUnlocked(s, 0, true, placeholder);
  EXPECT_EQ(shown(1)->texture()->GetPixel(300, 300), PhotoColor(7));
  Close(s);
}

// While the screen is open the clipper is hidden and a stroke over the head
// scrolls the entries instead of cutting; the customer's animation waits.
// Closing gives both back, and the next press in play shows the clipper.
TEST_F(CollectionTest, OpeningPausesPlayAndClosingGivesItBack) {
  testing::ScratchDir traceDir;
  const std::string tracePath = traceDir.path() + "/trace.jsonl";
  ASSERT_TRUE(engine::trace::Open(tracePath, [] { return 0; }));
  LevelManager::levelNum = 0;
  Data::loveStar = 60;
  GameScene s;
  StorePhoto(1);
  s.Seconds(1);  // the tutorial customer has arrived and its hint plays
  engine::Animation* hint = s.Customer().object().GetFirstInChildren<engine::Animation>();
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->enabled());
  SceneObject& clipper = *s.parts().clipper;
  ASSERT_TRUE(clipper.activeSelf());
  const float width = s.Width();
  const std::size_t uncut = s.Dots(Hair::True).size();

  Open(s);
  EXPECT_TRUE(ScheduleManager::isSchedule);
  EXPECT_FALSE(clipper.activeSelf());
  EXPECT_FALSE(hint->enabled());
  auto& scroll = Root(s).FindChild("Viewport")->Require<engine::ScrollView>();
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0) << "the column opens at its first entries";
  s.driver().Drag({600, 1300}, {600, 700}, 20);
  s.driver().Step();
  EXPECT_GT(scroll.verticalNormalizedPosition(), 0.1f) << "the drag scrolled the entries";
  EXPECT_FALSE(clipper.activeSelf());
  EXPECT_EQ(s.Width(), width);
  EXPECT_EQ(s.Dots(Hair::True).size(), uncut);

  Close(s);
  EXPECT_FALSE(ScheduleManager::isSchedule);
  EXPECT_TRUE(hint->enabled());
  EXPECT_FALSE(clipper.activeSelf()) << "the clipper waits for the next press";
  s.driver().Down({540, 1700});
  s.driver().Step();
  EXPECT_TRUE(clipper.activeSelf());
  s.driver().Up({540, 1700});
  s.driver().Step();
  engine::trace::Close();

  std::ifstream in(tracePath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(R"("event":"collection")") != std::string::npos) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"frame":0,"event":"collection","open":true,"entries":1})",
                                             R"({"frame":0,"event":"collection","open":false,"entries":1})"}));
}

}  // namespace
}  // namespace game
