/*
 * Draws every sprite of the art folder as labelled thumbnails on numbered image pages. PlanSheet
 * first sorts the sprites and fixes the place of each heading and cell, so the page total is known
 * before the first title is drawn. BuildSheetPage then turns one planned page into canvas objects,
 * and RenderToFile writes it out, page after page, on one shared engine. Plans measure y downwards
 * from the page's top, while the canvas measures it upwards, so each position is flipped on
 * drawing.
 */
#include "game/commands/ContactSheetCommand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/commands/SheetOptions.h"
#include "game/scenes/Composer.h"
#include "game/scenes/LayoutData.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using sheets::LoadArt;
using sheets::RenderToFile;

constexpr float kMargin = 24;
constexpr float kCellW = 206;
constexpr float kThumb = 180;
// Holds the 180 thumbnail, the name from 184 to 214 and the size from 214 to 240, which leaves 12
// before the next row.
constexpr float kCellH = 252;
constexpr float kHeaderH = 64;
constexpr float kPageTitleH = 56;

// Name order that counts digit runs as numbers: clipper2 before clipper10.
bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // The casts matter: isdigit is undefined for negative char values.
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string_view na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
      // With leading zeros gone, the longer run is the larger number, so nothing is parsed and no
      // run can overflow: "2" sorts before "10" because 1 < 2.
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
  // One name is used up, so the shorter remainder goes first. "a01" and "a1" tie here, and the
  // stable sort keeps their given order.
  return a.size() - i < b.size() - j;
}

struct SheetItem {
  // Points into the vector given to PlanSheet, which must outlive the plan.
  const SpriteInfo* sprite = nullptr;  // null: a folder heading
  std::string heading;
  Vec2 topLeft;  // from the page's top-left corner, y down
};

// Lays every sprite out in folder order, breaking pages where the next row does not fit.
std::vector<std::vector<SheetItem>> PlanSheet(const std::vector<SpriteInfo>& sprites, Vec2 page) {
  std::vector<const SpriteInfo*> order;
  for (const SpriteInfo& s : sprites) order.push_back(&s);
  // A name without a slash counts as its own folder, since find gives npos and substr then takes
  // it whole.
  auto folder = [](const SpriteInfo* s) { return s->name.substr(0, s->name.find('/')); };
  std::stable_sort(order.begin(), order.end(), [&](const SpriteInfo* a, const SpriteInfo* b) {
    std::string fa = folder(a), fb = folder(b);
    return fa != fb ? fa < fb : NaturalLess(a->name, b->name);
  });
  // A page 1080 wide gives (1080 - 48) / 206, so 5 columns; a very narrow one still gets 1.
  const int columns = std::max(1, static_cast<int>((page.x - 2 * kMargin) / kCellW));
  // Starts with one page, so an empty sprite list still yields a sheet with just its title.
  std::vector<std::vector<SheetItem>> pages(1);
  float y = kMargin + kPageTitleH;
  int column = 0;
  std::string current;
  for (const SpriteInfo* s : order) {
    std::string f = folder(s);
    bool newFolder = f != current;
    if (newFolder || column == columns) {
      // Column is 0 only before the first sprite; later a row has been started and must be stepped
      // over, even if partly filled.
      if (column > 0) y += kCellH;
      column = 0;
    }
    // A new folder needs 64 + 252 = 316, which keeps its heading on the same page as its first
    // row.
    float need = (newFolder ? kHeaderH : 0) + kCellH;
    if (y + need > page.y - kMargin) {
      pages.emplace_back();
      y = kMargin + kPageTitleH;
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
  // Gives the bottom-left corner of a box whose top is known: on a page 1920 high, top 80 and
  // height 180 give y = 1660.
  auto fromTop = [&](Vec2 topLeft, float height) { return Vec2{topLeft.x, screen.y - topLeft.y - height}; };
  c.Label(canvas, "Snip Salon art - page " + std::to_string(page) + " of " + std::to_string(pages),
          fromTop({kMargin, kMargin}, 40), 30, ink, kBottomLeft, true, engine::TextAnchor::MiddleLeft)
      .SetPivot({0, 0});
  for (const SheetItem& item : items) {
    if (!item.sprite) {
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
    // Capped at 1 so small sprites are not enlarged. A 360 x 90 sprite gets 0.5 and is drawn 180 x
    // 45, centred in its cell.
    const float scale = std::min({1.0f, kThumb / s.size.x, kThumb / s.size.y});
    const Vec2 drawn = s.size * scale;
    const Vec2 corner = box + (Vec2{kThumb, kThumb} - drawn) * 0.5f;
    const Vec2 pivot = corner + Vec2{drawn.x * s.pivot.x, drawn.y * s.pivot.y};
    c.Image(canvas, s.name, pivot, kBottomLeft, drawn);
    c.Box(canvas, pivot - Vec2{3, 3}, {6, 6}, Color::Bytes(230, 30, 40));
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
  // "out/sheet.png" with page 3 becomes "out/sheet-3.png"; a name without an extension gets
  // ".png".
  fs::path p(out);
  std::string ext = p.has_extension() ? p.extension().string() : ".png";
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(page) + ext)).string();
}

}  // namespace

int RunContactSheetCommand(const ContactSheetOptions& o) {
  LayoutData data;
  if (!LoadArt(o.assets, "contact-sheet", data)) return 1;
  // The plan and the engine must share this size, because BuildSheetPage flips y by the engine's
  // screen height.
  const Vec2 screen = o.screen;
  auto pages = PlanSheet(data.Sprites(), screen);
  engine::Engine e(engine::EngineConfig{.screenSize = screen, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  e.Get<engine::RenderSystem>()->clearColor = Color::Bytes(255, 247, 238);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::string path = PagePath(o.out, n);
    bool ok = RenderToFile(
        e, [&](engine::Engine& en) { BuildSheetPage(en, data, pages[i], n, static_cast<int>(pages.size())); }, path);
    // Stops at the first failed page; pages written before it stay on disk.
    if (!ok) {
      std::cerr << "contact-sheet: cannot write " << path << '\n';
      return 1;
    }
    std::cout << path << '\n';
  }
  return 0;
}

}  // namespace game
