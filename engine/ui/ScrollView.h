#pragma once
// A scroll view: a content rectangle moved inside a viewport rectangle.
//
// The viewport (the ScrollView's own object unless set) clips its
// descendants to its rectangle: it gets a RectClip when it has none.
// Dragging moves the content with the pointer along the enabled axes, with
// no inertia, held inside the bounds: the content never uncovers the
// viewport. An axis along which the content is no larger than the viewport
// does not scroll.
//
// Normalized positions run from 0 to 1 per axis: horizontally 0 shows the
// content's left end and 1 its right end; vertically 0 its bottom and 1 its
// top. On an axis that does not scroll the position reads 0 and setting it
// does nothing. onValueChanged hears the new normalized position whenever a
// drag or a setter moves the content.
//
// Bounds come from the content's own rectangle (not its children's), seen
// in the viewport's space; both are expected to be unrotated.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollView : public Copyable<ScrollView>, public DragHandler {
 public:
  Ref<SceneObject> content;
  /// The clipping rectangle; null: this object.
  Ref<SceneObject> viewport;
  bool horizontal = true;
  bool vertical = true;

  UiEvent<const PointerEvent&> onBeginDrag;
  UiEvent<const PointerEvent&> onEndDrag;
  UiEvent<Vec2> onValueChanged;

  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float p) { SetNormalizedPosition(0, p); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float p) { SetNormalizedPosition(1, p); }
  Vec2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

  /// True between the begin and the end of a drag on this view.
  bool dragging() const { return dragging_; }

  void OnCreate() override;
  void OnDeactivate() override { dragging_ = false; }
  void RemapReferences(const CopyMap& map) override;

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  SceneObject& View() const { return viewport ? *viewport : object(); }
  /// The content's rectangle in the viewport's local space (empty without content).
  Rect ContentBounds() const;
  /// True when the content is larger than the viewport along the axis.
  bool Scrolls(int axis) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float p);
  /// Moves the content to normalized position `p` (clamped) on one axis.
  void Place(int axis, float p);
  /// Moves the content by a vector of the viewport's local space.
  void MoveContent(Vec2 viewDelta);
  /// Puts the content back inside the bounds on the axes that scroll.
  void Clamp();
  /// The pointer in the viewport's local space; false off the view's camera.
  bool PointerInView(Vec2 screen, Vec2& local) const;

  bool dragging_ = false;
  Vec2 dragStartPointer_;  // viewport space
  Vec2 dragStartContent_;  // the content's anchored position
};

}  // namespace engine
