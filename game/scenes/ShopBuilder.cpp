/*
 * Turns the layout's shop screen into scene objects, then into a working shop. BuildShop places
 * the objects and returns them in ShopParts, null where there was nothing to place;
 * AddShopComponents takes that same struct and adds the manager, the entries' ShopToggles and the
 * listeners. Both go by index: entry k is clipper k, page 0 is the epic page and page 1 the common
 * one. PageLook serves both, once for the first look and then on page changes while scrolling.
 */
#include "game/scenes/ShopBuilder.h"

#include <memory>

#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RectClip.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/ui/ShopToggle.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// A button the size of the element's sprite at the element's place; the
// element's image and label become its children.
SceneObject* ButtonGroup(Composer& c, SceneObject& parent, const char* path, std::string_view sprite = {}) {
  auto el = c.data().Element("shop", path);
  if (!el || !el->pos) {
    engine::log::Warn(std::string("layout: no placed sprite at shop/") + path);
    return nullptr;
  }
  const SpriteInfo* info = c.data().Sprite(sprite.empty() ? std::string_view(el->sprite) : sprite);
  SceneObject& button = c.Group(parent, path, *el->pos, kBottomLeft);
  button.SetAnchoredSize(info ? info->size : Vec2{200, 100});
  if (info) button.SetPivot(info->pivot);
  button.Add<engine::Button>();
  return &button;
}

// What shows which page the view is on: the tabs' sprites and label colours
// and the page dots, for the epic page (index 0) and the common page (1).
struct PageLook {
  // tab, dot and label are indexed by state, 0 off and 1 on; tabs, dots and labels by page, so
  // Show pairs tabs[i] with tab[on].
  std::shared_ptr<engine::Sprite> tab[2], dot[2];  // off, on
  engine::Ref<engine::Image> tabs[2], dots[2];
  engine::Ref<engine::Text> labels[2];
  Color label[2];  // off, on

  PageLook(Composer& c, const ShopParts& p) {
    const LayoutData& d = c.data();
    // Both tabs share the epic tab's two sprites and both dots share dot 0's: the element's sprite
    // is the off state, its alternate the on state.
    if (auto el = d.Element("shop", "tabEpic")) tab[0] = c.Sprite(el->sprite), tab[1] = c.Sprite(el->alternate);
    if (auto el = d.Element("shop", "pageDots/0")) dot[0] = c.Sprite(el->sprite), dot[1] = c.Sprite(el->alternate);
    label[0] = c.textColor();
    label[1] = Color::White();
    SceneObject* tabObjects[2] = {p.tabEpic, p.tabCommon};
    for (int i = 0; i < 2; ++i) {
      // Relies on the order in which BuildShop fills a tab: picture, icon, label. Another child
      // put before the label there would make this pick the wrong object.
      if (SceneObject* t = tabObjects[i]; t && t->childCount() > 0) {
        tabs[i] = t->Child(0).Get<engine::Image>();
        if (t->childCount() > 2) labels[i] = t->Child(2).Get<engine::Text>();
      }
      if (static_cast<std::size_t>(i) < p.pageDots.size() && p.pageDots[i])
        dots[i] = p.pageDots[i]->Get<engine::Image>();
    }
  }
  void Show(int page) const {
    for (int i = 0; i < 2; ++i) {
      const int on = i == page ? 1 : 0;
      if (tabs[i] && tab[on]) tabs[i]->sprite = tab[on];
      if (labels[i]) labels[i]->color = label[on];
      if (dots[i] && dot[on]) dots[i]->sprite = dot[on];
    }
  }
};

}  // namespace

