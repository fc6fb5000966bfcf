// The game's clips on the objects they are made for: the level dot row lights
// up forwards and is back to its first picture after playing backwards; the
// tutorial hint sweeps across the head and loops.
//
// With SNIP_CLIP_FRAMES=<folder> in the environment the tests also write the
// frames they pass through as contact sheets (row_forwards.png, ...).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Canvas.h"
#include "engine/io/Files.h"
#include "engine/platform/png/Png.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestDriver.h"

using namespace engine;

namespace {

std::shared_ptr<const AnimationClip> GameClip(const char* name) {
  auto clip = LoadClipFile(std::string(SNIP_ASSET_SOURCE_DIR "/clips/") + name + ".json");
  EXPECT_TRUE(clip) << name;
  return clip;
}

// Crops of successive frames stacked top to bottom, written only when asked for.
struct Sheet {
  std::string file;
  std::vector<Texture> frames;

  explicit Sheet(const char* name) {
    if (const char* dir = std::getenv("SNIP_CLIP_FRAMES")) file = std::string(dir) + "/" + name;
  }
  bool wanted() const { return !file.empty(); }
  void Add(Texture t) { frames.push_back(std::move(t)); }
  ~Sheet() {
    if (!wanted() || frames.empty()) return;
    const int w = frames[0].width(), h = frames[0].height();
    Texture sheet(w, h * static_cast<int>(frames.size()), TextureFormat::RGB24);
    for (std::size_t i = 0; i < frames.size(); ++i)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          sheet.SetPixel32(x, static_cast<int>(frames.size() - 1 - i) * h + y, frames[i].GetPixel32(x, y));
    std::error_code ec;
    files::WriteAtomic(file, EncodePng(sheet), ec);
  }
};

struct GameClipsTest : ::testing::Test {
  TestDriver driver;
  RenderSystem& render = *driver.engine().Get<RenderSystem>();
  SceneObject& canvas = [this]() -> SceneObject& {
    SceneObject& c = driver.engine().CreateObject("Canvas");
    c.Add<Canvas>();
    return c;
  }();

  Image& AddImage(const char* name, SceneObject& parent, const char* sprite, Vec2 at = {}) {
    SceneObject& o = driver.engine().CreateObject(name, &parent);
    o.SetAnchoredPosition(at);
    Image& image = o.Add<Image>();
    image.sprite = render.textures().LoadSprite(std::string(SNIP_ASSET_BUILD_DIR "/art/") + sprite + ".png");
    EXPECT_TRUE(image.sprite) << sprite;
    image.ApplyNativeSize();
    return image;
  }
  // A lit overlay in its time-0 pose: off and transparent.
  Image& AddLit(const char* name, SceneObject& parent, const char* sprite) {
    Image& lit = AddImage(name, parent, sprite);
    lit.color.a = 0;
    lit.object().SetActive(false);
    return lit;
  }
  // Draws the next frame; the part of it that shows `area` (screen pixels).
  Texture Frame(Rect area) {
    driver.Capture();
    return render.CaptureScreen(area);
  }
};

// The row as the play screen lays it out, at 1080 x 1920 layout units = pixels.
struct Row {
  SceneObject* root;
  std::vector<Animation*> dots;  // children 1 to 4
  Animation* own;
};

Row BuildRow(GameClipsTest& t) {
  Row row;
  row.root = &t.driver.engine().CreateObject("levelParents", &t.canvas);
  row.root->SetAnchoredPosition({735 - 540, 1690 - 960});
  row.root->SetAnchoredSize({520, 120});
  SceneObject& track = t.AddImage("Track", *row.root, "play/level_track").object();
  t.AddLit("Glow", track, "play/level_track").color = {1, 0.78f, 0.25f, 0};
  const struct {
    const char *name, *off, *on, *clip;
    float x;
  } dots[] = {{"Dot1", "play/dot_small_off", "play/dot_small_on", "dotAnimation", 560},
              {"Dot2", "play/dot_small_off", "play/dot_small_on", "dotAnimation", 660},
              {"Dot3", "play/dot_small_off", "play/dot_small_on", "dotAnimation", 760},
              {"BigDot", "play/dot_big_off", "play/dot_big_on", "bigdotAnimation", 900}};
  for (auto& d : dots) {
    SceneObject& dot = t.AddImage(d.name, *row.root, d.off, {d.x - 735, 0}).object();
    t.AddLit("Lit", dot, d.on);
    auto& animation = dot.Add<Animation>();
    animation.AddClip(GameClip(d.clip));
    row.dots.push_back(&animation);
  }
  row.own = &row.root->Add<Animation>();
  row.own->AddClip(GameClip("LevelAnimation"));
  return row;
}

// Sets every clip of the row to play forwards from 0 or backwards from its end.
void PlayRow(Row& row, bool forwards) {
  std::vector<Animation*> all = row.dots;
  all.push_back(row.own);
  for (Animation* a : all) {
    AnimationState& s = (*a)[a->defaultClip];
    s.time = forwards ? 0 : s.length();
    s.speed = forwards ? 1 : -1;
    a->Play();
  }
}

bool SamePixels(const Texture& a, const Texture& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.GetPixel32(x, y) == b.GetPixel32(x, y))) return false;
  return true;
}

