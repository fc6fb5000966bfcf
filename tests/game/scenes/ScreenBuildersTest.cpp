/*
 * Checks the screen builders and the art behind them, from an empty asset folder up to the full
 * layout, and the start-up title as it is really drawn. Where a test calls the builders itself,
 * the order is the same: asset root, engine with its standard systems, LayoutData, a Composer, a
 * canvas, then the builders on that canvas. The asset root, the data folder and the stderr switch
 * belong to the whole process and not to one engine, so what a test sets there stays for the next
 * one unless it is put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/play/HairLayouts.h"
#include "game/scenes/CollectionBuilder.h"
#include "game/scenes/Composer.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShopBuilder.h"
#include "game/scenes/VipBuilder.h"
#include "game/scenes/WinPanelBuilder.h"
#include "tests/game/scenes/TestFiles.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using testing::TempDir;

const std::string kAssets = SNIP_TEST_ASSET_DIR;

// With no art data at all (a wrong asset folder) every screen builder makes
// what it can and dereferences no part the layout lacks: the game itself
// refuses to start on such a folder, but tools and tests build from it.
TEST(ArtSheets, EveryBuilderBuildsFromAnEmptyAssetFolder) {
  TempDir empty("snip-no-art");
  TempDir saves("snip-no-art-data");
  // The game scene creates a save file when it is built, so the data folder is a temporary one
  // that goes away with the test.
  engine::files::SetDataDir(saves.path());
  engine::assets::SetRoot(empty.path().string());
  // Missing parts are logged as warnings, which are expected here, so stderr stays quiet until the
  // end of the test.
  engine::log::SetStderr(false);
  engine::Engine e(engine::EngineConfig{.screenSize = {1080, 1920}, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  {
    // The block ends the build scope before LoadSceneNow builds a scene below.
    engine::Engine::BuildScope scope(e);
    const LayoutData data = LayoutData::LoadBuilt();
    Composer c(e, data);
    SceneObject& canvas = CreateCanvas(e, engine::Canvas::Mode::Camera);
    // No result is checked: a builder that dereferenced a missing part would crash the test, and
    // getting through all five is the pass.
    BuildPlayScreen(c, canvas, {});
    BuildWinPanel(c, canvas, {});
    BuildShop(c, canvas, {});
    BuildCollection(c, canvas, {});
    BuildVip(c, canvas);
  }
  // The same folder once more, now through the complete game scene and the normal way of loading
  // it.
  e.RegisterScene(1, [](engine::Engine& en) { BuildGameScene(en); });
  e.LoadSceneNow(1);
  engine::log::SetStderr(true);
  // The temporary folder is deleted on return, so the root goes back to the real assets for the
  // tests that follow.
  engine::assets::SetRoot(kAssets);
}

// Lettering in SVG depends on the fonts of the machine that renders it, so
// every title is an engine label and the art has none.
TEST(ArtSheets, TheArtHasNoSvgText) {
  int svgs = 0;
  // Walks the art in the source tree, where the SVG files are, and not the asset folder the engine
  // loads from.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SNIP_TEST_ASSET_SOURCE_DIR) / "art")) {
    if (entry.path().extension() != ".svg") continue;
    ++svgs;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The tag is searched for without its closing bracket, so one with attributes is found too.
    EXPECT_EQ(text.find("<text"), std::string::npos) << entry.path();
  }
  // Without this, a wrong path or an empty folder would check no file at all and still pass.
  EXPECT_GT(svgs, 200);
}

// The start-up screen shows the title in white letters outlined in the
// layout's text colour, in the band the layout gives it.
TEST(ArtSheets, StartupScreenDrawsItsTitle) {
  TempDir data("snip-startup");
  engine::files::SetDataDir(data.path());
  engine::assets::SetRoot(kAssets);
  engine::Engine e(engine::EngineConfig{.screenSize = {1080, 1920}, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  RegisterScenes(e);
  e.LoadSceneNow(0);
  // A headless engine draws only when asked, so the request must come before the step whose pixels
  // are read below.
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  auto* render = e.Get<engine::RenderSystem>();
  auto near = [](engine::Color a, engine::Color b) {
    // A tolerance of 0.04 is about 10 steps of 255, which allows for blending and rounding: the
    // outline's red of 85 matches from 75 to 95.
    return std::fabs(a.r - b.r) < 0.04f && std::fabs(a.g - b.g) < 0.04f && std::fabs(a.b - b.b) < 0.04f;
  };
  const engine::Color outline = engine::Color::Bytes(0x55, 0x3A, 0x5C);
  // Counts in the title's band (layout y 480..630) and, for contrast, in a band of sky above it.
  auto count = [&](float y0, float y1, engine::Color c) {
    int n = 0;
    // Every third pixel is read each way, so a band gives 50 rows of 280 samples, 14000 in all.
    // The 2000 white ones asked for are about one in seven, the 1000 in the outline colour one in
    // fourteen.
    for (float y = y0; y < y1; y += 3)
      for (float x = 120; x < 960; x += 3) n += near(render->ReadPixel({x, y}), c);
    return n;
  };
  EXPECT_GT(count(480, 630, engine::Color::White()), 2000);
  EXPECT_GT(count(480, 630, outline), 1000);
  // Finding none here shows that the outline colour counted above comes from the title and not
  // from the picture behind it.
  EXPECT_EQ(count(1500, 1650, outline), 0);
}

// Every builder finds each of its parts where the layout puts it (a renamed
// layout path shows as a warning and a missing part), and the customer's
// tree keeps the sibling places that play code relies on.
TEST(ScreenBuilders, EveryPartIsFoundInTheLayout) {
  engine::assets::SetRoot(kAssets);
  // Made before anything is built, so that it holds the warnings of every builder when the last
  // loop reads them.
  engine::log::Capture log;
  engine::Engine e(engine::EngineConfig{.screenSize = {1080, 1920}, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  ASSERT_GT(RegisterHairLayoutTemplates(e), 0);
  LayoutData data = LayoutData::LoadBuilt();
  ASSERT_TRUE(data.hasLayout() && data.hasManifest());
  Composer c(e, data);
  SceneObject& canvas = CreateCanvas(e, engine::Canvas::Mode::Camera);

  PlayLook look;
  // A moustache is named so that the customer has that part and its place under the face can be
  // checked.
  look.customer.moustache = "Moustache1";
  const PlayScreenParts play = BuildPlayScreen(c, canvas, look);
  const CustomerParts& m = play.customer;
  for (SceneObject* part :
       {play.background, play.clipper, m.group, m.head,  m.hair,    m.body, m.face,   m.nose, m.cloth,  m.eyeL, m.eyeR,
        m.moustache,     m.eyebrows,   m.browL, m.browR, m.eyelids, m.lidL, m.shineL, m.lidR, m.shineR, m.mouth})
    EXPECT_NE(part, nullptr);
  // The loop above only records a missing part and goes on, so that one run names them all; this
  // stops the test before a null part is dereferenced.
  ASSERT_TRUE(m.group && m.face && m.hair && m.moustache);
  EXPECT_EQ(&m.group->Child(kCustomerHairIndex), m.hair);
  EXPECT_EQ(&m.face->Child(kFaceMoustacheIndex), m.moustache);
  EXPECT_EQ(m.hair->Child(kTrueHairGroup).name(), "TrueHair");

  const HudParts& h = play.hud;
  for (SceneObject* part : {h.root,      h.buttons,      h.meter,         h.sadIcon,   h.happyIcon,   h.barHolder,
                            h.bar,       h.levelParents, h.levelLabel,    h.levelText, h.touchpad,    h.touchpadDot,
                            h.coinPulse, h.btnShop,      h.btnCollection, h.loveFill,  h.btnSettings, h.vibrationBtn,
                            h.soundBtn,  h.goldPanel,    h.goldCoin,      h.coinText})
    EXPECT_NE(part, nullptr);
  EXPECT_EQ(h.levelChildren.size(), 5u);
  ASSERT_TRUE(h.vibrationBtn && h.soundBtn);
  EXPECT_FALSE(h.vibrationBtn->activeSelf()) << "the settings pair starts closed";

  const WinPanelParts w = BuildWinPanel(c, canvas, {});
  for (SceneObject* part :
       {w.root,          w.mask,          w.body,         w.ribbon,       w.ribbonText, w.photoFrame,
        w.photo,         w.starCounter,   w.starText,     w.heartTarget,  w.heart,      w.skinIcon,
        w.skinIconFrame, w.skinIconImage, w.firstADSBtn,  w.firstADSText, w.nextADSBtn, w.nextADSText,
        w.nextLevelBtn,  w.nextLevelText, w.getSkinPanel, w.getSkinIcon,  w.getSkinText})
    EXPECT_NE(part, nullptr);
  ASSERT_TRUE(w.body && w.skinIcon && w.getSkinPanel && w.nextLevelBtn && w.mask && w.root);
  EXPECT_EQ(&w.root->Child(0), w.body) << "the body is the panel's child 0";
  // Compared by address and index, because code that fetches these parts by child number would get
  // another object if a sibling were added before them.
  EXPECT_EQ(&w.skinIcon->Child(1), w.skinIconImage);
  EXPECT_EQ(&w.getSkinPanel->Child(1), w.getSkinIcon);
  EXPECT_EQ(&w.nextLevelBtn->Child(1), w.nextLevelText);
  EXPECT_LT(w.mask->siblingIndex(), w.root->siblingIndex()) << "the mask lies below the panel";

  const ShopParts shop = BuildShop(c, canvas, {});
  for (SceneObject* part : {shop.root, shop.panel, shop.title, shop.close, shop.tabEpic, shop.tabCommon, shop.viewport,
                            shop.content, shop.buy, shop.buyImage, shop.buyText, shop.mask})
    EXPECT_NE(part, nullptr);
  ASSERT_EQ(shop.entries.size(), 16u) << "both pages of clippers";
  for (std::size_t k = 0; k < shop.entries.size(); ++k) {
    ASSERT_NE(shop.entries[k], nullptr) << k;
    // Unlocking and choosing go by clipper number, so an entry out of order would stand for the
    // wrong clipper.
    EXPECT_EQ(&shop.content->Child(k), shop.entries[k]) << "entry k is clipper k";
  }
  ASSERT_TRUE(shop.buy && shop.buyImage && shop.buyText && shop.mask);
  EXPECT_EQ(&shop.buy->Child(0), shop.buyImage);
  EXPECT_EQ(&shop.buy->Child(1), shop.buyText);
  // The last child is drawn over its siblings, so a part added to the shop's root later must go in
  // before the mask.
  EXPECT_EQ(shop.mask, &shop.root->Child(shop.root->childCount() - 1)) << "the mask covers the close button too";
  EXPECT_EQ(shop.pageDots.size(), 2u);

  const CollectionParts col = BuildCollection(c, canvas, {.names = {"A"}});
  for (SceneObject* part :
       {col.root, col.bg, col.title, col.close, col.loveNum, col.loveText, col.viewport, col.track, col.bar})
    EXPECT_NE(part, nullptr);
  // One name is passed in and 12 entries are still expected, so the count does not follow the list
  // of names.
  EXPECT_EQ(col.nodes.size(), 12u);
  EXPECT_EQ(col.entries.size(), 12u);

  const VipParts vip = BuildVip(c, canvas);
  ASSERT_EQ(vip.children.size(), 6u);
  for (std::size_t i = 0; i < vip.children.size(); ++i) {
    ASSERT_NE(vip.children[i], nullptr) << i;
    // The hidden children come first: were the constant 2, children 0 and 1 would be inactive and
    // 2 to 5 active.
    EXPECT_EQ(vip.children[i]->activeSelf(), i >= kVipHiddenChildren) << i;
  }

  // Covers the log of all the builders called above, so a call to another builder belongs before
  // this loop.
  for (const std::string& line : log.AllLines()) EXPECT_EQ(line.find("layout:"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
