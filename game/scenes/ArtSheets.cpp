/*
 * Turns the game's art data into PNG pictures for two commands: a paged contact sheet of the
 * manifest's sprites, and mock-ups of the play, win, shop and collection screens. Both commands
 * parse options, load a LayoutData, set up a headless engine and pass scene builders to
 * RenderToFile. The builders place objects through a Composer, which turns reference-screen
 * positions into parent-local ones and takes pivots and native sizes from the manifest. The
 * mock-ups share one engine: hair templates are registered before the first scene, and the
 * finished haircut is captured as a texture before the win and collection screens that show it.
 */
#include "game/scenes/ArtSheets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/io/Assets.h"
#include "engine/io/HtmlColor.h"
#include "engine/io/Log.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Image.h"
#include "engine/render/RectMask2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Text.h"
#include "engine/runtime/Runtime.h"
#include "game/play/HairLayouts.h"
#include "game/scenes/LayoutData.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// Used as an anchor, this makes an anchored position count from the parent's lower-left corner,
// which is how reference-screen positions can be passed on unchanged with an origin of {0, 0}.
constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kCentre{0.5f, 0.5f};
// A sprite that does not load shows as this, so it cannot pass unnoticed.
constexpr Color kMissing{1, 0, 1, 1};

// Reads a size written as WxH: "1080x1920" gives {1080, 1920}. On failure `out` keeps its old
// value.
bool ParseScreen(std::string_view s, Vec2& out) {
  std::size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  auto [pw, ew] = std::from_chars(s.data(), s.data() + x, w);
  auto [ph, eh] = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  // Both numbers must use up their whole half of the text, so "1080x1920px", "1080 x1920" and
  // "1080x" fail; a number too large for int fails through the error code.
  if (ew != std::errc() || eh != std::errc() || pw != s.data() + x || ph != s.data() + s.size()) return false;
  // Both limits are inclusive: 256 and 8192 themselves are accepted.
  if (w < 256 || h < 256 || w > 8192 || h > 8192) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

// The options both commands share; the rest are their own.
struct Options {
  // A file name for the contact sheet, a directory for the mock-ups. Empty means not given; the
  // command then fills in its own default after parsing.
  std::string out;
  // Empty leaves the asset root as it already is.
  std::string assets;
  // Filled by the contact sheet's --screen alone; the mock-ups are drawn at kMockScreen.
  std::optional<Vec2> screen;
};

// Parses main()'s arguments after the command word; false after a usage line on stderr.
bool ParseOptions(int argc, char** argv, std::string_view command, std::string_view outFlag, bool takesScreen,
                  std::string_view usage, Options& o, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The command word is skipped wherever it stands as an argument of its own. A value equal to
    // it is still read, because a value is consumed together with its flag.
    if (arg == command) continue;
    if (arg == "--help" || arg == "-h") {
      // Help ends the parsing at once, so anything wrong after it goes unreported, while a bad
      // argument before it has already failed.
      help = true;
      return true;
    }
    bool hasValue = i + 1 < argc;
    // A flag that takes a value is bad when it comes last: the branches below all need hasValue,
    // so such a flag falls through to the final else, as an unknown one does.
    bool ok = hasValue;
    if (arg == outFlag && hasValue) {
      o.out = argv[++i];
    } else if (arg == "--assets" && hasValue) {
      o.assets = argv[++i];
    } else if (arg == "--screen" && takesScreen && hasValue) {
      Vec2 s;
      ok = ParseScreen(argv[++i], s);
      if (ok) o.screen = s;
    } else {
      ok = false;
    }
    if (!ok) {
      // `arg` still names the flag although `i` may have moved on to its value, so "--screen
      // 10x10" is reported as a bad '--screen'.
      std::cerr << command << ": bad or incomplete argument '" << arg << "'\n" << usage;
      return false;
    }
  }
  return true;
}

// Places sprites and labels under a parent, from the manifest and layout.json.
class Composer {
 public:
  // The RenderSystem must be installed before a Composer is made, since the pointer is
  // dereferenced here. The layout data is held by reference and has to outlive the Composer.
  Composer(engine::Engine& e, const LayoutData& data)
      : e_(e), data_(data), render_(*e.Get<engine::RenderSystem>()), textColor_(data.textColor()) {}

  const LayoutData& data() const { return data_; }
  Color textColor() const { return textColor_; }

  // Gives null, after a warning, for a name the manifest does not list. Image copes with null by
  // showing the kMissing colour, so one absent sprite does not stop the picture.
  std::shared_ptr<engine::Sprite> Sprite(std::string_view name) {
    std::string file = data_.SpriteFile(name);
    if (file.empty()) {
      engine::log::Warn("art sheets: no sprite " + std::string(name) + " in the manifest");
      return nullptr;
    }
    return render_.textures().LoadSprite(file);
  }

  // A zero-size object whose pivot is the origin of its children.
  SceneObject& Group(SceneObject& parent, std::string name, Vec2 at, Vec2 anchor = kCentre, float scale = 1) {
    SceneObject& g = e_.CreateObject(std::move(name), &parent);
    g.SetAnchors(anchor, anchor);
    // Without a size, all anchors of a child fall on the same point, so a child's anchored
    // position is its distance from `at` whichever anchor it uses.
    g.SetSizeDelta({0, 0});
    g.SetAnchoredPosition(at);
    g.SetLocalScale({scale, scale, 1});
    return g;
  }

  // An image of the named sprite with its pivot at `at`; native size unless `size` is given.
  SceneObject& Image(SceneObject& parent, std::string_view sprite, Vec2 at, Vec2 anchor = kCentre,
                     std::optional<Vec2> size = std::nullopt, std::string name = {}) {
    SceneObject& o = e_.CreateObject(name.empty() ? std::string(sprite) : std::move(name), &parent);
    o.SetAnchors(anchor, anchor);
    engine::Image& image = o.Add<engine::Image>();
    image.sprite = Sprite(sprite);
    const SpriteInfo* info = data_.Sprite(sprite);
    // A sprite the manifest does not know gets a centred pivot and, unless a size is given, a 64 x
    // 64 square, so that there is something to see.
    o.SetPivot(info ? info->pivot : kCentre);
    o.SetSizeDelta(size ? *size : info ? info->size : Vec2{64, 64});
    if (!image.sprite) image.color = kMissing;
    o.SetAnchoredPosition(at);
    // Slicing matters when the image is stretched or shrunk; at native size the plain sprite is
    // already right. Slice reads the loaded sprite, so it must not be reached without one.
    if (info && image.sprite && o.sizeDelta() != info->size) Slice(o, *info);
    return o;
  }

