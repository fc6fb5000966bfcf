// Stored hair layouts: their file format and frames, and the templates made from them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/Assets.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Image.h"
#include "engine/runtime/Runtime.h"
#include "game/play/HairLayouts.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// Each test gets a new engine with the standard systems installed but no scene, so a test
// registers its layout templates before it instantiates any.
class HairLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets::SetRoot(SNIP_TEST_ASSET_DIR);
    runtime::InstallStandardSystems(engine);
  }
  Engine engine{EngineConfig{}};
};

TEST_F(HairLayoutsTest, EveryStoredLayoutInstantiatesBothGroupsWithItsDots) {
  // Holds the dots handed to the decorator, in call order. It is cleared before each Instantiate,
  // so `seen` can index it from 0 for every layout.
  std::vector<std::pair<SceneObject*, Hair>> decorated;
  // The decorator is kept with the templates and runs when a layout is instantiated, not here. It
  // writes to `decorated` by reference, so that vector has to outlive every Instantiate. A dot
  // already has its components when the decorator sees it.
  int registered = RegisterHairLayoutTemplates(engine, [&](SceneObject& dot, Hair kind) {
    EXPECT_FALSE(dot.components().empty());
    decorated.emplace_back(&dot, kind);
  });
  // The count is of layouts that registered, so a single unreadable or absent file would lower it.
  EXPECT_EQ(registered, 24);
  SceneObject& parent = engine.CreateObject("Parent");
  for (const std::string& name : HairLayoutNames()) {
    SCOPED_TRACE(name);
    std::string error;
    // The file is read a second time, apart from the templates, to give the expected dots.
    auto file = LoadHairLayout(assets::Path("hair/layouts/" + name + ".json"), error);
    ASSERT_TRUE(file) << error;
    decorated.clear();
    SceneObject* layout = engine.Instantiate(HairLayoutPath(name), &parent);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->childCount(), 2u);
    // The order matches the layout's children: child 0 holds the false dots, child 1 the true
    // ones.
    const std::pair<const std::vector<Vec2>*, Hair> groups[] = {{&file->falseDots, Hair::False},
                                                                {&file->trueDots, Hair::True}};
    std::size_t seen = 0;
    for (std::size_t g = 0; g < 2; ++g) {
      const SceneObject& group = layout->Child(g);
      const auto& [dots, kind] = groups[g];
      ASSERT_FALSE(dots->empty());
      ASSERT_EQ(group.childCount(), dots->size());
      for (std::size_t i = 0; i < dots->size(); ++i) {
        const SceneObject& dot = group.Child(i);
        ASSERT_EQ(dot.anchoredPosition(), (*dots)[i]);
        ASSERT_NE(dot.Get<Image>(), nullptr);
        ASSERT_NE(dot.Get<Image>()->sprite, nullptr);
        auto* collider = dot.Get<CircleCollider2D>();
        ASSERT_NE(collider, nullptr);
        ASSERT_TRUE(collider->isTrigger);
        // `seen` runs on across both groups, so the decorator has to be called for the false dots
        // first and then the true ones, each in file order. With 20 false dots, entry 20 is the
        // first true dot.
        ASSERT_EQ(decorated[seen].first, &dot);
        ASSERT_EQ(decorated[seen].second, kind);
        ++seen;
      }
    }
    // Catches decorator calls for objects that are not dots of either group.
    EXPECT_EQ(seen, decorated.size());
    engine.Destroy(*layout);
    engine.Step(1 / 60.0f);
  }
}

// The size on screen is the local size times the world scale. Under the moustache's scale of 4 a
// dot therefore has to be built at a quarter of kHairDotSize, while a hair layout's dot has the
// full size.
TEST_F(HairLayoutsTest, DotsKeepTheirScreenSizeAtTheGamesScale) {
  ASSERT_EQ(RegisterHairLayoutTemplates(engine), 24);
  // As the game places them: a hair layout unscaled, a moustache layout scaled by 4.
  SceneObject& head = engine.CreateObject("Head");
  SceneObject* hair = engine.Instantiate("Hair/Hair1", &head);
  SceneObject* moustache = engine.Instantiate("Moustache/Moustache1", &head);
  moustache->SetLocalScale({kMoustacheScale, kMoustacheScale, 1});
  for (SceneObject* layout : {hair, moustache}) {
    const SceneObject& dot = layout->Child(kTrueHairGroup).Child(0);
    EXPECT_FLOAT_EQ(dot.Get<CircleCollider2D>()->WorldCircle().radius, kHairDotRadius);
    EXPECT_FLOAT_EQ(dot.size().x * dot.worldScale().x, kHairDotSize);
  }
}

