/*
 * Turns manifest names and layout paths into placed objects. Element and ElementText look a path
 * up, convert its reference-screen position and size into the parent's own units, and hand the
 * result to Image or Label, which create the object. Image gets its picture through Sprite and its
 * default size and pivot from the manifest, then calls Slice when the size is not the native one.
 * A missing layout element yields null, while a missing picture still yields an object, coloured
 * magenta. Viewport also reports the corner from which its children's positions are counted.
 */
#include "game/scenes/Composer.h"

#include <cmath>

#include "engine/io/Log.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Image.h"
#include "engine/render/RectClip.h"
#include "engine/render/RenderSystem.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// A sprite that does not load shows as this, so it cannot pass unnoticed.
constexpr Color kMissing{1, 0, 1, 1};

}  // namespace

SceneObject& CreateCanvas(engine::Engine& e, engine::Canvas::Mode mode) {
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<engine::Canvas>().mode = mode;
  return canvas;
}

SceneObject* PassPresses(SceneObject* o) {
  if (o)
    for (engine::Graphic* g : o->GetInChildren<engine::Graphic>(true)) g->pointerTarget = false;
  return o;
}

SceneObject& AddOutlinedText(SceneObject& parent, const std::string& text, float fontSize, Vec2 centre, Color fill,
                             Color outline, float outlineWidth, Vec2 anchor) {
  engine::Engine& e = parent.engine();
  SceneObject& root = e.CreateObject("Title", &parent);
  root.SetAnchors(anchor, anchor);
  root.SetAnchoredSize({fontSize * 20, fontSize * 1.6f});
  root.SetAnchoredPosition(centre);
  // Seventeen copies of the text are drawn once, then kept as one picture.
  root.Add<engine::CachedLayer>();
  auto add = [&](Vec2 offset, Color color) {
    SceneObject& o = e.CreateObject("Text", &root);
    o.SetAnchors({0, 0}, {1, 1});
    o.SetAnchoredSize({0, 0});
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
    // Copy 0 is shifted straight right and copy 4 straight up: with outlineWidth 5 the offsets are
    // (5, 0) and (0, 5).
    float a = 6.2831853f * static_cast<float>(i) / kCopies;
    add({outlineWidth * std::cos(a), outlineWidth * std::sin(a)}, outline);
  }
  // Added after the outline copies so that it lies on top of them.
  add({0, 0}, fill);
  return root;
}

// Keeps references to the engine and the data, so both must outlive the composer, and dereferences
// the render system, which must already exist.
Composer::Composer(engine::Engine& e, const LayoutData& data)
    : e_(e), data_(data), render_(*e.Get<engine::RenderSystem>()), textColor_(data.textColor()) {}

std::shared_ptr<engine::Sprite> Composer::Sprite(std::string_view name) {
  std::string file = data_.SpriteFile(name);
  if (file.empty()) {
    engine::log::Warn("layout: no sprite " + std::string(name) + " in the manifest");
    return nullptr;
  }
  return render_.textures().LoadSprite(file);
}

SceneObject& Composer::Group(SceneObject& parent, std::string name, Vec2 at, Vec2 anchor, float scale) {
  SceneObject& g = e_.CreateObject(std::move(name), &parent);
  g.SetAnchors(anchor, anchor);
  // At zero size all anchor points of the group coincide, so children are placed from one point
  // whatever their anchors. Once a caller sizes the group, the anchors matter again.
  g.SetAnchoredSize({0, 0});
  g.SetAnchoredPosition(at);
  g.SetLocalScale({scale, scale, 1});
  return g;
}

SceneObject& Composer::Panel(SceneObject& parent, std::string name) {
  SceneObject& p = e_.CreateObject(std::move(name), &parent);
  p.SetAnchors({0, 0}, {1, 1});
  p.SetAnchoredSize({0, 0});
  return p;
}

SceneObject& Composer::Image(SceneObject& parent, std::string_view sprite, Vec2 at, Vec2 anchor,
                             std::optional<Vec2> size, std::string name) {
  SceneObject& o = e_.CreateObject(name.empty() ? std::string(sprite) : std::move(name), &parent);
  o.SetAnchors(anchor, anchor);
  engine::Image& image = o.Add<engine::Image>();
  image.sprite = Sprite(sprite);
  const SpriteInfo* info = data_.Sprite(sprite);
  o.SetPivot(info ? info->pivot : kCentre);
  // A given size wins, then the manifest's; a name the manifest lacks gets 64 x 64, so the magenta
  // mark has an area to show in.
  o.SetAnchoredSize(size ? *size : info ? info->size : Vec2{64, 64});
  if (!image.sprite) image.color = kMissing;
  o.SetAnchoredPosition(at);
  if (info && image.sprite && o.anchoredSize() != info->size) Slice(o, *info);
  return o;
}