  // A stretched image keeps the borders the manifest names at their size
  // (the rounded ends of bars and tracks).
  void Slice(SceneObject& o, const SpriteInfo& info) {
    const auto [left, bottom, right, top] = info.slice;
    // No borders in the manifest: the image stays as it is and stretches as a whole.
    if (left + bottom + right + top <= 0) return;
    engine::Image& image = o.Require<engine::Image>();
    // The border goes on a new sprite over the same texture, rectangle and pivot. Setting it on
    // the one LoadSprite returned would change that sprite for any other image holding it.
    auto sliced = engine::Sprite::Create(image.sprite->texture(), image.sprite->rect(), image.sprite->pivot());
    sliced->border = {left, bottom, right, top};
    image.sprite = std::move(sliced);
    image.type = engine::Image::Type::Sliced;
  }

  // The element at `path` of `screen`, placed in a parent whose pivot sits at
  // `origin` on the reference screen and which is scaled by `parentScale`.
  SceneObject* Element(SceneObject& parent, std::string_view screen, std::string_view path, Vec2 origin,
                       float parentScale = 1, Vec2 anchor = kCentre, std::string_view sprite = {}) {
    auto el = data_.Element(screen, path);
    // A sprite passed in takes the place of the element's own, so an element without one is
    // accepted if the caller names it. The position has to come from the layout in either case.
    if (!el || !el->pos || (el->sprite.empty() && sprite.empty())) {
      engine::log::Warn("art sheets: no placed sprite at " + std::string(screen) + "/" + std::string(path));
      return nullptr;
    }
    std::string_view name = sprite.empty() ? std::string_view(el->sprite) : sprite;
    std::optional<Vec2> size;
    // Dividing by the parent's scale cancels it, so the element appears at its layout size: 100
    // wide under a parent scaled by 0.5 is set to 200 and shows as 100.
    if (el->size) size = *el->size / parentScale;
    if (!size) {
      // The native size needs the same correction. Left unset, Image would use it as it is and the
      // parent's scale would shrink or enlarge the sprite.
      if (const SpriteInfo* info = data_.Sprite(name)) size = info->size / parentScale;
    }
    // The same division puts the position into the parent's units: an element at x 600 under an
    // origin of 500 and a scale of 0.5 gets 200, which shows 100 to the right of the origin.
    SceneObject& o = Image(parent, name, (*el->pos - origin) / parentScale, anchor, size, std::string(path));
    // A negative x scale flips the picture about its pivot, so the placed point stays where it is.
    if (el->mirror) o.SetLocalScale({-1, 1, 1});
    o.SetLocalRotation(el->rotation);
    return &o;
  }

  // The element's text label (at its "text" point), or nothing when it has none.
  SceneObject* ElementText(SceneObject& parent, std::string_view screen, std::string_view path, const std::string& text,
                           Vec2 origin, Color color, float parentScale = 1, Vec2 anchor = kCentre) {
    auto el = data_.Element(screen, path);
    if (!el || !el->text) {
      engine::log::Warn("art sheets: no text point at " + std::string(screen) + "/" + std::string(path));
      return nullptr;
    }
    // Elements that give no text size get 44, in reference-screen units like the sizes in the
    // layout; the division by parentScale comes afterwards.
    float size = el->textSize > 0 ? el->textSize : 44;
    return &Label(parent, text, (*el->text - origin) / parentScale, size / parentScale, color, anchor);
  }

  // Makes a text box 20 font sizes wide and 1.6 high, so 600 x 48 for size 30, with wrapping off.
  // The object is returned so that callers can adjust it: the contact sheet moves the pivot to the
  // lower-left corner, so that left-aligned text begins at `at`.
  SceneObject& Label(SceneObject& parent, const std::string& text, Vec2 at, float fontSize, Color color,
                     Vec2 anchor = kCentre, bool bold = true,
                     engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    SceneObject& o = e_.CreateObject("Text", &parent);
    o.SetAnchors(anchor, anchor);
    o.SetSizeDelta({fontSize * 20, fontSize * 1.6f});
    o.SetAnchoredPosition(at);
    engine::Text& t = o.Add<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.wrap = false;
    t.alignment = alignment;
    return o;
  }

  // A raw image of `texture` centred on `at`.
  SceneObject& Raw(SceneObject& parent, const std::shared_ptr<engine::Texture>& texture, Vec2 at, Vec2 size,
                   Vec2 anchor = kCentre) {
    SceneObject& o = e_.CreateObject("Photo", &parent);
    o.SetAnchors(anchor, anchor);
    o.SetSizeDelta(size);
    o.SetAnchoredPosition(at);
    o.Add<engine::RawImage>().texture = texture;
    return o;
  }

  // A plain rectangle of `color` with its lower-left corner at `at`.
  SceneObject& Box(SceneObject& parent, Vec2 at, Vec2 size, Color color, Vec2 anchor = kBottomLeft) {
    SceneObject& o = e_.CreateObject("Box", &parent);
    o.SetAnchors(anchor, anchor);
    o.SetPivot({0, 0});
    o.SetSizeDelta(size);
    o.SetAnchoredPosition(at);
    o.Add<engine::Image>().color = color;
    return o;
  }

 private:
  engine::Engine& e_;
  const LayoutData& data_;
  engine::RenderSystem& render_;
  Color textColor_;
};

SceneObject& CreateCanvas(engine::Engine& e, engine::Canvas::Mode mode) {
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<engine::Canvas>().mode = mode;
  return canvas;
}

// Draws the scene the builder makes into a PNG file.
bool RenderToFile(engine::Engine& e, const std::function<void(engine::Engine&)>& build, const std::string& path) {
  // The order counts: the scene is loaded before the picture is requested, and the request comes
  // before the step that draws the frame. The pictures all go through scene 0, so `build` is
  // registered anew for each call.
  e.RegisterScene(0, build);
  e.LoadSceneNow(0);
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  return engine::runtime::WriteScreenshot(e, path);
}

