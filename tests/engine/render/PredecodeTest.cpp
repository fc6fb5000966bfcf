// Pictures decoded ahead on a worker: the same pixels as a decoding at first
// use, taken only while the texture is as it was, and none of it for a
// texture whose pixels are in memory already; a frame that needs them first
// makes them or waits for the job that began; a draw that cannot show makes
// none; without threads the jobs take a share of each frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Image.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine {
namespace {

// A picture whose pixels are all different, as a PNG.
std::vector<std::uint8_t> Picture(int w, int h) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel32(x, y,
                   {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                    static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(128 + (x + y) % 128)});
  return EncodePng(t);
}

TEST(Predecode, AHiddenPanelsPicturesAreMadeOffTheFrameAsAFirstUseMakesThem) {
  test::Scene s({200, 200});
  const auto bytes = Picture(64, 48);
  auto later = std::make_shared<Texture>(*DecodePngLater(bytes));
  auto made = std::make_shared<Texture>(*DecodePng(bytes));
  SceneObject& panel = s.Element("Panel", {0, 0}, {100, 100});
  s.AddImage("Card", {0, 0}, {64, 48}, test::kRed, &panel).sprite = Sprite::Create(later);
  s.AddImage("Same", {10, 0}, {64, 48}, test::kRed, &panel).sprite = Sprite::Create(later);
  s.AddImage("Ready", {0, 10}, {64, 48}, test::kRed, &panel).sprite = Sprite::Create(made);
  panel.SetActive(false);

  s.render.Predecode(panel);
  EXPECT_EQ(s.render.predecoding(), 1u) << "once per texture, and none for pixels in memory";
  EXPECT_FALSE(later->made());
  // Taken at the start of a frame's drawing, once the worker has made them.
  for (int i = 0; i < 500 && s.render.predecoding() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    s.Draw();
  }
  ASSERT_EQ(s.render.predecoding(), 0u);
  EXPECT_TRUE(later->made()) << "made without being drawn: the panel is hidden";
  EXPECT_EQ(later->pixels().size(), made->pixels().size());
  EXPECT_TRUE(std::equal(later->pixels().begin(), later->pixels().end(), made->pixels().begin()));
  EXPECT_TRUE(later->ReleasePixels()) << "still its picture's: it can free them and make them again";
}

TEST(Predecode, PixelsMadeElsewhereAreTakenOnlyWhileTheTextureIsAsItWas) {
  const auto bytes = Picture(8, 8);
  Texture texture = *DecodePngLater(bytes);
  auto job = texture.MakeElsewhere();
  ASSERT_TRUE(job);
  auto pixels = job();
  ASSERT_TRUE(pixels);
  EXPECT_FALSE(texture.AdoptPixels(*pixels, texture.version() + 1)) << "another version";
  EXPECT_FALSE(texture.AdoptPixels(Texture::PixelBuffer(3), texture.version())) << "another size";
  EXPECT_TRUE(texture.AdoptPixels(*pixels, texture.version()));
  EXPECT_FALSE(texture.MakeElsewhere()) << "in memory now";
  EXPECT_FALSE(Texture(4, 4).MakeElsewhere()) << "no source to make them from";
}

// Files decoded ahead of the scene that will show them: held meanwhile, so
// that what the next scene loads is the texture already made, and let go
// again; art kept resident survives any time unused, the rest does not.
TEST(Predecode, FilesDecodedAheadAreHeldForTheSceneThatLoadsThemAndOnlyResidentOnesStay) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("snip-predecode-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return (dir / name).string();
  };
  const auto bytes = Picture(40, 30);
  const std::string screen = write("screen.png", bytes), panel = write("panel.png", Picture(9, 7));
  const std::string broken = write("broken.png", {'n', 'o'}), missing = (dir / "missing.png").string();
  test::Scene s({100, 100});
  TextureCache& cache = s.render.textures();
  log::Capture logs;
  s.render.Predecode({screen, missing, broken}, false);
  s.render.Predecode({panel, screen}, true);
  EXPECT_TRUE(logs.Contains("missing.png") && logs.Contains("broken.png")) << "passed by with a log line";
  EXPECT_EQ(s.render.predecoding(), 2u) << "once per file";
  EXPECT_EQ(cache.size(), 2u) << "held though nothing else holds them";
  // Taken without drawing: a run that draws seldom takes them too.
  for (int i = 0; i < 500 && s.render.predecoding() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    s.engine.Step(1 / 60.0f);
  }
  ASSERT_EQ(s.render.predecoding(), 0u);
  auto shown = cache.LoadTexture(screen), kept = cache.LoadTexture(panel);
  ASSERT_TRUE(shown && kept);
  EXPECT_TRUE(shown->made() && kept->made()) << "what a scene built now loads is made already";
  const Texture first = *DecodePng(bytes);
  EXPECT_TRUE(std::equal(shown->pixels().begin(), shown->pixels().end(), first.pixels().begin()));
  EXPECT_TRUE(kept->made());

  // Asked for again as resident, `screen` is kept too.
  for (int i = 0; i < 400; ++i) s.engine.Step(1 / 60.0f);  // past the 5 s unused pixels are kept
  EXPECT_TRUE(kept->made()) << "resident: never freed for going unused";
  EXPECT_TRUE(shown->made()) << "the later resident request counts";
  std::weak_ptr<Texture> gone = kept;
  shown.reset();
  kept.reset();
  for (int i = 0; i < 60; ++i) s.engine.Step(1 / 60.0f);
  EXPECT_TRUE(gone.expired()) << "the hold ends: a texture nothing shows is freed";
  EXPECT_EQ(cache.size(), 0u);

  // Kept resident by path, once loaded.
  const std::string other = write("other.png", Picture(5, 5));
  auto plain = cache.LoadTexture(other);
  plain->pixels();
  auto again = cache.LoadTexture(panel);
  EXPECT_TRUE(cache.KeepResident(panel)) << "a loaded path";
  EXPECT_FALSE(cache.KeepResident(missing)) << "not loaded";
  again->pixels();
  for (int i = 0; i < 400; ++i) s.engine.Step(1 / 60.0f);
  EXPECT_TRUE(again->made());
  EXPECT_FALSE(plain->made()) << "unused and not resident: freed as before";
  fs::remove_all(dir);
}