void Composer::Slice(SceneObject& o, const SpriteInfo& info) {
  const auto [left, bottom, right, top] = info.slice;
  if (left + bottom + right + top <= 0) return;
  engine::Image& image = o.Require<engine::Image>();
  // The borders go on a new sprite over the same texture area, so the one that Sprite returned is
  // left unchanged.
  auto sliced = engine::Sprite::Create(image.sprite->texture(), image.sprite->rect(), image.sprite->pivot());
  sliced->border = {left, bottom, right, top};
  image.sprite = std::move(sliced);
  image.type = engine::Image::Type::Sliced;
}

SceneObject* Composer::Element(SceneObject& parent, std::string_view screen, std::string_view path, Vec2 origin,
                               float parentScale, Vec2 anchor, std::string_view sprite) {
  auto el = data_.Element(screen, path);
  if (!el || !el->pos || (el->sprite.empty() && sprite.empty())) {
    engine::log::Warn("layout: no placed sprite at " + std::string(screen) + "/" + std::string(path));
    return nullptr;
  }
  // This view may point into el, which stays alive until the object is made.
  std::string_view name = sprite.empty() ? std::string_view(el->sprite) : sprite;
  std::optional<Vec2> size;
  if (el->size) size = *el->size / parentScale;
  if (!size) {
    if (const SpriteInfo* info = data_.Sprite(name)) size = info->size / parentScale;
  }
  // Dividing by parentScale cancels the parent's scaling: in a parent scaled 0.5 with origin x
  // 440, an element at x 540 and 80 wide gets local x 200 and width 160. At such a scale the size
  // differs from the native one even when the layout gives none, so bordered sprites are sliced.
  SceneObject& o = Image(parent, name, (*el->pos - origin) / parentScale, anchor, size, std::string(path));
  // Flips about the pivot, so the element's position stays the same.
  if (el->mirror) o.SetLocalScale({-1, 1, 1});
  o.SetLocalRotation(el->rotation);
  return &o;
}

SceneObject* Composer::ElementText(SceneObject& parent, std::string_view screen, std::string_view path,
                                   const std::string& text, Vec2 origin, Color color, float parentScale, Vec2 anchor) {
  auto el = data_.Element(screen, path);
  if (!el || !el->text) {
    engine::log::Warn("layout: no text point at " + std::string(screen) + "/" + std::string(path));
    return nullptr;
  }
  // Without a text size the label takes 44, which in a parent scaled 0.5 becomes a local font size
  // of 88.
  float size = el->textSize > 0 ? el->textSize : 44;
  return &Label(parent, text, (*el->text - origin) / parentScale, size / parentScale, color, anchor);
}

SceneObject& Composer::Label(SceneObject& parent, const std::string& text, Vec2 at, float fontSize, Color color,
                             Vec2 anchor, bool bold, engine::TextAnchor alignment) {
  SceneObject& o = e_.CreateObject("Text", &parent);
  o.SetAnchors(anchor, anchor);
  o.SetAnchoredSize({fontSize * 20, fontSize * 1.6f});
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

SceneObject& Composer::Raw(SceneObject& parent, const std::shared_ptr<engine::Texture>& texture, Vec2 at, Vec2 size,
                           Vec2 anchor) {
  SceneObject& o = e_.CreateObject("Photo", &parent);
  o.SetAnchors(anchor, anchor);
  o.SetAnchoredSize(size);
  o.SetAnchoredPosition(at);
  o.Add<engine::RawImage>().texture = texture;
  return o;
}

SceneObject& Composer::Box(SceneObject& parent, Vec2 at, Vec2 size, Color color, Vec2 anchor) {
  SceneObject& o = e_.CreateObject("Box", &parent);
  o.SetAnchors(anchor, anchor);
  o.SetPivot({0, 0});
  o.SetAnchoredSize(size);
  o.SetAnchoredPosition(at);
  o.Add<engine::Image>().color = color;
  return o;
}

SceneObject* Composer::Viewport(SceneObject& parent, std::string_view screen, Vec2& origin) {
  auto view = data_.Element(screen, "viewport");
  if (!view || !view->pos || !view->size) return nullptr;
  // The layout's pos is taken as the viewport's centre: pos (540, 900) with size (1000, 1400)
  // gives origin (40, 200). When the function returns null, origin is left as the caller set it.
  origin = *view->pos - *view->size * 0.5f;
  SceneObject& box = Box(parent, origin, *view->size, Color::Clear());
  box.Add<engine::RectClip>();
  return &box;
}

}  // namespace game