TEST_F(GameClipsTest, TheRowLightsForwardsAndPlaysBackToItsFirstPicture) {
  Row row = BuildRow(*this);
  const Rect area{{430, 1600}, {620, 180}};
  const Texture before = Frame(area);

  Sheet forwards("row_forwards.png"), backwards("row_backwards.png");
  PlayRow(row, true);
  for (int f = 0; f < 60; ++f)
    if (forwards.wanted() && f % 4 == 0)
      forwards.Add(Frame(area));
    else
      driver.Step();
  for (Animation* a : row.dots) {
    EXPECT_FALSE(a->IsPlaying());
    SceneObject& lit = *a->object().FindChild("Lit");
    EXPECT_TRUE(lit.activeSelf());
    EXPECT_FLOAT_EQ(lit.Get<Image>()->color.a, 1);
    EXPECT_FLOAT_EQ(lit.localScale().x, 1) << "the lit pose ends at rest";
    EXPECT_FLOAT_EQ(a->object().localScale().y, 1);
  }
  EXPECT_FLOAT_EQ(row.root->localScale().x, 1);
  const Texture lit = Frame(area);
  EXPECT_FALSE(SamePixels(before, lit));

  PlayRow(row, false);
  for (int f = 0; f < 60; ++f)
    if (backwards.wanted() && f % 4 == 0)
      backwards.Add(Frame(area));
    else
      driver.Step();
  EXPECT_FALSE(row.own->IsPlaying());
  EXPECT_TRUE(SamePixels(before, Frame(area))) << "cleared, the row looks as it was built";
}

TEST_F(GameClipsTest, TheTutorialHintSweepsAcrossTheHeadAndLoops) {
  SceneObject& head = AddImage("Head", canvas, "customer/head0", {0, 1075 - 960}).object();
  SceneObject& hint = driver.engine().CreateObject("Hint", &head);
  Image& finger = AddImage("Finger", hint, "play/hint_finger");
  auto& animation = hint.Add<Animation>();
  animation.AddClip(GameClip("TutorialHint"));
  animation.playAutomatically = true;

  Sheet sheet("hint_forwards.png");
  const Rect area{{140, 1000}, {800, 560}};
  std::vector<float> xs, alphas;
  for (int f = 0; f < 150; ++f) {  // 2.5 s: once round and a quarter
    if (sheet.wanted() && f % 10 == 0)
      sheet.Add(Frame(area));
    else
      driver.Step();
    xs.push_back(finger.object().anchoredPosition().x);
    alphas.push_back(finger.color.a);
  }
  EXPECT_TRUE(animation.IsPlaying());
  EXPECT_LT(xs[20], -120);  // 0.35 s: pressed on the left of the hair
  EXPECT_GT(alphas[20], 0.9f);
  EXPECT_GT(xs[80], 120);  // 1.35 s: across to the right
  EXPECT_LT(alphas[110], 0.01f) << "hidden before it wraps";
  EXPECT_LT(xs[140], -120) << "round again on the left";
}

}  // namespace