// Pixels of one colour, made on use (Make) or elsewhere; the job elsewhere
// tells when it begins and waits to be let go on.
struct HeldBackSource : PixelSource {
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false, open = false;
    int madeHere = 0, madeElsewhere = 0;
  };
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  std::uint8_t shade;
  explicit HeldBackSource(std::uint8_t shade) : shade(shade) {}
  bool Make(std::span<std::uint8_t> out) override {
    ++gate->madeHere;
    std::fill(out.begin(), out.end(), shade);
    return true;
  }
  bool Repeatable() const override { return true; }
  std::function<bool(std::span<std::uint8_t>)> Detached() const override {
    return [gate = gate, shade = shade](std::span<std::uint8_t> out) {
      std::unique_lock lock(gate->mutex);
      gate->begun = true;
      gate->changed.notify_all();
      gate->changed.wait(lock, [&] { return gate->open; });
      ++gate->madeElsewhere;
      std::fill(out.begin(), out.end(), shade);
      return true;
    };
  }
};

// The frame that needs pixels being made ahead: before their job begins it
// makes them itself (the job, behind others maybe, then makes nothing);
// once it began, it waits for what the job makes rather than making them
// twice.
TEST(Predecode, AFrameThatNeedsThePixelsFirstMakesThemOrWaitsForTheJobThatBegan) {
  {
    test::Scene s({100, 100});
    s.render.DecodeInFrames();  // the job waits for a render phase
    const auto bytes = Picture(16, 16);
    auto texture = std::make_shared<Texture>(*DecodePngLater(bytes));
    s.AddImage("Card", {0, 0}, {16, 16}, test::kRed).sprite = Sprite::Create(texture);
    s.render.Predecode(*s.canvas);
    EXPECT_TRUE(texture->awaited());
    const Texture reference = *DecodePng(bytes);
    const std::uint64_t before = Texture::MadeAtUse();
    ASSERT_TRUE(std::equal(texture->pixels().begin(), texture->pixels().end(), reference.pixels().begin()));
    EXPECT_EQ(Texture::MadeAtUse(), before + 1) << "made here: the job had not begun";
    EXPECT_FALSE(texture->awaited());
    s.Draw();
    EXPECT_EQ(s.render.predecoding(), 0u) << "the claimed job made nothing and is let go";
    EXPECT_TRUE(std::equal(texture->pixels().begin(), texture->pixels().end(), reference.pixels().begin()));
  }
  {
    test::Scene s({100, 100});
    auto source = std::make_unique<HeldBackSource>(77);
    auto gate = source->gate;
    auto texture = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, std::move(source));
    s.AddImage("Card", {0, 0}, {16, 16}, test::kRed).sprite = Sprite::Create(texture);
    s.render.Predecode(*s.canvas);
    {
      std::unique_lock lock(gate->mutex);
      gate->changed.wait(lock, [&] { return gate->begun; });
    }
    std::thread opener([gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      std::lock_guard lock(gate->mutex);
      gate->open = true;
      gate->changed.notify_all();
    });
    const std::uint64_t before = Texture::MadeAtUse();
    EXPECT_EQ(texture->pixels()[5], 77);
    opener.join();
    EXPECT_EQ(gate->madeElsewhere, 1);
    EXPECT_EQ(gate->madeHere, 0) << "waited for the job that began";
    EXPECT_EQ(Texture::MadeAtUse(), before);
    s.Draw();
    EXPECT_EQ(s.render.predecoding(), 0u);
  }
}