// Sets the asset root and reads the art data; false after a line on stderr.
bool LoadArt(const Options& o, std::string_view command, LayoutData& data) {
  // The root has to be set before LoadBuilt, which reads the art data from under it.
  if (!o.assets.empty()) engine::assets::SetRoot(o.assets);
  data = LayoutData::LoadBuilt();
  // Both the layout and the manifest are required, whichever command is running.
  if (!data.hasLayout() || !data.hasManifest()) {
    std::cerr << command << ": the art data in " << engine::assets::Root() << "/art is missing or malformed\n";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Contact sheet

constexpr std::string_view kSheetUsage =
    "usage: snip-salon contact-sheet [--out FILE] [--screen WxH] [--assets DIR]\n"
    "Draws every sprite of art/manifest.json, grouped by folder, with its name,\n"
    "native size and pivot (the red mark), on pages of the logical screen size\n"
    "(default 1080x1920): FILE-1.png, FILE-2.png, ... (FILE default contact-sheet.png).\n"
    "Sprites larger than their cell are drawn scaled down to fit; the size label\n"
    "says so.\n";

constexpr float kMargin = 24;
// Cell pitch across. On the default 1080-wide page (1080 - 2 x 24) / 206 gives 5 columns, with 26
// units between neighbouring thumbnails.
constexpr float kCellW = 206;
constexpr float kThumb = 180;
// Cell pitch down. It has to hold the 180 thumbnail, the name line (184 to 214) and the size line
// (214 to 240) as BuildSheetPage places them, which leaves 12 before the next row.
constexpr float kCellH = 252;
// Holds the 52-high heading text and the 4-high rule below it, with 8 to spare before the
// thumbnails.
constexpr float kHeaderH = 64;
constexpr float kPageTitleH = 56;

// Name order that counts digit runs as numbers: clipper2 before clipper10.
bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // The digit runs are compared as text, not converted, so a run of any length works. Leading
      // zeros are dropped first, but the last digit stays, so that "0" is still a number.
      std::string_view na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
      // Without leading zeros the longer run is the larger number: "9" comes before "10". Runs of
      // equal length compare correctly as text.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has run out: the one with less left sorts first. "a01" and "a1" both end here with
  // nothing left and count as equal, so the stable sort keeps them in manifest order.
  return a.size() - i < b.size() - j;
}

// One entry of a planned page, made by PlanSheet and drawn by BuildSheetPage. The sprite pointer
// leads into the vector PlanSheet was given, so that vector must outlive the plan.
struct SheetItem {
  const SpriteInfo* sprite = nullptr;  // null: a folder heading
  std::string heading;
  Vec2 topLeft;  // from the page's top-left corner, y down
};

// Lays every sprite out in folder order, breaking pages where the next row does not fit.
std::vector<std::vector<SheetItem>> PlanSheet(const std::vector<SpriteInfo>& sprites, Vec2 page) {
  std::vector<const SpriteInfo*> order;
  for (const SpriteInfo& s : sprites) order.push_back(&s);
  // A name without a slash is its own folder, since substr then takes the whole name.
  auto folder = [](const SpriteInfo* s) { return s->name.substr(0, s->name.find('/')); };
  std::stable_sort(order.begin(), order.end(), [&](const SpriteInfo* a, const SpriteInfo* b) {
    std::string fa = folder(a), fb = folder(b);
    return fa != fb ? fa < fb : NaturalLess(a->name, b->name);
  });
  // The smallest width ParseScreen accepts, 256, still gives one column: (256 - 48) / 206 is just
  // over 1. The lower limit keeps the count usable for a narrower page.
  const int columns = std::max(1, static_cast<int>((page.x - 2 * kMargin) / kCellW));
  // There is a page from the start, so an empty sprite list still yields one page with just its
  // title.
  std::vector<std::vector<SheetItem>> pages(1);
  float y = kMargin + kPageTitleH;
  int column = 0;
  std::string current;
  for (const SpriteInfo* s : order) {
    std::string f = folder(s);
    bool newFolder = f != current;
    if (newFolder || column == columns) {
      // y is the top of the current row, so it moves down when that row holds something. With
      // column 0 nothing has been placed there yet.
      if (column > 0) y += kCellH;
      column = 0;
    }
    // A new folder asks for room for its heading and a first row together, so a heading is not
    // left alone at the foot of a page. On the default page one folder fits six rows: they start
    // at 144 and end at 1656, and a seventh would reach 1908, past the limit of 1896.
    float need = (newFolder ? kHeaderH : 0) + kCellH;
    if (y + need > page.y - kMargin) {
      pages.emplace_back();
      y = kMargin + kPageTitleH;
      // A folder split by the page break gets its heading repeated. A folder that starts here gets
      // its ordinary heading just below instead, so the two never both appear.
      if (!newFolder) {
        pages.back().push_back({nullptr, f + " (continued)", {kMargin, y}});
        y += kHeaderH;
      }
    }
    if (newFolder) {
      pages.back().push_back({nullptr, f, {kMargin, y}});
      y += kHeaderH;
      current = f;
    }
    pages.back().push_back({s, {}, {kMargin + column * kCellW, y}});
    ++column;
  }
  return pages;
}

// Shows the native size cut to whole units, and the scale if the sprite was shrunk: a 360 x 90
// sprite at 0.5 reads "360 x 90  (shown 50%)".
std::string SizeLabel(const SpriteInfo& s, float scale) {
  std::string label = std::to_string(static_cast<int>(s.size.x)) + " x " + std::to_string(static_cast<int>(s.size.y));
  if (scale < 1) label += "  (shown " + std::to_string(static_cast<int>(std::lround(scale * 100))) + "%)";
  return label;
}

void BuildSheetPage(engine::Engine& e, const LayoutData& data, const std::vector<SheetItem>& items, int page,
                    int pages) {
  Composer c(e, data);
  SceneObject& canvas = CreateCanvas(e, engine::Canvas::Mode::Overlay);
  const Vec2 screen = e.screenSize();
  const Color ink = c.textColor();
  // The plan counts y downwards from the top while the canvas counts upwards. This gives the
  // lower-left corner of a box of the given height: top 80 and height 180 on a 1920-high screen
  // give y 1660. The plan must therefore be made for this same screen size.
  auto fromTop = [&](Vec2 topLeft, float height) { return Vec2{topLeft.x, screen.y - topLeft.y - height}; };
  c.Label(canvas, "Snip Salon art - page " + std::to_string(page) + " of " + std::to_string(pages),
          fromTop({kMargin, kMargin}, 40), 30, ink, kBottomLeft, true, engine::TextAnchor::MiddleLeft)
      .SetPivot({0, 0});
  for (const SheetItem& item : items) {
    if (!item.sprite) {
      // The rule lies 52 to 56 below the heading's top, directly under the text box of kHeaderH -
      // 12.
      c.Box(canvas, fromTop(item.topLeft, 4) - Vec2{0, kHeaderH - 12}, {screen.x - 2 * kMargin, 4}, ink);
      c.Label(canvas, item.heading, fromTop(item.topLeft, kHeaderH - 12), 36, ink, kBottomLeft, true,
              engine::TextAnchor::MiddleLeft)
          .SetPivot({0, 0});
      continue;
    }
    const SpriteInfo& s = *item.sprite;
    // A mid-tone cell, so white and dark sprites both show their edges.
    const Vec2 box = fromTop(item.topLeft, kThumb);
    c.Box(canvas, box, {kThumb, kThumb}, Color::Bytes(196, 188, 206));
    // Fits the sprite into the thumbnail and never enlarges it. A 360 x 90 sprite gets min(1, 0.5,
    // 2) = 0.5, is drawn at 180 x 45 and sits 67.5 above the cell's lower edge.
    const float scale = std::min({1.0f, kThumb / s.size.x, kThumb / s.size.y});
    const Vec2 drawn = s.size * scale;
    const Vec2 corner = box + (Vec2{kThumb, kThumb} - drawn) * 0.5f;
    // Image places a sprite by its pivot, so the centred corner is converted to the pivot point. A
    // pivot of (0.5, 0) on a 180 x 45 drawing lies 90 right of the corner and level with it.
    const Vec2 pivot = corner + Vec2{drawn.x * s.pivot.x, drawn.y * s.pivot.y};
    c.Image(canvas, s.name, pivot, kBottomLeft, drawn);
    c.Box(canvas, pivot - Vec2{3, 3}, {6, 6}, Color::Bytes(230, 30, 40));
    // Without a slash, find returns npos and adding 1 wraps to 0, so the whole name is shown.
    const std::string base = s.name.substr(s.name.find('/') + 1);
    c.Label(canvas, base, fromTop(item.topLeft + Vec2{0, kThumb + 4}, 30), 22, ink, kBottomLeft, true,
            engine::TextAnchor::MiddleLeft)
        .SetPivot({0, 0});
    c.Label(canvas, SizeLabel(s, scale), fromTop(item.topLeft + Vec2{0, kThumb + 34}, 26), 17, ink, kBottomLeft, false,
            engine::TextAnchor::MiddleLeft)
        .SetPivot({0, 0});
  }
}

// FILE-n.png beside FILE.
std::string PagePath(const std::string& out, int page) {
  // "out/sheet.png" with page 2 gives "out/sheet-2.png". A name without an extension gets .png:
  // "sheet" becomes "sheet-1.png".
  fs::path p(out);
  std::string ext = p.has_extension() ? p.extension().string() : ".png";
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(page) + ext)).string();
}

