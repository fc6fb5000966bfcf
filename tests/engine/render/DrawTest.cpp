/*
 * Renders small scenes and checks the resulting pixels, along with when a frame is drawn at all
 * and how parts of it are read back. A typical test builds a Scene, adds elements, calls Draw and
 * then compares the bounds and count of one pure colour with values worked out by hand. Element
 * positions are offsets from the middle of the parent with y upwards, while pixel positions count
 * from the bottom-left corner of the frame. A scene without arguments is 1080 x 1920, so its
 * middle is pixel (540, 960). Other tests step the engine themselves, because a headless step
 * draws only when something, such as a routine waiting for the end of the frame, needs the
 * picture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/io/Log.h"
#include "engine/render/RectClip.h"

namespace engine::test {
namespace {

// Has no behaviour of its own; a routine needs a component to be started on, and this is the least
// that will do.
struct Owner : Component {};

// Waits for the end of the frame and notes how many frames were drawn by then.
Routine NoteFramesAtEndOfFrame(const RenderSystem* render, std::uint64_t* drawn) {
  // Both pointers are used again after this wait, so what they point at must outlive the step in
  // which the routine resumes.
  co_await EndOfFrame();
  *drawn = render->framesDrawn();
}

TEST(RoutineTest, EndOfFrameWaiterMakesAHeadlessFrameDrawn) {
  Scene s({60, 60}, Canvas::Mode::Overlay);
  s.AddImage("Red", {0, 0}, {60, 60}, kRed);
  Owner& owner = s.canvas->Add<Owner>();
  s.engine.Step(1 / 60.0f);
  // Pins the count at zero, so that the single frame seen below can only come from the waiter.
  ASSERT_EQ(s.render.framesDrawn(), 0u) << "a headless frame with nothing to wait for draws nothing";

  std::uint64_t drawnAtResume = 0;
  owner.StartRoutine(NoteFramesAtEndOfFrame(&s.render, &drawnAtResume));
  // The wait must already be registered before the next step, since that step decides by it
  // whether to draw.
  EXPECT_TRUE(s.engine.NeedsPicture());
  s.engine.Step(1 / 60.0f);
  EXPECT_EQ(s.render.framesDrawn(), 1u);
  EXPECT_EQ(drawnAtResume, 1u) << "the waiter resumes after the frame is drawn";
  Color centre = s.render.ReadPixel({30, 30});
  EXPECT_EQ(centre.r, 1);
  EXPECT_EQ(centre.g, 0);

  s.engine.Step(1 / 60.0f);
  EXPECT_EQ(s.render.framesDrawn(), 1u) << "the waiter is gone, and so is the need for a picture";
}

// A red element at a known layout position lands on known screen pixels, on
// a camera canvas and on an overlay canvas, at two screen sizes. The layout
// values are multiples of 3 so that both sizes put its edges on whole pixels.
struct KnownFrame {
  Vec2 screen;
  Canvas::Mode mode;
  PixelRect expected;
};

class KnownFrameTest : public testing::TestWithParam<KnownFrame> {};

TEST_P(KnownFrameTest, RedRectangleOnExactPixels) {
  const KnownFrame& c = GetParam();
  Scene s(c.screen, c.mode);
  s.AddImage("Red", {-240, 300}, {210, 120}, kRed);
  Texture frame = s.Draw();
  // Checked with ASSERT because the bounds below mean nothing in a frame of another size.
  ASSERT_EQ(frame.width(), c.screen.x);
  ASSERT_EQ(frame.height(), c.screen.y);
  EXPECT_EQ(frame.format(), TextureFormat::RGB24);
  Found red = FindRed(frame);
  EXPECT_EQ(red.bounds, c.expected);
  // Bounds alone would accept a rectangle with holes; a count equal to the area shows that it is
  // solid.
  EXPECT_EQ(red.count, c.expected.width * c.expected.height);
  Found lit = Find(frame, [](Rgba8 p) { return p.r || p.g || p.b; });
  EXPECT_EQ(lit.count, red.count) << "nothing else is drawn";
}

// At 1080 x 1920 the centre is (540 - 240, 960 + 300) = (300, 1260), so 210 x 120 starts at (195,
// 1200). At 720 x 1280 all is scaled by 2/3: centre (200, 840), size 140 x 80, start (130, 800).
// Both canvas modes must agree.
INSTANTIATE_TEST_SUITE_P(Sizes, KnownFrameTest,
                         testing::Values(KnownFrame{{1080, 1920}, Canvas::Mode::Camera, {195, 1200, 210, 120}},
                                         KnownFrame{{720, 1280}, Canvas::Mode::Camera, {130, 800, 140, 80}},
                                         KnownFrame{{1080, 1920}, Canvas::Mode::Overlay, {195, 1200, 210, 120}},
                                         KnownFrame{{720, 1280}, Canvas::Mode::Overlay, {130, 800, 140, 80}}));

// The meaning of `origin` depends on the method: 1 is the right side for a horizontal fill and the
// top for a vertical one, while 2 is the top for a full radial fill.
struct FillCase {
  Image::FillMethod method;
  int origin;
  float amount;
  bool clockwise;
  PixelRect bounds;  // of the red pixels; the element covers (195, 1200, 210, 120)
  int count;         // red pixels, within `slack`
  int slack;
};

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, CoversItsShare) {
  const FillCase& c = GetParam();
  Scene s;
  Image& image = s.AddImage("Fill", {-240, 300}, {210, 120}, kRed);
  image.type = Image::Type::Filled;
  image.fillMethod = c.method;
  image.fillOrigin = c.origin;
  image.fillAmount = c.amount;
  image.fillClockwise = c.clockwise;
  Found red = FindRed(s.Draw());
  EXPECT_EQ(red.bounds, c.bounds);
  // With a slack of 0 this is an exact comparison; only a slanted edge, whose pixels may fall on
  // either side, needs room.
  EXPECT_NEAR(red.count, c.count, c.slack);
}

using M = Image::FillMethod;
// The element spans x 195 to 405 and y 1200 to 1320, with its middle at (300, 1260). A quarter
// filled from the top is 30 rows starting at 1320 - 30 = 1290; a clockwise quarter turn from the
// top is the upper right part, starting at the middle. The Radial90 case cuts along a diagonal:
// half the area is 12600 pixels, and the bounds are 209 wide because no pixel centre of the last
// column is covered.
INSTANTIATE_TEST_SUITE_P(Methods, FillTest,
                         testing::Values(FillCase{M::Horizontal, 0, 0.5f, true, {195, 1200, 105, 120}, 105 * 120, 0},
                                         FillCase{M::Horizontal, 1, 0.5f, true, {300, 1200, 105, 120}, 105 * 120, 0},
                                         FillCase{M::Vertical, 1, 0.25f, true, {195, 1290, 210, 30}, 210 * 30, 0},
                                         // From the bottom, clockwise: through the left half.
                                         FillCase{M::Radial360, 0, 0.5f, true, {195, 1200, 105, 120}, 105 * 120, 0},
                                         FillCase{M::Radial360, 0, 0.5f, false, {300, 1200, 105, 120}, 105 * 120, 0},
                                         FillCase{M::Radial360, 2, 0.25f, true, {300, 1260, 105, 60}, 105 * 60, 0},
                                         // About the bottom-left corner: the triangle under the diagonal.
                                         FillCase{M::Radial90, 0, 0.5f, true, {195, 1200, 209, 120}, 105 * 120, 220},
                                         FillCase{M::Radial180, 0, 0.5f, true, {195, 1200, 105, 120}, 105 * 120, 0},
                                         FillCase{M::Radial360, 0, 1.0f, true, {195, 1200, 210, 120}, 210 * 120, 0}));

TEST(Fill, NothingAtZero) {
  Scene s;
  Image& image = s.AddImage("Fill", {0, 0}, {210, 120}, kRed);
  image.type = Image::Type::Filled;
  image.fillAmount = 0;
  EXPECT_EQ(FindRed(s.Draw()).count, 0);
}

TEST(DrawOrder, LaterSiblingAndChildrenOnTop) {
  Scene s;
  Image& red = s.AddImage("Red", {0, 0}, {300, 300}, kRed);
  s.AddImage("Green", {150, 0}, {300, 300}, kGreen);
  // The overlap (690..840) is green: the later sibling wins.
  Texture frame = s.Draw();
  // Red spans x 390 to 690 and green 540 to 840, so green hides red from 540 on and leaves a strip
  // 150 wide.
  EXPECT_EQ(FindRed(frame).bounds, (PixelRect{390, 810, 150, 300}));
  EXPECT_EQ(FindColor(frame, {0, 255, 0, 255}).bounds, (PixelRect{540, 810, 300, 300}));

  // Only the sibling order changes here; no position does, so the full red square must reappear on
  // the next draw.
  red.object().SetAsLastSibling();
  frame = s.Draw();
  EXPECT_EQ(FindRed(frame).bounds, (PixelRect{390, 810, 300, 300}));
  EXPECT_EQ(FindRed(frame).count, 300 * 300);

  // A child covers its parent even when the parent is the later sibling.
  s.AddImage("Child", {0, 0}, {30, 30}, {0, 0, 1, 1}, &red.object());
  EXPECT_EQ(FindColor(s.Draw(), {0, 0, 255, 255}).count, 30 * 30);
}

TEST(Visibility, InactiveObjectsAndDisabledComponentsAreNotDrawn) {
  Scene s;
  Image& parent = s.AddImage("Parent", {-300, 0}, {100, 100}, kRed);
  Image& child = s.AddImage("Child", {600, 0}, {100, 100}, kRed, &parent.object());
  Image& other = s.AddImage("Other", {0, 400}, {100, 100}, kRed);
  // The three squares do not touch, so the total tells how many of them were drawn.
  EXPECT_EQ(FindRed(s.Draw()).count, 3 * 100 * 100);

  parent.object().SetActive(false);  // takes its child along
  other.SetEnabled(false);
  EXPECT_EQ(FindRed(s.Draw()).count, 0);

  parent.object().SetActive(true);
  parent.SetEnabled(false);  // the child still draws
  // The child is placed relative to its parent: 540 - 300 + 600 = 840 is its centre, so its square
  // starts at 790. Disabling the parent's image leaves that placement intact.
  EXPECT_EQ(FindRed(s.Draw()).bounds, (PixelRect{790, 910, 100, 100}));
  (void)child;
}

TEST(Blending, AlphaMixesWithWhatIsBelow) {
  Scene s;
  s.render.clearColor = Color::Black();
  s.AddImage("White", {100, 0}, {200, 200}, Color::White());
  s.AddImage("HalfRed", {0, 0}, {200, 200}, {1, 0, 0, 0.5f});
  Texture frame = s.Draw();
  // Half-red covers x 440 to 640 and white 540 to 740, so 450 samples red over the background and
  // 600 samples red over white. Half of 255 is 127.5, hence the tolerance of 1.
  Rgba8 overBlack = frame.GetPixel32(450, 960);
  Rgba8 overWhite = frame.GetPixel32(600, 960);
  EXPECT_NEAR(overBlack.r, 128, 1);
  EXPECT_EQ(overBlack.g, 0);
  EXPECT_NEAR(overWhite.r, 255, 2);
  EXPECT_NEAR(overWhite.g, 128, 1);
  EXPECT_NEAR(overWhite.b, 128, 1);
}

TEST(Transform, RotationAndScaleReachTheScreen) {
  Scene s;
  Image& image = s.AddImage("Turned", {-240, 300}, {210, 120}, kRed);
  image.object().SetLocalRotation(90);
  // The turn is about the centre (300, 1260): width and height swap to 120 x 210, which starts at
  // (300 - 60, 1260 - 105).
  EXPECT_EQ(FindRed(s.Draw()).bounds, (PixelRect{240, 1155, 120, 210}));

  image.object().SetLocalRotation(0);
  image.object().SetLocalScale({2, 0.5f, 1});
  // Twice the width and half the height about the same centre gives 420 x 60 from (300 - 210, 1260
  // - 30).
  EXPECT_EQ(FindRed(s.Draw()).bounds, (PixelRect{90, 1230, 420, 60}));

  image.object().SetLocalScale({0, 1, 1});  // a zero scale draws nothing, and nothing breaks
  EXPECT_EQ(FindRed(s.Draw()).count, 0);
}

TEST(RectMask, ClipsDescendantsToItsRectangle) {
  Scene s;
  SceneObject& view = s.Element("View", {0, 0}, {200, 100});
  view.Add<RectClip>();
  // An object without a size or a mask between the clip and the image: clipping must reach
  // descendants at any depth, not just direct children.
  SceneObject& content = s.Element("Content", {0, 0}, {0, 0}, &view);
  s.AddImage("Big", {50, 0}, {400, 400}, kRed, &content);
  EXPECT_EQ(FindRed(s.Draw()).bounds, (PixelRect{440, 910, 200, 100}));

  // Nested masks intersect.
  SceneObject& inner = s.Element("Inner", {100, 0}, {100, 400}, &view);
  inner.Add<RectClip>();
  s.AddImage("Green", {0, 0}, {400, 400}, kGreen, &inner);
  // Inner spans x 590 to 690 and the view 440 to 640, so 590 to 640 is shared; the view also
  // limits the height to 100.
  EXPECT_EQ(FindColor(s.Draw(), {0, 255, 0, 255}).bounds, (PixelRect{590, 910, 50, 100}));

  view.Get<RectClip>()->SetEnabled(false);
  // Red's own rectangle is back in full. Green still lies over it, but its own mask keeps it
  // within x 590 to 690, so red shows on both sides and its bounds are not cut.
  EXPECT_EQ(FindRed(s.Draw()).bounds, (PixelRect{390, 760, 400, 400}));
}

// A 2 x 2 texture: red at the bottom-left, green bottom-right, blue top-left,
// white top-right.
std::shared_ptr<Texture> Quadrants() {
  auto t = std::make_shared<Texture>(2, 2);
  // Point sampling keeps hard edges between the texels when they are enlarged, which the exact
  // colours and counts in the tests rely on.
  t->filterMode = FilterMode::Point;
  t->SetPixel(0, 0, kRed);
  t->SetPixel(1, 0, kGreen);
  t->SetPixel(0, 1, {0, 0, 1, 1});
  t->SetPixel(1, 1, Color::White());
  return t;
}

TEST(Textures, SpritesAndRawImagesKeepTheBottomLeftOrigin) {
  Scene s;
  auto texture = Quadrants();
  s.AddImage("Whole", {-300, 0}, {200, 200}, Color::White()).sprite = Sprite::Create(texture);
  Image& part = s.AddImage("Part", {0, 0}, {200, 200}, Color::White());
  // The rectangle is in texels and picks the single white one at (1, 1).
  part.sprite = Sprite::Create(texture, {{1, 1}, {1, 1}}, {0, 0});
  RawImage& raw = s.Element("Raw", {300, 0}, {200, 200}).Add<RawImage>();
  raw.texture = texture;
  // Unlike a sprite's rectangle, this one is in fractions of the texture: the right half of the
  // lower half, which is the green texel.
  raw.uvRect = {{0.5f, 0}, {0.5f, 0.5f}};
  Texture frame = s.Draw();
  // Whole: centre (240, 960), quadrant centres 50 px away.
  EXPECT_EQ(frame.GetPixel32(190, 910), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(290, 910), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(190, 1010), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(frame.GetPixel32(290, 1010), (Rgba8{255, 255, 255, 255}));
  // Whole contributes one quadrant of 100 x 100 and the one-texel image its entire 200 x 200; the
  // same sum holds for green below.
  EXPECT_EQ(FindColor(frame, {255, 255, 255, 255}).count, 100 * 100 + 200 * 200) << "the part sprite is all white";
  EXPECT_EQ(FindColor(frame, {0, 255, 0, 255}).count, 100 * 100 + 200 * 200) << "the raw image is all green";

  // Turned a quarter (counter-clockwise), the red corner moves to the bottom-right.
  s.engine.Find("Whole")->SetLocalRotation(90);
  frame = s.Draw();
  EXPECT_EQ(frame.GetPixel32(290, 910), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(290, 1010), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(190, 910), (Rgba8{0, 0, 255, 255}));
  // Mirrored, it swaps left and right.
  s.engine.Find("Whole")->SetLocalRotation(0);
  s.engine.Find("Whole")->SetLocalScale({-1, 1, 1});
  frame = s.Draw();
  EXPECT_EQ(frame.GetPixel32(290, 910), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(190, 1010), (Rgba8{255, 255, 255, 255}));

  // A changed texture is uploaded again.
  texture->Fill(kRed);
  // All three images share this texture, so each turns red without its sprite or reference being
  // set again.
  EXPECT_EQ(FindRed(s.Draw()).count, 3 * 200 * 200);
}

TEST(Textures, NativeSizeIsTheSpriteRectangle) {
  Scene s;
  auto texture = std::make_shared<Texture>(64, 32);
  Image& image = s.AddImage("I", {0, 0}, {10, 10}, kRed);
  image.sprite = Sprite::Create(texture, {{8, 0}, {40, 30}});
  image.ApplyNativeSize();
  EXPECT_EQ(image.object().size(), (Vec2{40, 30}));
  log::Capture logs;
  // From x 60 only 4 of the 64 columns are left, so the width of 10 is cut to 4 while the height
  // fits.
  EXPECT_EQ(Sprite::Create(texture, {{60, 0}, {10, 10}})->rect().size, (Vec2{4, 10}));
  EXPECT_TRUE(logs.Contains("clamped"));
}

TEST(Copies, DrawablesCopyWithTheirObject) {
  Scene s;
  Image& image = s.AddImage("Original", {-300, 0}, {100, 100}, kRed);
  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Horizontal;
  image.fillAmount = 0.5f;
  SceneObject& copy = s.engine.Copy(image.object(), s.canvas);
  // The copy has to move away from the original; drawn on the same spot, the two would count as
  // one.
  copy.SetAnchoredPosition({300, 0});
  Image* copied = copy.Get<Image>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, &image);
  EXPECT_EQ(copied->fillAmount, 0.5f);
  // Each of the two shows half its width, 50 x 100, so the fill method and type must have been
  // copied as well as the amount.
  EXPECT_EQ(FindRed(s.Draw()).count, 2 * 50 * 100);
}

TEST(Headless, DrawsOnlyWhenSomethingNeedsThePicture) {
  Scene s;
  s.engine.Step(1 / 60.0f);
  EXPECT_EQ(s.render.framesDrawn(), 0u);
  log::Capture logs;
  Texture none = s.render.CaptureScreen({{0, 0}, {4, 4}});
  // Before the first frame a capture gives opaque black and a log line instead of failing.
  EXPECT_EQ(none.GetPixel32(0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_TRUE(logs.Contains("no frame"));
  s.Draw();
  EXPECT_EQ(s.render.framesDrawn(), 1u);
}

// The game's way to take a photo: wait for the end of the frame, then read.
class Photographer : public Component {
 public:
  Rect area;
  Texture photo{50, 50, TextureFormat::RGB24};
  // Stays false if the routine never resumes or if the read fails, so the test need not guess from
  // an empty photo.
  bool taken = false;
  void BeforeFirstTick() override { StartRoutine(Take()); }
  Routine Take() {
    co_await EndOfFrame();
    auto* render = engine().Get<RenderSystem>();
    // The last two arguments are where the area's bottom-left corner lands in the photo, so the
    // copy starts at column 10 and row 0.
    taken = render->ReadPixels(area, photo, 10, 0);
  }
};

TEST(Capture, AnEndOfFrameRoutineReadsTheDrawnFrame) {
  Scene s;
  s.AddImage("Red", {0, 0}, {100, 100}, kRed);  // (490..590, 910..1010)
  auto& p = s.engine.CreateObject("Photographer").Add<Photographer>();
  p.area = {{480.7f, 900.2f}, {30.9f, 40}};  // truncated to (480, 900, 30, 40)
  s.engine.Step(1 / 60.0f);                  // no picture asked for: the waiter makes the frame draw
  ASSERT_TRUE(p.taken);
  // Screen x 480..509 lands at 10..39; red starts at screen 490 -> photo 20,
  // screen y 910 -> photo 10.
  EXPECT_EQ(FindRed(p.photo).bounds, (PixelRect{20, 10, 20, 30}));
  EXPECT_EQ(s.render.ReadPixel({495.5f, 915}), kRed);
  // Reading a pixel beyond the frame is allowed and gives the clear colour.
  EXPECT_EQ(s.render.ReadPixel({5000, 915}), Color::Clear());
}

TEST(Capture, RectanglesOutsideTheFrameReadWhatOverlaps) {
  Scene s({720, 1280});
  s.AddImage("Red", {0, 0}, {1080, 1920}, kRed);  // the whole screen
  Texture t = s.render.CaptureScreen({{700, -10}, {40, 30}});
  // The result has the requested width even though no frame exists yet and the area sticks out of
  // the screen.
  EXPECT_EQ(t.width(), 40);
  s.Draw();
  t = s.render.CaptureScreen({{700, -10}, {40, 30}});
  // Of x 700 to 740 and y -10 to 20, the screen holds 700 to 720 and 0 to 20. The overlap keeps
  // its place within the request, so it starts 10 rows up in the result.
  EXPECT_EQ(FindRed(t).bounds, (PixelRect{0, 10, 20, 20}));
  log::Capture logs;
  Texture far(4, 4);
  // With no overlap at all the read reports failure and logs why, in contrast to the partial
  // overlap above.
  EXPECT_FALSE(s.render.ReadPixels({{5000, 5000}, {4, 4}}, far));
  EXPECT_TRUE(logs.Contains("outside"));
}

}  // namespace
// 30 x 30: a 10-pixel border, red corners, green edges, blue middle.
std::shared_ptr<Texture> Bordered() {
  auto texture = std::make_shared<Texture>(30, 30);
  texture->filterMode = FilterMode::Point;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      // Counts in how many directions the texel lies in the border: 2 is a corner, 1 an edge, 0
      // the middle.
      const int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
      texture->SetPixel(x, y, edges == 2 ? kRed : edges == 1 ? kGreen : Color{0, 0, 1, 1});
    }
  return texture;
}
constexpr Rgba8 kGreen8{0, 255, 0, 255}, kBlue8{0, 0, 255, 255};

// Sliced images keep the sprite's border at its size and stretch the middle.
TEST(Textures, SlicedImagesKeepTheirBorders) {
  auto sprite = Sprite::Create(Bordered());
  sprite->border = {10, 10, 10, 10};
  // Expected counts follow from the border of 10. For 200 x 100 the corners take 4 x 100 pixels,
  // the top and bottom edges 180 x 10 each, the side edges 80 x 10 each, and the middle 180 x 80.
  struct Case {
    Vec2 size;
    bool centre;
    int red, green, blue;
  } cases[] = {
      {{200, 100}, true, 4 * 10 * 10, 2 * 180 * 10 + 2 * 80 * 10, 180 * 80},
      {{38, 100}, true, 4 * 10 * 10, 2 * 18 * 10 + 2 * 80 * 10, 18 * 80},
      {{200, 100}, false, 4 * 10 * 10, 2 * 180 * 10 + 2 * 80 * 10, 0},
      {{10, 10}, true, 10 * 10, 0, 0},  // smaller than the borders: they shrink together to 5 each
  };
  for (const Case& c : cases) {
    // A new scene for each case, so that the images of earlier cases are not counted.
    Scene s;
    Image& image = s.AddImage("Sliced", {0, 0}, c.size, Color::White());
    image.sprite = sprite;
    image.type = Image::Type::Sliced;
    image.fillCenter = c.centre;
    Texture frame = s.Draw();
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << (c.centre ? "" : " without the middle"));
    const int w = static_cast<int>(c.size.x), h = static_cast<int>(c.size.y);
    const Found red = FindRed(frame);
    EXPECT_EQ(red.bounds, (PixelRect{540 - w / 2, 960 - h / 2, w, h})) << "a corner in each corner";
    EXPECT_EQ(red.count, c.red);
    EXPECT_EQ(FindColor(frame, kGreen8).count, c.green);
    EXPECT_EQ(FindColor(frame, kBlue8).count, c.blue);
  }
  // Without a border a sliced image draws like a simple one.
  Scene s;
  Image& image = s.AddImage("Plain", {0, 0}, {60, 60}, Color::White());
  image.sprite = Sprite::Create(Bordered());
  image.type = Image::Type::Sliced;
  // Stretched evenly from 30 to 60, every texel becomes 2 x 2 pixels, so each corner grows to 20 x
  // 20 instead of staying at 10.
  EXPECT_EQ(FindRed(s.Draw()).count, 4 * 20 * 20);
}

// A sprite of part of a texture shows exactly its texels, none of the
// neighbours' (texture coordinates on texel edges are not left to rounding).
TEST(Textures, SpriteOfAPartShowsNoNeighbouringTexels) {
  Scene s;
  auto texture = Bordered();
  // At one texel per pixel, a sample that slips over the edge changes the counts: the middle is
  // surrounded by green and red, and the top part has red on both sides and blue below.
  s.AddImage("Middle", {0, 0}, {10, 10}, Color::White()).sprite = Sprite::Create(texture, {{10, 10}, {10, 10}});
  s.AddImage("Top", {0, 200}, {10, 10}, Color::White()).sprite = Sprite::Create(texture, {{10, 20}, {10, 10}});
  Texture frame = s.Draw();
  EXPECT_EQ(FindColor(frame, kBlue8).count, 100);
  EXPECT_EQ(FindColor(frame, kGreen8).count, 100);
  EXPECT_EQ(FindRed(frame).count, 0);
}

}  // namespace engine::test