// A picture not in memory is made only for a draw that can show: wholly off
// the frame (by more than a pixel) it is left unmade; when it comes onto the
// frame it shows as a picture made from the start does.
TEST(Predecode, APictureNotInMemoryIsMadeOnlyForADrawThatCanShow) {
  struct Case {
    const char* what;
    Vec2 at;  // the 20 x 20 image's centre, from the frame's centre (1080 x 1920 pixels)
    bool made;
  };
  const Case cases[] = {
      {"inside", {0, 0}, true},
      {"across the right edge", {535, 0}, true},
      {"a pixel left of the frame", {-551, 0}, true},
      {"off to the right", {600, 0}, false},
      {"off to the left", {-575, 0}, false},
      {"off above", {0, 1000}, false},
      {"off below, far", {0, -3000}, false},
  };
  const auto bytes = Picture(20, 20);
  test::Scene reference({1080, 1920}, Canvas::Mode::Overlay);
  reference.AddImage("made", {30, 20}, {20, 20}, Color::White()).sprite =
      Sprite::Create(std::make_shared<Texture>(*DecodePng(bytes)));
  const Texture expected = reference.Draw();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Scene s({1080, 1920}, Canvas::Mode::Overlay);
    Image& image = s.AddImage(c.what, c.at, {20, 20}, Color::White());
    image.sprite = Sprite::Create(std::make_shared<Texture>(*DecodePngLater(bytes)));
    const std::uint64_t before = Texture::MadeAtUse();
    s.Draw();
    EXPECT_EQ(Texture::MadeAtUse() - before, c.made ? 1u : 0u);
    // Onto the frame: the picture a texture made from the start draws.
    image.object().SetAnchoredPosition({30, 20});
    const Texture moved = s.Draw();
    EXPECT_TRUE(std::equal(moved.pixels().begin(), moved.pixels().end(), expected.pixels().begin()));
  }
}

// Without threads the decoding jobs run on the frames' thread, a share of
// each render phase, never inside Predecode: a long batch is spread over
// frames that keep moving.
TEST(Predecode, WithoutThreadsTheJobsTakeAShareOfEachFrame) {
  test::Scene s({100, 100});
  s.render.DecodeInFrames();
  // Large enough that one takes a while to decode.
  const auto bytes = Picture(1024, 1024);
  std::vector<std::shared_ptr<Texture>> textures;
  SceneObject& panel = s.Element("Panel", {0, 0}, {10, 10});
  for (int i = 0; i < 12; ++i) {
    textures.push_back(std::make_shared<Texture>(*DecodePngLater(bytes)));
    s.AddImage("Part", {0, 0}, {10, 10}, test::kRed, &panel).sprite = Sprite::Create(textures.back());
  }
  panel.SetActive(false);
  s.render.Predecode(panel);
  EXPECT_EQ(s.render.predecoding(), 12u) << "nothing made inside Predecode";
  int frames = 0;
  while (s.render.predecoding() > 0 && frames < 100) {
    s.engine.Step(1 / 60.0f);
    ++frames;
    const auto made = std::count_if(textures.begin(), textures.end(), [](const auto& t) { return t->made(); });
    EXPECT_EQ(static_cast<std::size_t>(made), 12 - s.render.predecoding());
  }
  EXPECT_EQ(s.render.predecoding(), 0u);
  EXPECT_GT(frames, 1) << "spread over frames, not one long one";
  const Texture reference = *DecodePng(bytes);
  for (const auto& t : textures)
    EXPECT_TRUE(std::equal(t->pixels().begin(), t->pixels().end(), reference.pixels().begin()));
}

