/*
 * Scrolls a content rectangle inside a viewport by measuring both in the viewport's local space
 * and shifting the content's anchored position. Scrolls and NormalizedPosition measure afresh
 * through ContentBounds, so a read after a move sees the new place. Setters go through Place;
 * drags go through MoveContent and then Clamp, which falls back on Place for an axis that
 * overshot. OnDrag relies on the pointer and content positions that OnBeginDrag stored.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Canvas.h"
#include "engine/render/RectClip.h"

namespace engine {
namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

void ScrollView::OnCreate() {
  if (!View().Get<RectClip>()) View().Add<RectClip>();
}

void ScrollView::RemapReferences(const CopyMap& map) {
  map.Remap(content);
  map.Remap(viewport);
}

Rect ScrollView::ContentBounds() const {
  if (!content) return {};
  Rect r = content->rect();
  Vec2 corners[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2 corner : corners) {
    Vec2 v;
    // One corner that cannot be mapped empties the whole result, so Scrolls then reads false.
    if (!View().WorldToLocalPoint(content->LocalToWorldPoint(corner), v)) return {};
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  return {lo, hi - lo};
}

float ScrollView::NormalizedPosition(int axis) const {
  if (!Scrolls(axis)) return 0;
  Rect view = View().rect();
  Rect c = ContentBounds();
  float range = At(c.size, axis) - At(view.size, axis);
  // With a view from 0 to 100 and content from -50 to 250, range is 200 and the result 50 / 200 =
  // 0.25. Scrolls has already ruled out a zero range.
  return (At(view.min, axis) - At(c.min, axis)) / range;
}

bool ScrollView::Scrolls(int axis) const {
  if (!content) return false;
  return At(ContentBounds().size, axis) - At(View().rect().size, axis) > 1e-3f;
}

void ScrollView::Place(int axis, float p) {
  Rect view = View().rect();
  Rect c = ContentBounds();
  float range = At(c.size, axis) - At(view.size, axis);
  Vec2 delta;
  // Inverts NormalizedPosition: p = 0.25 with range 200 and view.min 0 puts the content's min at
  // -50. Callers check Scrolls first, as range must be positive.
  At(delta, axis) = At(view.min, axis) - Clamp01(p) * range - At(c.min, axis);
  MoveContent(delta);
}

void ScrollView::SetNormalizedPosition(int axis, float p) {
  if (!Scrolls(axis)) return;
  Vec2 before = normalizedPosition();
  Place(axis, p);
  if (Vec2 now = normalizedPosition(); now != before) onValueChanged.Invoke(now);
}

void ScrollView::MoveContent(Vec2 viewDelta) {
  Vec2 world = View().LocalToWorld().ApplyVector(viewDelta);
  Vec2 local = world;
  if (SceneObject* parent = content->parent()) {
    Affine2 inverse;
    // A parent whose transform has no inverse leaves the content where it is.
    if (!parent->LocalToWorld().Invert(inverse)) return;
    local = inverse.ApplyVector(world);
  }
  content->SetAnchoredPosition(content->anchoredPosition() + local);
}

void ScrollView::Clamp() {
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis] || !Scrolls(axis)) continue;
    // Place clamps p itself, so -0.2 lands on 0.
    if (float p = NormalizedPosition(axis); p < 0 || p > 1) Place(axis, p);
  }
}

bool ScrollView::PointerInView(Vec2 screen, Vec2& local) const {
  return ScreenToLocalPoint(View(), screen, CameraOf(View()), local);
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
  dragging_ = true;
  if (content) dragStartContent_ = content->anchoredPosition();
  // From the press, not from where the drag threshold was crossed: the
  // content under the finger stays under it.
  PointerInView(e.pressPosition, dragStartPointer_);
  onBeginDrag.Invoke(e);
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!dragging_ || !content) return;
  Vec2 now;
  if (!PointerInView(e.position, now)) return;
  Vec2 before = normalizedPosition();
  Vec2 delta = now - dragStartPointer_;
  // Only axes that are switched on and have something to show move.
  if (!horizontal || !Scrolls(0)) delta.x = 0;
  if (!vertical || !Scrolls(1)) delta.y = 0;
  // The delta covers the whole drag, so it is applied to the starting position; adding it to the
  // current one would count earlier movement again.
  content->SetAnchoredPosition(dragStartContent_);
  MoveContent(delta);
  Clamp();
  if (Vec2 after = normalizedPosition(); after != before) onValueChanged.Invoke(after);
}

void ScrollView::OnEndDrag(const PointerEvent& e) {
  dragging_ = false;
  onEndDrag.Invoke(e);
}

}  // namespace engine
