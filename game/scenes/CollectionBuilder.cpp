#include "game/scenes/CollectionBuilder.h"

#include "engine/io/HtmlColor.h"
#include "engine/render/Image.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

CollectionParts BuildCollection(Composer& c, SceneObject& canvas, const CollectionLook& look) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  CollectionParts p;
  SceneObject& root = c.Panel(canvas, "Collection");
  p.root = &root;
  p.bg = c.Element(root, "collection", "bg", {0, 0}, 1, kBottomLeft);
  p.title = c.Element(root, "collection", "title", {0, 0}, 1, kBottomLeft);
  if (auto title = d.Element("collection", "title"); title && title->text)
    AddOutlinedText(root, title->suggested, title->textSize, *title->text, white, c.textColor(), 5, kBottomLeft);
  p.close = c.Element(root, "collection", "close", {0, 0}, 1, kBottomLeft);
  p.loveNum = c.Element(root, "collection", "loveNum", {0, 0}, 1, kBottomLeft);
  p.loveText = c.ElementText(root, "collection", "loveNum", look.loveText, {0, 0}, white, 1, kBottomLeft);

  Vec2 origin;
  SceneObject* view = c.Viewport(root, "collection", origin);
  p.viewport = view;
  if (!view) return p;
  p.track = c.Element(*view, "collection", "progress/track", origin, 1, kBottomLeft);
  if (auto bar = d.Element("collection", "progress/bar"); bar && bar->pos)
    p.bar =
        &c.Image(*view, bar->sprite, *bar->pos - origin, kBottomLeft, Vec2{bar->size ? bar->size->x : 40, look.bar});
  for (std::size_t i = 0; i < d.Count("collection", "progress/nodes"); ++i)
    p.nodes.push_back(c.Element(*view, "collection", "progress/nodes/" + std::to_string(i), origin, 1, kBottomLeft));

  Color lockedColor = engine::HtmlColorOrClear(d.String("collection", "entryParts/bg/lockedColor"));
  Color unlockColor = engine::HtmlColorOrClear(d.String("collection", "entryParts/bg/unLockColor"));
  const auto name = d.Element("collection", "entryParts/name");
  const auto plate = d.Element("collection", "entryParts/namePlate");
  for (std::size_t i = 0; i < d.Count("collection", "entries"); ++i) {
    auto at = d.Point("collection", "entries/" + std::to_string(i) + "/pos");
    if (!at) continue;
    const bool unlocked = i < look.names.size();
    SceneObject& entry = c.Group(*view, "Entry" + std::to_string(i), *at - origin, kBottomLeft);
    p.entries.push_back(&entry);
    if (SceneObject* bg = c.Element(entry, "collection", "entryParts/bg", {0, 0}))
      bg->Require<engine::Image>().color = unlocked ? unlockColor : lockedColor;
    SceneObject* frame = c.Element(entry, "collection", "entryParts/frame", {0, 0});
    if (!frame) continue;
    auto photoEl = d.Element("collection", "entryParts/photo");
    if (photoEl && photoEl->pos) {
      if (unlocked) {
        c.Raw(*frame, i < look.photos.size() ? look.photos[i] : nullptr, *photoEl->pos,
              photoEl->size.value_or(Vec2{170, 170}), kCentre);
      } else {
        SceneObject* holder = c.Element(*frame, "collection", "entryParts/photo", {0, 0});
        for (std::size_t k = 0; holder && k < d.Count("collection", "entryParts/photoLocks"); ++k)
          c.Element(*holder, "collection", "entryParts/photoLocks/" + std::to_string(k), {0, 0});
      }
    }
    if (plate) c.Element(*frame, "collection", "entryParts/namePlate", {0, 0});
    if (unlocked && plate && plate->pos && name)
      c.Label(*frame, look.names[i], *plate->pos, name->textSize, c.textColor());
    if (!unlocked && plate && plate->pos) c.Image(*frame, "collection/name_lock", *plate->pos);
  }
  return p;
}

}  // namespace game
