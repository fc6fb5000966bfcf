#pragma once
// A toggle: an on/off switch that a click flips.
//
// SetIsOn calls the onValueChanged listeners only when the value really
// changes, and code may set it whether or not the toggle is interactable;
// only the pointer is refused by a toggle that is not interactable.
// The `graphic` (a checkmark) is enabled exactly while the toggle is on.
//
// In a ToggleGroup at most one member is on: turning one on turns the one
// that was on off first (its listeners hear false, then this one's hear
// true). A click on the member that is on keeps it on unless the group
// allows switching off; code may still turn it off.

#include "engine/core/Component.h"
#include "engine/render/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Copyable<Toggle>, public ClickHandler {
 public:
  bool interactable = true;
  UiEvent<bool> onValueChanged;
  /// Shown (enabled) only while the toggle is on.
  Ref<Graphic> graphic;

  Toggle() = default;
  /// Copies the settings and the value; the copy joins the copied group, or
  /// the original's group when that was not copied.
  Toggle(const Toggle& other);
  ~Toggle() override;

  bool isOn() const { return isOn_; }
  /// Sets the value; the listeners run on a change.
  void SetIsOn(bool on);
  /// Sets the value without calling the listeners (the group still keeps at most one on).
  void SetIsOnWithoutNotify(bool on);

  ToggleGroup* group() const { return group_.get(); }
  /// Makes the toggle a member of `group` (nullptr: of none). A member that
  /// is on when it joins turns the group's other member off.
  void SetGroup(ToggleGroup* group);

  void OnCreate() override { ShowGraphic(); }
  void BeforeFirstTick() override { ShowGraphic(); }  // a graphic assigned after OnCreate
  void OnDestroyed() override { SetGroup(nullptr); }
  void RemapReferences(const CopyMap& map) override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
