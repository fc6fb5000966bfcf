/*
 * Checks the reader of the built art's layout and sprite manifest, first on the real files and
 * then on small made-up ones. The tests on the real files go through `Built()`, tie the numbers of
 * layout, manifest and game code to each other, and compare each manifest entry with its PNG. The
 * others write or pass in their own JSON and look at what a lookup returns and, in most of them,
 * at what was logged. Layout and manifest count as two halves: a fault in one must leave the other
 * usable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/io/Assets.h"
#include "engine/io/Log.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/LayoutData.h"
#include "tests/game/scenes/TestFiles.h"

namespace game {
namespace {

// The meter's full width, in layout units of the bar.
constexpr float kFull = ProgressManager::kFullWidth;

using engine::Vec2;
using testing::ReadPngSize;
using testing::TempDir;
using testing::WriteFile;

const std::string kAssets = SNIP_TEST_ASSET_DIR;

// `LoadBuilt` takes no path, so the asset root is set first. The callers check for themselves that
// the files they need have loaded.
LayoutData Built() {
  engine::assets::SetRoot(kAssets);
  return LayoutData::LoadBuilt();
}

// Spot checks against the art as it is built now: moving an element or changing a suggested text
// in the layout means changing the value here as well.
TEST(LayoutData, ReadsTheBuiltLayoutAndManifest) {
  LayoutData d = Built();
  ASSERT_TRUE(d.hasLayout());
  ASSERT_TRUE(d.hasManifest());
  EXPECT_EQ(d.screen(), Vec2(1080, 1920));
  EXPECT_EQ(d.textColor(), engine::Color::Bytes(0x55, 0x3A, 0x5C));

  auto head = d.Element("play", "customer/Head");
  ASSERT_TRUE(head && head->pos);
  EXPECT_EQ(head->sprite, "customer/head0");
  EXPECT_EQ(*head->pos, Vec2(540, 1075));
  EXPECT_TRUE(d.Element("play", "customer/BrowR")->mirror);
  // Indices in a path count from 0, so this is the row's fifth child.
  EXPECT_EQ(d.Element("play", "levelRow/children/4")->alternate, "play/dot_big_on");
  auto ribbon = d.Element("winPanel", "ribbon");
  ASSERT_TRUE(ribbon && ribbon->text);
  EXPECT_EQ(*ribbon->text, Vec2(540, 1565));
  EXPECT_EQ(ribbon->textSize, 58);
  EXPECT_EQ(ribbon->suggested, "Great cut!");
  EXPECT_EQ(d.Element("collection", "progress/track")->size, Vec2(64, 2840));
  EXPECT_EQ(d.Count("shop", "entries"), 16u);
  EXPECT_EQ(d.String("shop", "entries/9/page"), "epic");
  // An optional equals a plain value only when it holds that value, so a missing point fails here
  // without being dereferenced.
  EXPECT_EQ(d.Point("play", "customer/headCentre"), Vec2(540, 1080));
  auto photo = d.Rectangle("play", "photoRect");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->size, Vec2(756, 756));

  // The meter's numbers agree: a full bar spans what the layout promises on screen.
  EXPECT_NEAR(kFull * *d.Number("play", "meter/bar/holderScale") * d.Element("play", "meter/root")->scale,
              *d.Number("play", "meter/bar/fullWidthOnScreen"), 0.01);

  const SpriteInfo* bar = d.Sprite("play/meter_bar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->size, Vec2(kFull, 140));
  // Pivot x 0 and y 0.5 put the bar's position on its left edge at mid height: with a height of
  // 140 it reaches 70 to either side of that point.
  EXPECT_EQ(bar->pivot, Vec2(0, 0.5f));
  EXPECT_EQ(bar->slice, (std::array<float, 4>{60, 0, 60, 0}));
  EXPECT_EQ(d.SpriteFile("play/meter_bar"), kAssets + "/art/play/meter_bar.png");
  EXPECT_EQ(d.List("faces").size(), 4u);
}

// Every sprite name in layout.json (and in the catalogue lists) is a sprite of the manifest.
TEST(LayoutData, EveryNamedSpriteIsInTheManifest) {
  // The file is parsed again as raw JSON because a `LayoutData` lookup needs a known path, while
  // this test must find names wherever they stand.
  LayoutData d = Built();
  ASSERT_TRUE(d.hasManifest());
  std::ifstream in(kAssets + "/art/layout.json");
  nlohmann::json layout = nlohmann::json::parse(in);
  // Only strings under these keys are taken for sprite names. A new key that names sprites has to
  // be added here, or its names go unchecked.
  const std::set<std::string> keys = {"sprite", "lit", "on", "locked", "bg", "icon"};
  std::vector<std::string> names;
  // A `std::function` rather than `auto`, since the lambda calls itself through the captured
  // reference.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      for (const auto& [key, value] : j.items()) {
        if (keys.count(key) && value.is_string()) names.push_back(value.get<std::string>());
        walk(value);
      }
    } else if (j.is_array()) {
      for (const auto& value : j) walk(value);
    }
  };
  walk(layout);
  // Without a lower bound, a walk that found nothing would pass the loop below with nothing
  // checked.
  EXPECT_GT(names.size(), 100u);
  for (const char* list : {"faces", "bodys", "eyes", "eyebrowsOne", "womanCloths", "manCloths"})
    for (const std::string& name : d.List(list)) names.push_back(name);
  for (const std::string& name : names) EXPECT_NE(d.Sprite(name), nullptr) << name;
}

TEST(LayoutData, EveryManifestSpriteIsABuiltPngOfItsSize) {
  LayoutData d = Built();
  ASSERT_GT(d.Sprites().size(), 200u);
  for (const SpriteInfo& s : d.Sprites()) {
    auto size = ReadPngSize(d.SpriteFile(s.name));
    // A missing PNG ends the test, as there is no size to dereference; a wrong size is only
    // recorded, so the loop goes on to the next sprite.
    ASSERT_TRUE(size) << s.name << ": no PNG at " << d.SpriteFile(s.name);
    EXPECT_EQ(*size, (testing::PngSize{static_cast<int>(s.size.x), static_cast<int>(s.size.y)})) << s.name;
  }
}

// Lookups by path: keys and list indices; what is not there, or not an element, is nullopt.
TEST(LayoutData, LooksUpPathsOfKeysAndIndices) {
  TempDir dir("snip-layout");
  WriteFile(dir.File("layout.json"), R"({"s": {
      "a": {"sprite": "x/y", "pos": [1, 2], "size": [3, 4], "scale": 2, "on": "x/z"},
      "list": [{"pos": [3, 4]}], "point": [5, 6], "bad": {"pos": [1]}, "n": 7, "r": {"x": 1, "y": 2, "w": 3, "h": 4}}})");
  WriteFile(dir.File("manifest.json"), R"({"sprites": {}})");
  engine::log::Capture log;
  LayoutData d = LayoutData::Load(dir.File("layout.json"), dir.File("manifest.json"));

  auto a = d.Element("s", "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->sprite, "x/y");
  EXPECT_EQ(a->alternate, "x/z");
  EXPECT_EQ(a->pos, Vec2(1, 2));
  EXPECT_EQ(a->size, Vec2(3, 4));
  EXPECT_EQ(a->scale, 2);
  EXPECT_FALSE(a->text);
  EXPECT_EQ(d.Element("s", "list/0")->pos, Vec2(3, 4));
  // The list has one entry, so index 1 is past its end, "x" and the empty last key are no indices,
  // and `pos` has two numbers, not ten.
  for (const char* missing : {"list/1", "list/x", "list/", "nothing", "a/pos/9"})
    EXPECT_FALSE(d.Element("s", missing)) << missing;
  EXPECT_FALSE(d.Element("other", "a"));
  EXPECT_FALSE(log.Contains("layout data:")) << "a missing path is no fault of the file";

  // Here the path does lead somewhere, but to a bare list or to a `pos` of one number, so the log
  // must name it. The check above that nothing was logged has to stay ahead of this loop, as both
  // read the same capture.
  for (const char* notElement : {"point", "bad"}) {
    EXPECT_FALSE(d.Element("s", notElement)) << notElement;
    EXPECT_TRUE(log.Contains(std::string("s/") + notElement)) << notElement;
  }
  EXPECT_EQ(d.Point("s", "point"), Vec2(5, 6));
  EXPECT_FALSE(d.Point("s", "a"));
  EXPECT_EQ(d.Number("s", "n"), 7);
  EXPECT_FALSE(d.Number("s", "point"));
  EXPECT_EQ(d.Rectangle("s", "r")->size, Vec2(3, 4));
  EXPECT_FALSE(d.Rectangle("s", "a"));
  EXPECT_EQ(d.Count("s", "list"), 1u);
  // Only a list is counted: "a" is an object with five keys and still gives 0.
  EXPECT_EQ(d.Count("s", "a"), 0u);
}

// One pair of files, and which half of it is expected to load.
struct BrokenFiles {
  const char* name;
  std::optional<std::string> layout;    // nullopt: no file
  std::optional<std::string> manifest;  // nullopt: no file
  bool layoutLoads;
  bool manifestLoads;
  const char* logged;  // a part of the error line
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its name.
void PrintTo(const BrokenFiles& c, std::ostream* os) { *os << c.name; }

class LayoutDataBrokenFiles : public ::testing::TestWithParam<BrokenFiles> {};

TEST_P(LayoutDataBrokenFiles, LeaveTheirHalfEmptyWithALogLine) {
  const BrokenFiles& c = GetParam();
  TempDir dir("snip-layout-broken");
  const std::string layoutPath = dir.File("layout.json"), manifestPath = dir.File("manifest.json");
  // A file that is not written leaves its path pointing at nothing in the fresh directory, which
  // is the "no file" case.
  if (c.layout) WriteFile(layoutPath, *c.layout);
  if (c.manifest) WriteFile(manifestPath, *c.manifest);
  // Has to exist before `Load`, whose error line it is there to catch.
  engine::log::Capture log;
  LayoutData d = LayoutData::Load(layoutPath, manifestPath);

  EXPECT_EQ(d.hasLayout(), c.layoutLoads);
  EXPECT_EQ(d.hasManifest(), c.manifestLoads);
  EXPECT_TRUE(log.Contains(c.logged)) << "log lines: " << ::testing::PrintToString(log.AllLines());
  // Lookups in a half that did not load must still be callable: they give nothing, a count of 0,
  // the 1080 x 1920 screen or an empty name.
  if (!c.layoutLoads) {
    EXPECT_FALSE(d.Element("play", "background"));
    EXPECT_EQ(d.Count("shop", "entries"), 0u);
    EXPECT_EQ(d.screen(), Vec2(1080, 1920));
    EXPECT_EQ(d.font(), "");
  }
  if (!c.manifestLoads) {
    EXPECT_TRUE(d.Sprites().empty());
    EXPECT_EQ(d.Sprite("a/c"), nullptr);
    EXPECT_EQ(d.SpriteFile("a/c"), "");
  }
}

// The smallest pair that fits together: the one sprite the layout names is the one the manifest
// lists, 2 by 3.
const std::string kGoodLayout = R"({"play": {"background": {"sprite": "a/c", "pos": [540, 960]}}})";
const std::string kGoodManifest = R"({"sprites": {"a/c": {"w": 2, "h": 3}}, "lists": {"l": ["a/c"]}})";

// Each row breaks exactly one half and expects the other to load. The row names become test name
// suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutDataBrokenFiles,
    ::testing::Values(
        BrokenFiles{"NoLayout", std::nullopt, kGoodManifest, false, true, "cannot read"},
        BrokenFiles{"LayoutCutShort", R"({"play": {"backgr)", kGoodManifest, false, true,
                    "layout.json is not a JSON object"},
        BrokenFiles{"LayoutAList", "[1, 2]", kGoodManifest, false, true, "layout.json is not a JSON object"},
        BrokenFiles{"NoManifest", kGoodLayout, std::nullopt, true, false, "cannot read"},
        BrokenFiles{"ManifestWithoutSprites", kGoodLayout, R"({"lists": {}})", true, false,
                    "manifest.json has no \"sprites\" object"},
        BrokenFiles{"ManifestNotJson", kGoodLayout, "sprites: a/c", true, false, "manifest.json is not a JSON object"}),
    [](const ::testing::TestParamInfo<BrokenFiles>& param) { return param.param.name; });

// A value of the wrong type, or a number no float holds, is not used: the
// lookup finds nothing (or the default) instead of throwing or passing on an
// infinity; a list index too long to be one names nothing.
TEST(LayoutData, WrongTypesAndHugeNumbersAreNotUsed) {
  engine::log::Capture log;
  // 1e39 is valid JSON and fits a double, but the largest float is about 3.4e38.
  LayoutData d =
      LayoutData::Parse(R"({"s": {"m": {"pos": [1, 2], "mirror": 1, "scale": 1e39},
      "big": {"pos": [1e39, 2]}, "n": 1e39, "r": {"x": 1, "y": 2, "w": 1e300, "h": 4}, "list": [{"pos": [3, 4]}]}})",
                        R"({"sprites": {"a/b": {"w": 1e39, "h": 2}, "a/c": {"w": 2, "h": 3}}})", "layout", "manifest");
  auto m = d.Element("s", "m");
  ASSERT_TRUE(m);
  // A bad optional field costs only itself: the element stays, unmirrored and at scale 1. A bad
  // number in `pos`, as in "big" below, costs the whole element.
  EXPECT_FALSE(m->mirror);
  EXPECT_EQ(m->scale, 1);
  EXPECT_FALSE(d.Element("s", "big"));
  EXPECT_FALSE(d.Number("s", "n"));
  EXPECT_FALSE(d.Rectangle("s", "r"));
  EXPECT_EQ(d.Sprite("a/b"), nullptr);
  EXPECT_NE(d.Sprite("a/c"), nullptr);
  // Shows that index 0 does hold an element, so an index wrapped round to 0 would be noticed in
  // the next check.
  EXPECT_TRUE(d.Element("s", "list/0"));
  EXPECT_FALSE(d.Element("s", "list/18446744073709551616")) << "2^64 must not wrap round to index 0";
}

// One bad entry leaves only itself out.
TEST(LayoutData, ASpriteWithoutASizeIsLeftOut) {
  TempDir dir("snip-layout-entry");
  WriteFile(dir.File("layout.json"), kGoodLayout);
  WriteFile(dir.File("manifest.json"), R"({"sprites": {"a/b": {"w": 10}, "a/c": {"w": 2, "h": 3}}})");
  engine::log::Capture log;
  LayoutData d = LayoutData::Load(dir.File("layout.json"), dir.File("manifest.json"));
  EXPECT_EQ(d.Sprite("a/b"), nullptr);
  ASSERT_NE(d.Sprite("a/c"), nullptr);
  // The entry gives no file name; the path is made from the sprite's name, "a/c" becoming
  // "art/a/c.png".
  EXPECT_EQ(d.Sprite("a/c")->file, "art/a/c.png");
  EXPECT_TRUE(log.Contains("sprite a/b has no w and h"));
}

}  // namespace
}  // namespace game