TEST_F(HairLayoutsTest, FramesComeFromTheCustomerLayout) {
  std::string error;
  const std::string art = assets::Path("art/layout.json");
  auto hair = LoadHairLayoutFrame("Hair7", art, error);
  auto tutorial = LoadHairLayoutFrame("Tutorial2", art, error);
  auto moustache = LoadHairLayoutFrame("Moustache3", art, error);
  ASSERT_TRUE(hair && tutorial && moustache) << error;
  EXPECT_EQ(hair->origin, Vec2(540, 1080));
  EXPECT_EQ(hair->scale, 1);
  EXPECT_EQ(tutorial->origin, Vec2(540, 1080));
  // Face's centre (540, 992) plus the game's anchor (0, 700), at the game's scale 4.
  EXPECT_EQ(moustache->origin, Vec2(540, 1692));
  EXPECT_EQ(moustache->scale, 4);
  // (970 - 1692) / 4 = -180.5, and x is 0 because 540 is the origin's own x. ToScreen undoes it:
  // -180.5 x 4 + 1692 = 970.
  EXPECT_EQ(moustache->ToLocal({540, 970}), Vec2(0, -180.5f));
  EXPECT_EQ(moustache->ToScreen({0, -180.5f}), Vec2(540, 970));
}

TEST(HairLayoutFile, FormatReadsBackExactly) {
  // The coordinates are multiples of a quarter, which a float holds exactly, so the lists can be
  // compared with ==. The two lists differ in length and content, so swapping them would be
  // noticed.
  HairLayout layout{"Moustache2", 42, {{540, 1692}, 4}, {{-40.75f, -179.25f}, {0, 0}}, {{1.5f, -2.25f}}};
  std::string error;
  auto back = ParseHairLayout(FormatHairLayout(layout), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->picture, "Moustache2");
  EXPECT_EQ(back->seed, 42u);
  EXPECT_EQ(back->frame.origin, layout.frame.origin);
  EXPECT_EQ(back->frame.scale, 4);
  EXPECT_EQ(back->falseDots, layout.falseDots);
  EXPECT_EQ(back->trueDots, layout.trueDots);
}

TEST(HairLayoutFile, MalformedFilesAreRefused) {
  // A valid header. Cases that start with it can fail only by their dot lists.
  const std::string good = R"("picture": "Hair1", "origin": [540, 1080], "scale": 1)";
  // Each text is paired with a piece its error message must contain, so a refusal for the wrong
  // reason fails too. The largest float is about 3.4e38: 1e39 is just past it, and -1e300 fits a
  // double but not a float.
  const std::pair<std::string, std::string> cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{" + good + ", \"true\": [[1, 2]]}", "\"false\""},
      {"{" + good + ", \"false\": [[1, 2]], \"true\": [[1]]}", "\"true\""},
      {"{" + good + ", \"false\": [], \"true\": [[1, \"a\"]]}", "\"true\""},
      {R"({"picture": "Hair1", "origin": [540], "scale": 1, "false": [], "true": []})", "origin"},
      {R"({"picture": "Hair1", "origin": [540, 1080], "scale": 0, "false": [], "true": []})", "scale"},
      {R"({"origin": [540, 1080], "scale": 1, "false": [], "true": []})", "picture"},
      // Numbers a float cannot hold would put dots at infinity.
      {"{" + good + ", \"false\": [[1e39, 2]], \"true\": []}", "\"false\""},
      {R"({"picture": "Hair1", "origin": [540, -1e300], "scale": 1, "false": [], "true": []})", "origin"},
      {R"({"picture": "Hair1", "origin": [540, 1080], "scale": 1e39, "false": [], "true": []})", "scale"},
  };
  for (const auto& [text, why] : cases) {
    // Declared afresh for each case, so a message left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ParseHairLayout(text, error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << " -> " << error;
  }
}

TEST_F(HairLayoutsTest, AMissingLayoutIsLeftOutWithALogLine) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("snip-layouts-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(assets::Path("hair/layouts/Hair2.json"), dir / "Hair2.json", fs::copy_options::overwrite_existing);
  // The temporary stream is closed at the end of the statement, so the text is on disk before
  // registration reads it.
  std::ofstream(dir / "Hair3.json") << "{ not json";
  log::SetStderr(false);
  log::Capture logged;
  // One good file, one malformed and the rest absent: registration goes on past both kinds of
  // failure and counts only Hair2.
  EXPECT_EQ(RegisterHairLayoutTemplates(engine, {}, dir.string()), 1);
  log::SetStderr(true);
  fs::remove_all(dir);
  EXPECT_TRUE(engine.HasTemplate("Hair/Hair2"));
  EXPECT_FALSE(engine.HasTemplate("Hair/Hair3"));
  EXPECT_TRUE(logged.Contains("hair layout Hair3 left out"));
  EXPECT_TRUE(logged.Contains("hair layout Moustache1 left out"));
}

}  // namespace