// ---------------------------------------------------------------------------
// Mock-ups

constexpr std::string_view kMockupUsage =
    "usage: snip-salon mockups [--out-dir DIR] [--assets DIR]\n"
    "Composes the main screens at 1080x1920 from the art, where art/layout.json\n"
    "places it, into DIR (default: the working directory): mockup-play.png (a\n"
    "customer mid-cut with meter, level dots and HUD), mockup-win.png,\n"
    "mockup-shop.png and mockup-collection.png.\n";

// The mock-ups use layout positions unscaled, so the screen has to have the size those positions
// were laid out for.
constexpr Vec2 kMockScreen{1080, 1920};
constexpr std::string_view kMockHair = "Hair3";
constexpr std::string_view kMockMoustache = "Moustache2";
// The meter's reading in the mock-up, in layout units of the bar (835 is full).
constexpr float kMockMeter = 600;

// Handles to parts that later steps hide. They do not own the objects. Hair and moustache can be
// null, and the moustache is also null when the face could not be placed, so users check before
// going through them.
struct MockCustomer {
  SceneObject* group = nullptr;
  SceneObject* hair = nullptr;
  SceneObject* moustache = nullptr;
};

// The customer as the game assembles it: the head group at headCentre with
// Head, the hair layout, Body and Face, and Face's parts in the game's order.
MockCustomer BuildCustomer(engine::Engine& e, Composer& c, SceneObject& canvas) {
  const LayoutData& d = c.data();
  MockCustomer m;
  const Vec2 centre = d.Point("play", "customer/headCentre").value_or(Vec2{540, 1080});
  SceneObject& group = c.Group(canvas, "HeadGroup", centre, kBottomLeft);
  m.group = &group;
  c.Element(group, "play", "customer/Head", centre);
  m.hair = e.Instantiate(HairLayoutPath(kMockHair), &group);
  // The game's offset of a hair layout in the head group.
  if (m.hair) m.hair->SetAnchoredPosition({0, 1});
  c.Element(group, "play", "customer/Body", centre, 1, kCentre, "customer/body0_1");
  SceneObject* face = c.Element(group, "play", "customer/Face", centre);
  // The remaining parts are children of the face, so without it the customer ends here.
  if (!face) return m;
  // The dereference relies on the call above: a non-null face means that the layout has this entry
  // with a position. The parts below are anchored to the face's centre, so faceAt is the right
  // origin as long as the face's pivot is its centre.
  const Vec2 faceAt = d.Element("play", "customer/Face")->pos.value_or(centre);
  c.Element(*face, "play", "customer/Nose", faceAt);
  c.Element(*face, "play", "customer/Cloth", faceAt, 1, kCentre, "customer/cloth_man1");
  c.Element(*face, "play", "customer/EyeL", faceAt, 1, kCentre, "customer/eye2");
  c.Element(*face, "play", "customer/EyeR", faceAt, 1, kCentre, "customer/eye2");
  m.moustache = e.Instantiate(HairLayoutPath(kMockMoustache), face);
  if (m.moustache) {
    m.moustache->SetLocalScale({kMoustacheScale, kMoustacheScale, 1});
    m.moustache->SetAnchoredPosition(kMoustacheAnchor);
  }
  SceneObject& brows = c.Group(*face, "Eyebrows", {0, 0});
  c.Element(brows, "play", "customer/BrowL", faceAt, 1, kCentre, "customer/eyebrow2_4");
  c.Element(brows, "play", "customer/BrowR", faceAt, 1, kCentre, "customer/eyebrow2_4");
  SceneObject& lids = c.Group(*face, "Eyelids", {0, 0});
  c.Element(lids, "play", "customer/LidL", faceAt, 1, kCentre, "customer/eyelid1_4");
  c.Element(lids, "play", "customer/EyeShineL", faceAt);
  c.Element(lids, "play", "customer/LidR", faceAt, 1, kCentre, "customer/eyelid1_4");
  c.Element(lids, "play", "customer/EyeShineR", faceAt);
  c.Element(*face, "play", "customer/Mouth", faceAt, 1, kCentre, "customer/mouth1_4");
  return m;
}

