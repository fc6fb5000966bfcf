/*
 * Builds the photo collection screen in two stages: the first places the objects and shows a given
 * look, the second adds the controller and the button handlers. The first stage keeps going when
 * the layout lacks a piece, leaving a null in the returned parts, and stops early only without a
 * viewport. The second stage reads those parts and adds nothing when one it tests for is absent.
 * Pieces inside the scroll content are placed at their screen position minus the viewport's
 * lower-left corner.
 */
#include "game/scenes/CollectionBuilder.h"

#include "engine/io/HtmlColor.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

// One entry in its locked look: background, frame, photo with its three
// decorations, and the empty name with its lock.
SceneObject* BuildEntry(Composer& c, SceneObject& column, std::size_t i, Vec2 at, Color locked) {
  const LayoutData& d = c.data();
  auto bg = d.Element("collection", "entryParts/bg");
  if (!bg) {
    engine::log::Warn("layout: no entry background at collection/entryParts/bg");
    return nullptr;
  }
  SceneObject& entry = c.Image(column, bg->sprite, at, kBottomLeft, std::nullopt, "Entry" + std::to_string(i));
  entry.Require<engine::Image>().color = locked;
  // Parts of an entry are laid out from their parent's centre, hence origin (0, 0) with the
  // default centre anchor.
  SceneObject* frame = c.Element(entry, "collection", "entryParts/frame", {0, 0});
  // Without a frame the entry keeps only its background, since the photo and the name hang on the
  // frame.
  if (!frame) return &entry;
  frame->SetName("Frame");
  if (SceneObject* photo = c.Element(*frame, "collection", "entryParts/photo", {0, 0})) {
    photo->SetName("Photo");
    for (std::size_t k = 0; k < d.Count("collection", "entryParts/photoLocks"); ++k)
      c.Element(*photo, "collection", "entryParts/photoLocks/" + std::to_string(k), {0, 0});
  }
  // The name is anchored at its locked place on the frame; unlocking moves it
  // by its anchored position onto the plate.
  if (auto name = d.Element("collection", "entryParts/name"); name && name->localPos) {
    const Vec2 frameSize = frame->anchoredSize();
    // The offset from the frame's centre becomes a fraction of its size: 50 units right on a frame
    // 200 wide gives 0.5 + 0.25 = 0.75. The label then sits at anchored position (0, 0) in its
    // locked place.
    const Vec2 anchor = kCentre + Vec2{name->localPos->x / frameSize.x, name->localPos->y / frameSize.y};
    SceneObject& label = c.Label(*frame, "", {0, 0}, name->textSize > 0 ? name->textSize : 44, c.textColor(), anchor);
    label.SetName("Name");
    c.Element(label, "collection", "entryParts/nameLock", {0, 0});
  } else {
    engine::log::Warn("layout: no name at collection/entryParts/name");
  }
  return &entry;
}

}  // namespace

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
  if (p.close) p.close->Add<engine::Button>().pressTint = true;
  p.loveNum = c.Element(root, "collection", "loveNum", {0, 0}, 1, kBottomLeft);
  p.loveText =
      c.ElementText(root, "collection", "loveNum", std::to_string(look.loveStar), {0, 0}, white, 1, kBottomLeft);

  Vec2 origin;
  SceneObject* view = c.Viewport(root, "collection", origin);
  p.viewport = view;
  // Without a viewport there is no bar and no column, so AddCollectionComponents refuses these
  // parts.
  if (!view) return p;
  view->SetName("Viewport");
  const Vec2 viewSize = view->anchoredSize();
  SceneObject& content = c.Group(*view, "Content", {0, 0}, kBottomLeft);
  // With the pivot and the children's anchors both at the lower-left corner, a child's screen
  // position minus origin is its anchored position, whatever the content's height.
  content.SetPivot({0, 0});
  content.SetAnchoredSize(d.Point("collection", "viewport/content").value_or(viewSize));
  p.content = &content;
  auto& scroll = view->Add<engine::ScrollView>();
  scroll.horizontal = false;
  scroll.content = &content;

  // Rows fade out at the column's ends instead of meeting a hard edge.
  for (const char* fade : {"fadeTop", "fadeBottom"})
    if (SceneObject* o = c.Element(root, "collection", fade, {0, 0}, 1, kBottomLeft))
      o->Require<engine::Image>().pointerTarget = false;

  // Made first so that it is child 0 of Content, ahead of the track, bar and nodes.
  SceneObject& column = c.Group(content, "Entries", {0, 0}, kBottomLeft);
  p.column = &column;
  p.track = c.Element(content, "collection", "progress/track", origin, 1, kBottomLeft);
  if (auto bar = d.Element("collection", "progress/bar"); bar && bar->pos)
    p.bar = &c.Image(content, bar->sprite, *bar->pos - origin, kBottomLeft,
                     Vec2{ScheduleManager::kBarWidth, ScheduleManager::BarHeight(look.loveStar)}, "Bar");
  for (std::size_t i = 0; i < d.Count("collection", "progress/nodes"); ++i)
    p.nodes.push_back(c.Element(content, "collection", "progress/nodes/" + std::to_string(i), origin, 1, kBottomLeft));

  const Color locked = engine::HtmlColorOrClear(d.String("collection", "entryParts/bg/lockedColor"));
  const Color unlocked = engine::HtmlColorOrClear(d.String("collection", "entryParts/bg/unLockColor"));
  for (std::size_t i = 0; i < d.Count("collection", "entries"); ++i) {
    auto at = d.Point("collection", "entries/" + std::to_string(i) + "/pos");
    SceneObject* entry = at ? BuildEntry(c, column, i, *at - origin, locked) : nullptr;
    if (!entry) engine::log::Warn("layout: no collection entry " + std::to_string(i));
    // A failed entry is stored as null so that entries[i] remains layout entry i.
    p.entries.push_back(entry);
    // The number of names decides what is unlocked: with 3 names and 2 photos, entries 0 to 2
    // unlock and entry 2 gets a null photo.
    if (entry && i < look.names.size())
      ScheduleManager::UnlockEntry(*entry, i < look.photos.size() ? look.photos[i] : nullptr, look.names[i], unlocked);
  }
  return p;
}

ScheduleManager* AddCollectionComponents(Composer& c, const CollectionParts& p, SceneObject& openButton) {
  if (!p.root || !p.close || !p.loveText || !p.bar || !p.column || p.entries.empty()) {
    engine::log::Warn("layout: the collection lacks a part; it does not open");
    return nullptr;
  }
  // The screen starts closed and is shown by the open button's handler.
  p.root->SetActive(false);
  auto& schedule = p.root->Add<ScheduleManager>();
  schedule.progress = p.bar;
  schedule.loveNum = p.loveText->Get<engine::Text>();
  schedule.unLockColor = engine::HtmlColorOrClear(c.data().String("collection", "entryParts/bg/unLockColor"));
  // The handlers copy this Ref, as the local ends with the call, and test it before touching the
  // root.
  engine::Ref<SceneObject> root(p.root);
  openButton.Require<engine::Button>().onClick.AddListener([root] {
    if (root) root->SetActive(true);
  });
  p.close->Require<engine::Button>().onClick.AddListener([root] {
    if (root) root->SetActive(false);
  });
  return &schedule;
}

}  // namespace game