ShopParts BuildShop(Composer& c, SceneObject& canvas, const ShopLook& look) {
  const LayoutData& d = c.data();
  ShopParts p;
  SceneObject& root = c.Panel(canvas, "Shop");
  p.root = &root;
  auto& group = root.Add<engine::ToggleGroup>();
  p.panel = c.Element(root, "shop", "panel", {0, 0}, 1, kBottomLeft);
  if (auto title = d.Element("shop", "title"); title && title->text)
    p.title = PassPresses(&c.Label(root, title->suggested, *title->text, title->textSize, c.textColor(), kBottomLeft));
  for (const char* tab : {"tabEpic", "tabCommon"}) {
    auto el = d.Element("shop", tab);
    SceneObject* t = ButtonGroup(c, root, tab);
    (std::string_view(tab) == "tabEpic" ? p.tabEpic : p.tabCommon) = t;
    // ButtonGroup has already warned about a tab it could not place; its pointer stays null, which
    // later makes AddShopComponents refuse the whole shop.
    if (!t || !el) continue;
    c.Element(*t, "shop", tab, *el->pos, 1, kCentre);
    c.Element(*t, "shop", std::string(tab) + "/icon", *el->pos, 1, kCentre);
    if (el->text) PassPresses(&c.Label(*t, el->suggested, *el->text - *el->pos, 40, c.textColor(), kCentre));
  }

  Vec2 origin;
  const auto viewport = d.Element("shop", "viewport");
  if (viewport && viewport->pos && viewport->size) {
    // Nothing drawn of its own: the shop's fades would make a clear box opaque.
    origin = *viewport->pos - *viewport->size * 0.5f;
    // The layout gives the viewport's centre, and origin is its lower left corner, to match the
    // zero pivot: centre (540, 900) with size (1000, 800) gives (40, 500).
    SceneObject& view = c.Group(root, "Scroll", origin, kBottomLeft);
    view.SetPivot({0, 0});
    view.SetAnchoredSize(*viewport->size);
    view.Add<engine::RectClip>();
    p.viewport = &view;
    auto& scroll = view.Add<engine::ScrollView>();
    scroll.vertical = false;
    const Vec2 size = d.Point("shop", "viewport/content").value_or(*viewport->size * Vec2{2, 1});
    SceneObject& content = c.Group(view, "LayoutOne", {0, 0}, kBottomLeft);
    content.SetPivot({0, 0});
    content.SetAnchoredSize(size);
    scroll.content = &content;
    p.content = &content;

    // Entry k is child k, whatever the layout's order.
    const std::size_t count = d.Count("shop", "entries");
    // Maps a clipper to its index in the layout; count, which no index reaches, marks a clipper
    // without an entry. Three entries for clippers 2, 0 and 1 give {1, 2, 0}.
    std::vector<std::size_t> byClipper(count, count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto k = static_cast<std::size_t>(
          d.Number("shop", "entries/" + std::to_string(i) + "/clipper").value_or(static_cast<float>(i)));
      // When two entries name the same clipper the later one wins; a number of count or more is
      // dropped.
      if (k < count) byClipper[k] = i;
    }
    const auto icon = d.Element("shop", "entryParts/icon");
    const auto check = d.Element("shop", "entryParts/check");
    // Cells are drawn larger than their icon's fixed layout size by scaling the
    // whole cell, so an unlocked icon lands at the same size as the locked one.
    const float cellScale = d.Number("shop", "entryParts/scale").value_or(1);
    for (std::size_t k = 0; k < count; ++k) {
      // For a clipper without an entry, k merely completes the path: the test below rejects it
      // whatever was read.
      const std::string path = "entries/" + std::to_string(byClipper[k] < count ? byClipper[k] : k);
      const auto x = d.Number("shop", path + "/contentX");
      const auto shown = d.Point("shop", path + "/posWhenShown");
      if (byClipper[k] == count || !x || !shown) {
        engine::log::Warn("layout: no shop entry for clipper " + std::to_string(k));
        // The null holds the place, so that entries[k] goes on meaning clipper k for those that
        // follow.
        p.entries.push_back(nullptr);
        continue;
      }
      const bool unlocked = static_cast<int>(k) < look.unlockedBelow;
      // contentX is used as it stands, while y is a canvas height and has to lose the viewport's
      // lower edge: 900 with an origin at 500 gives 400.
      SceneObject& entry = c.Image(content, d.String("shop", path + "/bg"), {*x, shown->y - origin.y}, kBottomLeft,
                                   std::nullopt, "Entry" + std::to_string(k));
      entry.SetLocalScale({cellScale, cellScale, 1});
      const Vec2 iconAt = icon && icon->localPos ? *icon->localPos : Vec2{0, 0};
      // A locked clipper shows as its own dark shape (the padlock when it has none).
      std::string locked = d.String("shop", path + "/locked");
      if (locked.empty() || !d.Sprite(locked)) locked = d.String("shop", "entryParts/icon/locked");
      c.Image(entry, unlocked ? d.String("shop", path + "/icon") : locked, iconAt, kCentre,
              icon ? icon->size : std::nullopt, "Icon")
          .Require<engine::Image>()
          .pointerTarget = false;
      SceneObject* highlight = c.Element(entry, "shop", "entryParts/highlight", {0, 0});
      SceneObject* mark = check ? c.Element(entry, "shop", "entryParts/check", {0, 0}) : nullptr;
      auto& toggle = entry.Add<engine::Toggle>();
      toggle.SetGroup(&group);
      if (highlight) {
        highlight->Require<engine::Image>().pointerTarget = false;
        toggle.graphic = highlight->Get<engine::Image>();
      }
      if (mark) {
        // The highlight takes the toggle's graphic, so the check mark follows the toggle through a
        // listener of its own instead.
        engine::Ref<engine::Image> image(mark->Get<engine::Image>());
        image->pointerTarget = false;
        toggle.onValueChanged.AddListener([image](bool on) {
          if (image) image->SetEnabled(on);
        });
      }
      const bool on = static_cast<int>(k) == look.selected;
      // No listener runs for this first state, so the mark and the highlight are set by hand
      // below. A selected value that matches no entry leaves them all off.
      toggle.SetIsOnWithoutNotify(on);
      if (mark) mark->Require<engine::Image>().SetEnabled(on);
      if (highlight) highlight->Require<engine::Image>().SetEnabled(on);
      p.entries.push_back(&entry);
    }
    scroll.SetHorizontalNormalizedPosition(look.page == "common" ? 1.0f : 0.0f);
  }

  for (std::size_t i = 0; i < d.Count("shop", "pageDots"); ++i) {
    SceneObject* dot = c.Element(root, "shop", "pageDots/" + std::to_string(i), {0, 0}, 1, kBottomLeft);
    if (dot) dot->Require<engine::Image>().pointerTarget = false;
    p.pageDots.push_back(dot);
  }

  if (SceneObject* buy = ButtonGroup(c, root, "buy")) {
    p.buy = buy;
    // ButtonGroup returns a button only when this element has a position, so it is read here
    // without a test.
    const Vec2 at = *d.Element("shop", "buy")->pos;
    p.buyImage = c.Element(*buy, "shop", "buy", at, 1, kCentre);
    // Black, as the buy button's state shows it while a clipper is locked.
    p.buyText = PassPresses(
        c.ElementText(*buy, "shop", "buy", d.String("shop", "buy/suggested"), at, Color::Black(), 1, kCentre));
    if (p.buyImage) p.buyImage->Require<engine::Image>().pointerTarget = false;
  }
  p.close = c.Element(root, "shop", "close", {0, 0}, 1, kBottomLeft);
  if (p.close) p.close->Add<engine::Button>().pressTint = true;

  // Made after everything else so that it lies over the close button too. Its pointerTarget is
  // left alone, unlike the pictures above, because it is there to take presses.
  p.mask = c.Element(root, "shop", "mask", {0, 0}, 1, kBottomLeft);
  if (p.mask) {
    p.mask->SetName("Mask");
    p.mask->Require<engine::Image>().color = Color::Clear();
    p.mask->SetActive(false);
  }
  PageLook(c, p).Show(look.page == "common" ? 1 : 0);
  return p;
}