void BuildMeter(Composer& c, SceneObject& canvas) {
  const LayoutData& d = c.data();
  auto root = d.Element("play", "meter/root");
  // Without a placed root there is no meter, and the rest of the screen is still built.
  if (!root || !root->pos) return;
  const Vec2 at = *root->pos;
  const float scale = root->scale;
  SceneObject& meter = c.Group(canvas, "Progress", at, kBottomLeft, scale);
  // The group already carries the meter's scale, so the same scale is passed on for Element to
  // divide out. The frame and icons thus keep their size and place on the reference screen.
  c.Element(meter, "play", "meter/frame", at, scale);
  SceneObject& icons = c.Group(meter, "Icons", {0, 0});
  c.Element(icons, "play", "meter/sadIcon", at, scale);
  c.Element(icons, "play", "meter/happyIcon", at, scale);
  auto bar = d.Element("play", "meter/bar");
  // The bar is placed by its local position, which is already in the meter's own units and needs
  // no division.
  if (!bar || !bar->localPos) return;
  const float holderScale = d.Number("play", "meter/bar/holderScale").value_or(1);
  SceneObject& holder = c.Group(meter, "BarHolder", *bar->localPos, kCentre, holderScale);
  const float height = d.Sprite(bar->sprite) ? d.Sprite(bar->sprite)->size.y : 140;
  // The width is the reading, not the sprite's native width, so Image slices a bordered bar and
  // keeps its ends. With a holder scale of 0.36, a reading of 600 spans 216 meter units.
  c.Image(holder, bar->sprite, {0, 0}, kCentre, Vec2{kMockMeter, height}, "Bar");
}

// `lit` is the index of the last lit dot, not a count: with 1, children 0 and 1 are lit.
void BuildLevelRow(Composer& c, SceneObject& canvas, int lit) {
  const LayoutData& d = c.data();
  const Vec2 at = d.Point("play", "levelRow/levelParents/pos").value_or(Vec2{735, 1690});
  SceneObject& row = c.Group(canvas, "LevelParents", at, kBottomLeft);
  for (std::size_t i = 0; i < d.Count("play", "levelRow/children"); ++i) {
    std::string path = "levelRow/children/" + std::to_string(i);
    auto el = d.Element("play", path);
    // A child without an alternate sprite has no lit look and keeps its own. The empty view passed
    // below tells Element to do just that.
    bool on = el && !el->alternate.empty() && static_cast<int>(i) <= lit;
    c.Element(row, "play", path, at, 1, kCentre, on ? std::string_view(el->alternate) : std::string_view());
  }
  c.Element(canvas, "play", "levelRow/label", {0, 0}, 1, kBottomLeft);
  c.ElementText(canvas, "play", "levelRow/label", "Level 3", {0, 0}, Color::White(), 1, kBottomLeft);
}

void BuildHud(Composer& c, SceneObject& canvas, bool settingsOpen) {
  c.Element(canvas, "hud", "btnShop", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "hud", "btnCollection", {0, 0}, 1, kBottomLeft);
  if (SceneObject* fill = c.Element(canvas, "hud", "btnCollection/loveFill", {0, 0}, 1, kBottomLeft)) {
    auto& image = fill->Require<engine::Image>();
    // Shows the lower or upper 60 percent of the picture instead of squeezing it, so the shape is
    // cut off at the fill level and not distorted.
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Vertical;
    image.fillAmount = 0.6f;
  }
  c.Element(canvas, "hud", "btnSettings", {0, 0}, 1, kBottomLeft);
  if (settingsOpen) {
    c.Element(canvas, "hud", "vibrationBtn", {0, 0}, 1, kBottomLeft);
    c.Element(canvas, "hud", "soundBtn", {0, 0}, 1, kBottomLeft);
  }
  c.Element(canvas, "hud", "goldPanel", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "hud", "goldPanel/coin", {0, 0}, 1, kBottomLeft);
  c.ElementText(canvas, "hud", "goldPanel", "250", {0, 0}, Color::White(), 1, kBottomLeft);
}

// The play screen's parts that the other mock-ups need to hide. BuildPlayScreen sets hud and
// clipper without a condition, so they are not null afterwards, unlike the customer's hair and
// moustache.
struct PlayScreen {
  MockCustomer customer;
  SceneObject* hud = nullptr;
  SceneObject* clipper = nullptr;
};

PlayScreen BuildPlayScreen(engine::Engine& e, Composer& c, SceneObject& canvas) {
  PlayScreen p;
  c.Element(canvas, "play", "background", {0, 0}, 1, kBottomLeft);
  p.customer = BuildCustomer(e, c, canvas);
  // Half the true hair cut: the look of a haircut under way.
  if (p.customer.hair && p.customer.hair->childCount() > 1) {
    // Child 1 of a hair layout holds the hair to cut, which is why more than one child is required
    // first. Dots higher than 120 in that group's own coordinates are hidden.
    SceneObject& cut = p.customer.hair->Child(1);
    for (std::size_t i = 0; i < cut.childCount(); ++i)
      if (cut.Child(i).anchoredPosition().y > 120) cut.Child(i).SetActive(false);
  }
  // One parent for the meter, level row, touchpad and buttons lets FinishHaircut hide them
  // together.
  SceneObject& hud = c.Group(canvas, "HUD", {0, 0}, kBottomLeft);
  p.hud = &hud;
  BuildMeter(c, hud);
  BuildLevelRow(c, hud, 1);
  c.Element(hud, "play", "touchpad", {0, 0}, 1, kBottomLeft);
  c.Element(hud, "play", "touchpad/dot", {0, 0}, 1, kBottomLeft);
  c.Element(hud, "play", "coin", {0, 0}, 1, kBottomLeft);
  BuildHud(c, hud, true);
  const Vec2 start = c.data().Point("play", "clipperStart").value_or(Vec2{216, 1536});
  // The clipper hangs on the canvas, not under the HUD, so it has to be hidden separately. The
  // shop mock-up relies on this: it hides the clipper and keeps the HUD.
  p.clipper = &c.Image(canvas, "clipper/clipper0", start, kBottomLeft);
  return p;
}

