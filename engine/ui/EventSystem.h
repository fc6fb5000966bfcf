#pragma once
// Routes the primary pointer to UI elements, in the frame's UI phase (after
// input, before physics and the frame ticks).
//
// Pointer targets are objects that are active in the tree and carry an
// enabled Graphic with pointerTarget set, or an enabled widget (a component
// that implements one of the handler interfaces below). The topmost target
// under the pointer is the last one in draw order: tree order from the roots,
// a child over its parent, a later sibling over an earlier one. Below a
// RectClip only points inside the clip's rectangle hit.
//
// From the hit object the event system looks up through its ancestors for
// the nearest active, enabled handler of each kind:
// - press: the press target (PressHandler or ClickHandler) gets
//   OnPointerDown; at release it gets OnPointerUp, and a click
//   (OnPointerClick) when the release hits the same click handler;
// - drag: once the pointer has moved dragThreshold pixels from the press,
//   the drag target gets OnBeginDrag, then OnDrag at every move, and
//   OnEndDrag at release. A drag taken by another component than the press
//   target ends that press without a click (a swipe over a scroll view's
//   item scrolls, it does not choose the item).
// A handler that is destroyed, disabled or deactivated meanwhile hears
// nothing more of that press.
//
// The pointer is not consumed: Input keeps reporting it to every component,
// so play goes on under buttons.

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

/// What handlers get: positions in screen pixels (origin bottom-left).
struct PointerEvent {
  Vec2 position;       // the pointer now
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // the move since the last event of this press
};

/// Hears the press and release of the pointer on its element.
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
};

/// Hears clicks: a release over the element that was pressed.
class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent&) = 0;
};

/// Hears drags that begin on its element.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

class EventSystem : public System {
 public:
  /// Screen pixels the pointer must move from the press before a drag begins.
  float dragThreshold = 10;

  void Run(Phase phase, Engine& engine) override;

  /// The topmost pointer target under a screen point, or nullptr.
  static SceneObject* TargetAt(const Engine& engine, Vec2 screen);

  /// The object of the current press target, or nullptr.
  SceneObject* pressedObject() const;
  /// True between a drag's begin and its end.
  bool dragging() const { return dragging_; }

 private:
  void Press(Engine& engine, Vec2 at);
  void Move(Vec2 at);
  void Release(Engine& engine, Vec2 at);
  /// Ends the press without a click (its handler is told the pointer is up).
  void CancelPress();

  Ref<Component> press_;  // PressHandler or ClickHandler
  Ref<Component> drag_;   // DragHandler
  bool held_ = false;
  bool dragging_ = false;
  PointerEvent event_;
};

}  // namespace engine