// Pictures an object of the scene will show (a customer just assembled) are
// decoded before art asked for earlier on speculation (a screen that may
// open), in the order they were asked for.
TEST(Predecode, WhatTheSceneWillShowIsDecodedBeforeArtAskedForEarlier) {
  test::Scene s({100, 100});
  s.render.DecodeInFrames();
  const auto bytes = Picture(512, 512);
  std::vector<std::shared_ptr<Sprite>> screens;
  for (int i = 0; i < 6; ++i) screens.push_back(Sprite::Create(std::make_shared<Texture>(*DecodePngLater(bytes))));
  s.render.Predecode(screens);
  std::vector<std::shared_ptr<Texture>> customer;
  SceneObject& root = s.Element("Customer", {0, 0}, {10, 10});
  for (int i = 0; i < 2; ++i) {
    customer.push_back(std::make_shared<Texture>(*DecodePngLater(bytes)));
    s.AddImage("Part", {0, 0}, {10, 10}, test::kRed, &root).sprite = Sprite::Create(customer.back());
  }
  root.SetActive(false);
  s.render.Predecode(root);
  for (int frame = 0; frame < 100 && s.render.predecoding() > 0; ++frame) {
    s.engine.Step(1 / 60.0f);
    const bool anyScreen = std::any_of(screens.begin(), screens.end(), [](auto& p) { return p->texture()->made(); });
    if (anyScreen) {
      EXPECT_TRUE(customer[0]->made() && customer[1]->made()) << "frame " << frame;
    }
    if (customer[1]->made()) {
      EXPECT_TRUE(customer[0]->made()) << "in the order asked for";
    }
  }
  EXPECT_EQ(s.render.predecoding(), 0u);
}

// A picture shown, put away for longer than the backend keeps copies of
// unused pictures, and shown again: decoded again unless it is resident
// (a screen that opens on a tap), whose copy the backend keeps.
TEST(Predecode, AResidentPicturesCopyOutlastsItsTimeUnusedInTheBackend) {
  for (const bool resident : {false, true}) {
    SCOPED_TRACE(resident ? "resident" : "plain");
    test::Scene s({100, 100});
    auto texture = std::make_shared<Texture>(*DecodePngLater(Picture(16, 16)));
    texture->resident = resident;
    Image& image = s.AddImage("Card", {0, 0}, {40, 40}, Color::White());
    image.sprite = Sprite::Create(texture);
    const Texture first = s.Draw();
    EXPECT_EQ(texture->timesMadeAtUse(), 1u);
    image.object().SetActive(false);
    for (int i = 0; i < 200; ++i) s.Draw();
    image.object().SetActive(true);
    const Texture again = s.Draw();
    EXPECT_EQ(texture->timesMadeAtUse(), resident ? 1u : 2u);
    EXPECT_TRUE(std::equal(first.pixels().begin(), first.pixels().end(), again.pixels().begin()));
  }
}

// A layer's kept picture stands for the pictures drawn into it: while it is
// put on the frame as it is (a customer standing, or sliding in), the
// copies it was drawn from stay, so that drawing it again later, in part
// (a cut) or whole (coming to rest at its exact place), makes none of their
// pixels again, however long the picture was kept.
TEST(Predecode, ALayerKeptLongerThanUnusedCopiesLastDrawsAgainWithoutMakingItsPictures) {
  const auto bytes = Picture(32, 24);
  struct Case {
    const char* what;
    bool moves;                         // slides for the frames kept, rather than standing
    std::function<void(Engine&)> then;  // the change that draws it again
  };
  const Case cases[] = {
      {"standing, a dot cut", false, [](Engine& e) { e.Find("Dot")->SetActive(false); }},
      {"standing, the body recoloured", false,
       [](Engine& e) {
         e.Find("Body")->Get<Image>()->color = {0.5f, 1, 1, 1};
       }},
      {"sliding, then at rest", true, [](Engine&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Scene kept({200, 200}), fresh({200, 200});
    std::shared_ptr<Texture> body;
    for (test::Scene* s : {&kept, &fresh}) {
      SceneObject& root = s->Element("Root", {0, 0}, {160, 160});
      root.Add<CachedLayer>();
      auto texture = std::make_shared<Texture>(*DecodePngLater(bytes));
      s->AddImage("Body", {0, 0}, {128, 96}, Color::White(), &root).sprite = Sprite::Create(texture);
      s->AddImage("Dot", {20.3f, 10.3f}, {12, 12}, test::kRed, &root);
      if (s == &kept) body = texture;
    }
    SceneObject& root = *kept.engine.Find("Root");
    kept.Draw();
    ASSERT_EQ(body->timesMadeAtUse(), 1u);
    // Well past the frames an unused copy is kept.
    for (int i = 1; i <= 200; ++i) {
      if (c.moves) root.SetAnchoredPosition({-100 + 0.5f * i, 0});
      kept.Draw();
    }
    if (c.moves) {
      // The last step of the slide; the next frame finds it at rest.
      root.SetAnchoredPosition({0.3f, 0});
      kept.Draw();
      fresh.engine.Find("Root")->SetAnchoredPosition({0.3f, 0});
    }
    c.then(kept.engine);
    c.then(fresh.engine);
    const Texture again = kept.Draw();
    EXPECT_EQ(body->timesMadeAtUse(), 1u) << "drawn again from the copy kept with the picture";
    const Texture expected = fresh.Draw();
    EXPECT_TRUE(std::equal(again.pixels().begin(), again.pixels().end(), expected.pixels().begin()));
  }
}

}  // namespace
}  // namespace engine