// The finished haircut as the win panel shows it: no HUD, no clipper, every true hair cut.
void FinishHaircut(PlayScreen& p) {
  p.hud->SetActive(false);
  p.clipper->SetActive(false);
  if (p.customer.hair && p.customer.hair->childCount() > 1) p.customer.hair->Child(1).SetActive(false);
  if (p.customer.moustache && p.customer.moustache->childCount() > 1) p.customer.moustache->Child(1).SetActive(false);
}

// Adds the panel over whatever the canvas already holds; the caller has built the finished haircut
// there first. The photo is passed in because it has to be captured from an earlier scene.
void BuildWinPanel(Composer& c, SceneObject& canvas, const std::shared_ptr<engine::Texture>& photo) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  c.Element(canvas, "winPanel", "mask", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "winPanel", "body", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "winPanel", "ribbon", {0, 0}, 1, kBottomLeft);
  if (auto ribbon = d.Element("winPanel", "ribbon"); ribbon && ribbon->text)
    AddOutlinedText(canvas, ribbon->suggested, ribbon->textSize, *ribbon->text, white, c.textColor(), 5, kBottomLeft);
  c.Element(canvas, "winPanel", "photoFrame", {0, 0}, 1, kBottomLeft);
  if (auto el = d.Element("winPanel", "photo"); el && el->pos)
    c.Raw(canvas, photo, *el->pos, el->size.value_or(Vec2{600, 600}), kBottomLeft);
  c.Element(canvas, "winPanel", "starCounter", {0, 0}, 1, kBottomLeft);
  c.ElementText(canvas, "winPanel", "starCounter", "8", {0, 0}, white, 1, kBottomLeft);
  c.Element(canvas, "winPanel", "heartTarget", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "winPanel", "skinIcon", {0, 0}, 1, kBottomLeft);
  if (auto icon = d.Element("winPanel", "skinIcon/icon"); icon && icon->pos)
    c.Image(canvas, "shop/icon5", *icon->pos, kBottomLeft, icon->size);
  for (const char* button : {"firstADSBtn", "nextLevelBtn"}) {
    c.Element(canvas, "winPanel", button, {0, 0}, 1, kBottomLeft);
    c.ElementText(canvas, "winPanel", button, d.String("winPanel", std::string(button) + "/suggested"), {0, 0}, white,
                  1, kBottomLeft);
  }
}

// The screen's clipped "viewport" element; `origin` gets its lower-left corner
// on the reference screen, so children are placed at (screen position - origin).
SceneObject* Viewport(Composer& c, SceneObject& canvas, std::string_view screenName, Vec2& origin) {
  auto view = c.data().Element(screenName, "viewport");
  if (!view || !view->pos || !view->size) return nullptr;
  // The layout gives the viewport's centre, so half the size leads to the corner: a centre at x
  // 540 with a width of 1000 starts at x 40.
  origin = *view->pos - *view->size * 0.5f;
  // The box itself is transparent and serves to clip its children through the mask. Its pivot and
  // the children's anchors are both at the lower left, which makes (position - origin) come out
  // right.
  SceneObject& box = c.Box(canvas, origin, *view->size, Color::Clear());
  box.Add<engine::RectMask2D>();
  return &box;
}

void BuildShop(Composer& c, SceneObject& canvas) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  c.Element(canvas, "shop", "panel", {0, 0}, 1, kBottomLeft);
  if (auto title = d.Element("shop", "title"); title && title->text)
    c.Label(canvas, title->suggested, *title->text, title->textSize, c.textColor(), kBottomLeft);
  c.Element(canvas, "shop", "close", {0, 0}, 1, kBottomLeft);
  // The common page is shown, so its tab is on.
  const std::string shown = "common";
  for (std::string tab : {"tabEpic", "tabCommon"}) {
    auto el = d.Element("shop", tab);
    if (!el) continue;
    bool on = tab == "tabCommon";
    // The tab that is on shows its alternate sprite; the empty view leaves the other with its own.
    c.Element(canvas, "shop", tab, {0, 0}, 1, kBottomLeft, on ? std::string_view(el->alternate) : std::string_view());
    c.Element(canvas, "shop", tab + "/icon", {0, 0}, 1, kBottomLeft);
    if (el->text) c.Label(canvas, el->suggested, *el->text, 40, on ? white : c.textColor(), kBottomLeft);
  }
  Vec2 origin;
  SceneObject* view = Viewport(c, canvas, "shop", origin);
  if (!view) return;
  const auto icon = d.Element("shop", "entryParts/icon");
  constexpr int kSelected = 0;
  for (std::size_t i = 0; i < d.Count("shop", "entries"); ++i) {
    const std::string path = "entries/" + std::to_string(i);
    // Entries of the other page are left out altogether, not placed and hidden.
    if (d.String("shop", path + "/page") != shown) continue;
    auto at = d.Point("shop", path + "/posWhenShown");
    if (!at) continue;
    // An entry that names no clipper stands for the one with its own index.
    const int clipper = static_cast<int>(d.Number("shop", path + "/clipper").value_or(static_cast<float>(i)));
    // The mock-up shows clippers 0 to 2 as owned; the rest get the shared locked icon.
    const bool unlocked = clipper < 3;
    SceneObject& entry = c.Group(*view, "Entry" + std::to_string(clipper), *at - origin, kBottomLeft);
    // Positions under entryParts are relative to the entry, whose group already stands at its
    // place, hence the origin {0, 0}.
    if (clipper == kSelected) c.Element(entry, "shop", "entryParts/highlight", {0, 0});
    c.Image(entry, d.String("shop", path + "/bg"), {0, 0});
    if (icon && icon->localPos)
      c.Image(entry, d.String("shop", unlocked ? path + "/icon" : "entryParts/icon/locked"), *icon->localPos, kCentre,
              icon->size);
    if (clipper == kSelected) c.Element(entry, "shop", "entryParts/check", {0, 0});
  }
  for (std::size_t i = 0; i < d.Count("shop", "pageDots"); ++i) {
    const std::string path = "pageDots/" + std::to_string(i);
    auto el = d.Element("shop", path);
    bool on = i == 1;  // the common page is the second
    c.Element(canvas, "shop", path, {0, 0}, 1, kBottomLeft,
              on && el ? std::string_view(el->alternate) : std::string_view());
  }
  c.Element(canvas, "shop", "buy", {0, 0}, 1, kBottomLeft);
  c.ElementText(canvas, "shop", "buy", d.String("shop", "buy/suggested"), {0, 0}, white, 1, kBottomLeft);
}