// Tests the parts before the first Add, so a refused shop stays as BuildShop left it. The panel,
// title, page dots, buy picture and label, and single entries may be null.
ShopPanelManager* AddShopComponents(Composer& c, const ShopParts& p, const std::vector<SceneObject*>& clippers) {
  if (!p.root || !p.viewport || !p.content || !p.buy || !p.close || !p.mask || !p.tabEpic || !p.tabCommon) {
    engine::log::Warn("layout: the shop lacks a part; it does not work");
    return nullptr;
  }
  const LayoutData& d = c.data();
  auto& shop = p.viewport->Add<ShopPanelManager>();
  shop.scrollRect = p.viewport->Get<engine::ScrollView>();
  shop.buyBtn = p.buy->Get<engine::Button>();
  shop.closeBtn = p.close->Get<engine::Button>();
  shop.layoutOne = p.content;
  shop.tg = p.root->Get<engine::ToggleGroup>();
  shop.mask = p.mask;
  for (std::size_t k = 0; k < p.entries.size(); ++k) {
    if (!p.entries[k]) continue;
    auto& entry = p.entries[k]->Add<ShopToggle>();
    // Searches the layout again for clipper k's entry, the last match winning as in BuildShop. The
    // icon taken is the unlocked one, even where the entry shows its locked shape.
    for (std::size_t i = 0; i < d.Count("shop", "entries"); ++i) {
      const std::string path = "entries/" + std::to_string(i);
      if (d.Number("shop", path + "/clipper").value_or(static_cast<float>(i)) == static_cast<float>(k))
        entry.mouseIcon = c.Sprite(d.String("shop", path + "/icon"));
    }
    if (k < clippers.size()) entry.mouse = clippers[k];
  }
  engine::Ref<ShopPanelManager> ref(shop);
  p.tabEpic->Require<engine::Button>().onClick.AddListener([ref] {
    if (ref) ref->ChangeToEpicShop();
  });
  p.tabCommon->Require<engine::Button>().onClick.AddListener([ref] {
    if (ref) ref->ChangeToCommonShop();
  });
  // The tabs and dots show the page the view is nearer to.
  auto looks = std::make_shared<PageLook>(c, p);
  // Shared, because the value must outlive this function and change inside a lambda whose own
  // captures are const. It starts at -1, which is no page, so the first scroll event sets the
  // look.
  auto page = std::make_shared<int>(-1);
  shop.scrollRect->onValueChanged.AddListener([looks, page](Vec2 at) {
    // Exactly halfway still counts as the epic page: 0.5 gives 0, 0.51 gives 1.
    const int now = at.x > 0.5f ? 1 : 0;
    if (now == *page) return;
    *page = now;
    looks->Show(now);
  });
  return &shop;
}

}  // namespace game