void BuildCollection(Composer& c, SceneObject& canvas, const std::shared_ptr<engine::Texture>& photo) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  c.Element(canvas, "collection", "bg", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "collection", "title", {0, 0}, 1, kBottomLeft);
  if (auto title = d.Element("collection", "title"); title && title->text)
    AddOutlinedText(canvas, title->suggested, title->textSize, *title->text, white, c.textColor(), 5, kBottomLeft);
  c.Element(canvas, "collection", "close", {0, 0}, 1, kBottomLeft);
  c.Element(canvas, "collection", "loveNum", {0, 0}, 1, kBottomLeft);
  c.ElementText(canvas, "collection", "loveNum", "42", {0, 0}, white, 1, kBottomLeft);

  Vec2 origin;
  SceneObject* view = Viewport(c, canvas, "collection", origin);
  if (!view) return;
  // From here on parts are children of the viewport box, so its corner is passed as the origin in
  // place of {0, 0}.
  c.Element(*view, "collection", "progress/track", origin, 1, kBottomLeft);
  // Love enough for three thresholds: the bar has reached the third node and passed entries 0 to 2.
  constexpr float kBar = 3 * 235;
  if (auto bar = d.Element("collection", "progress/bar"); bar && bar->pos)
    c.Image(*view, bar->sprite, *bar->pos - origin, kBottomLeft, Vec2{bar->size ? bar->size->x : 40, kBar});
  for (std::size_t i = 0; i < d.Count("collection", "progress/nodes"); ++i)
    c.Element(*view, "collection", "progress/nodes/" + std::to_string(i), origin, 1, kBottomLeft);

  // The number of names also decides how many entries are unlocked. It has to agree with the three
  // thresholds in kBar, or the bar and the entries would tell different stories.
  const std::vector<std::string> names = {"Amara", "Kenji", "Sofia"};
  Color lockedColor = engine::HtmlColorOrClear(d.String("collection", "entryParts/bg/lockedColor"));
  Color unlockColor = engine::HtmlColorOrClear(d.String("collection", "entryParts/bg/unLockColor"));
  const auto name = d.Element("collection", "entryParts/name");
  const auto plate = d.Element("collection", "entryParts/namePlate");
  for (std::size_t i = 0; i < d.Count("collection", "entries"); ++i) {
    auto at = d.Point("collection", "entries/" + std::to_string(i) + "/pos");
    if (!at) continue;
    const bool unlocked = i < names.size();
    SceneObject& entry = c.Group(*view, "Entry" + std::to_string(i), *at - origin, kBottomLeft);
    if (SceneObject* bg = c.Element(entry, "collection", "entryParts/bg", {0, 0}))
      bg->Require<engine::Image>().color = unlocked ? unlockColor : lockedColor;
    // The photo, locks, plate and name hang on the frame and are placed relative to it, so without
    // a frame the entry keeps just its background.
    SceneObject* frame = c.Element(entry, "collection", "entryParts/frame", {0, 0});
    if (!frame) continue;
    auto photoEl = d.Element("collection", "entryParts/photo");
    if (photoEl && photoEl->pos) {
      if (unlocked) {
        c.Raw(*frame, photo, *photoEl->pos, photoEl->size.value_or(Vec2{170, 170}), kCentre);
      } else {
        // A locked entry shows the layout's own photo sprite with the locks as its children. If
        // that sprite is not placed, holder is null and the loop ends before its first round.
        SceneObject* holder = c.Element(*frame, "collection", "entryParts/photo", {0, 0});
        for (std::size_t k = 0; holder && k < d.Count("collection", "entryParts/photoLocks"); ++k)
          c.Element(*holder, "collection", "entryParts/photoLocks/" + std::to_string(k), {0, 0});
      }
    }
    if (plate) c.Element(*frame, "collection", "entryParts/namePlate", {0, 0});
    // The name is written at the plate's position; the layout's name element supplies the text
    // size alone.
    if (unlocked && plate && plate->pos && name) c.Label(*frame, names[i], *plate->pos, name->textSize, c.textColor());
    if (!unlocked && plate && plate->pos) c.Image(*frame, "collection/name_lock", *plate->pos);
  }
}

}  // namespace

engine::SceneObject& AddOutlinedText(engine::SceneObject& parent, const std::string& text, float fontSize,
                                     engine::Vec2 centre, engine::Color fill, engine::Color outline, float outlineWidth,
                                     engine::Vec2 anchor) {
  // Taking the engine from the parent lets callers outside this namespace use the function without
  // a Composer.
  engine::Engine& e = parent.engine();
  SceneObject& root = e.CreateObject("Title", &parent);
  root.SetAnchors(anchor, anchor);
  root.SetSizeDelta({fontSize * 20, fontSize * 1.6f});
  root.SetAnchoredPosition(centre);
  // Seventeen copies of the text are drawn once, then kept as one picture.
  root.Add<engine::CachedLayer>();
  auto add = [&](Vec2 offset, Color color) {
    SceneObject& o = e.CreateObject("Text", &root);
    // Anchors stretched over the root with a zero size delta give the copy the root's own size, so
    // the copies differ by their offset and colour and line up exactly.
    o.SetAnchors({0, 0}, {1, 1});
    o.SetSizeDelta({0, 0});
    o.SetAnchoredPosition(offset);
    engine::Text& t = o.Add<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = true;
    t.wrap = false;
  };
  // Sixteen copies round a circle read as a solid stroke up to about 8 px.
  constexpr int kCopies = 16;
  for (int i = 0; i < kCopies; ++i) {
    // Steps of 22.5 degrees round the circle. With an outline width of 5, copy 0 is shifted by (5,
    // 0) and copy 4 by (0, 5).
    float a = 6.2831853f * static_cast<float>(i) / kCopies;
    add({outlineWidth * std::cos(a), outlineWidth * std::sin(a)}, outline);
  }
  // The fill is added last so that it lies over the outline copies.
  add({0, 0}, fill);
  return root;
}

int RunContactSheetCommand(int argc, char** argv) {
  Options o;
  bool help = false;
  // Exit codes for both commands: 2 for bad arguments, 1 for missing art or a picture that cannot
  // be written, 0 for success and for help.
  if (!ParseOptions(argc, argv, "contact-sheet", "--out", true, kSheetUsage, o, help)) return 2;
  if (help) {
    std::cout << kSheetUsage;
    return 0;
  }
  if (o.out.empty()) o.out = "contact-sheet.png";
  LayoutData data;
  if (!LoadArt(o, "contact-sheet", data)) return 1;
  const Vec2 screen = o.screen.value_or(Vec2{1080, 1920});
  // Planned with the size the engine is given below; BuildSheetPage measures from the top of that
  // same screen.
  auto pages = PlanSheet(data.Sprites(), screen);
  engine::Engine e(engine::EngineConfig{.screenSize = screen, .headless = true});
  // Has to come before the RenderSystem is fetched, here and inside Composer.
  engine::runtime::InstallStandardSystems(e);
  e.Get<engine::RenderSystem>()->clearColor = Color::Bytes(255, 247, 238);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::string path = PagePath(o.out, n);
    // The lambda refers to locals of this round. That holds because RenderToFile loads the scene
    // before it returns and the next round registers its own builder.
    bool ok = RenderToFile(
        e, [&](engine::Engine& en) { BuildSheetPage(en, data, pages[i], n, static_cast<int>(pages.size())); }, path);
    // The first failure ends the run; pages already written stay on disk.
    if (!ok) {
      std::cerr << "contact-sheet: cannot write " << path << '\n';
      return 1;
    }
    std::cout << path << '\n';
  }
  return 0;
}

int RunMockupsCommand(int argc, char** argv) {
  Options o;
  bool help = false;
  if (!ParseOptions(argc, argv, "mockups", "--out-dir", false, kMockupUsage, o, help)) return 2;
  if (help) {
    std::cout << kMockupUsage;
    return 0;
  }
  if (o.out.empty()) o.out = ".";
  LayoutData data;
  if (!LoadArt(o, "mockups", data)) return 1;
  std::error_code ec;
  // The error code form does not throw. The result is not looked at, because a directory that
  // could not be made shows up as a failed write of the first picture.
  fs::create_directories(o.out, ec);

  engine::Engine e(engine::EngineConfig{.screenSize = kMockScreen, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  auto* render = e.Get<engine::RenderSystem>();
  // Hair to keep in a hair colour, hair to cut light, as in the hair pictures.
  const Color falseHair = engine::HtmlColorOrClear("#B5300E");
  const Color trueHair = Color::Bytes(236, 232, 240);
  // Comes before any scene is built, since BuildCustomer instantiates hair layouts by path. The
  // callback holds the two colours by reference; they live until this function returns.
  RegisterHairLayoutTemplates(e, [&](SceneObject& dot, Hair kind) {
    dot.Require<engine::Image>().color = kind == Hair::True ? trueHair : falseHair;
  });

  // Draws one picture and reports it: the path on stdout if it worked, a message on stderr and
  // false if not.
  auto write = [&](const char* name, const std::function<void(engine::Engine&)>& build) {
    std::string path = (fs::path(o.out) / name).string();
    if (!RenderToFile(e, build, path)) {
      std::cerr << "mockups: cannot write " << path << '\n';
      return false;
    }
    std::cout << path << '\n';
    return true;
  };

  bool ok = write("mockup-play.png", [&](engine::Engine& en) {
    Composer c(en, data);
    BuildPlayScreen(en, c, CreateCanvas(en, engine::Canvas::Mode::Camera));
  });

  // The photo the win panel and the collection show: the finished haircut.
  e.RegisterScene(0, [&](engine::Engine& en) {
    Composer c(en, data);
    PlayScreen p = BuildPlayScreen(en, c, CreateCanvas(en, engine::Canvas::Mode::Camera));
    FinishHaircut(p);
  });
  // The same steps as RenderToFile, but the frame is kept in memory. This runs even if the first
  // picture failed to write.
  e.LoadSceneNow(0);
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  // Must follow the step that draws the frame and precede the next scene, while the finished
  // haircut is still what was drawn. The win panel and the collection then share the one texture.
  auto photo = std::make_shared<engine::Texture>(
      render->CaptureScreen(data.Rectangle("play", "photoRect").value_or(engine::Rect{{162, 730}, {756, 756}})));

  // Once a picture has failed, `ok` stays false and the remaining ones are skipped without being
  // built.
  ok = ok && write("mockup-win.png", [&](engine::Engine& en) {
         Composer c(en, data);
         SceneObject& canvas = CreateCanvas(en, engine::Canvas::Mode::Camera);
         PlayScreen p = BuildPlayScreen(en, c, canvas);
         // Applied before the panel is added, so the customer behind the panel matches the one in
         // the photo.
         FinishHaircut(p);
         BuildWinPanel(c, canvas, photo);
       });
  ok = ok && write("mockup-shop.png", [&](engine::Engine& en) {
         Composer c(en, data);
         SceneObject& canvas = CreateCanvas(en, engine::Canvas::Mode::Camera);
         PlayScreen p = BuildPlayScreen(en, c, canvas);
         p.clipper->SetActive(false);
         BuildShop(c, canvas);
       });
  ok = ok && write("mockup-collection.png", [&](engine::Engine& en) {
         Composer c(en, data);
         BuildCollection(c, CreateCanvas(en, engine::Canvas::Mode::Camera), photo);
       });
  return ok ? 0 : 1;
}

}  // namespace game
