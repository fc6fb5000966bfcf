#pragma once
// A group of toggles of which at most one is on (see Toggle.h). Toggles join
// with Toggle::SetGroup and stay members until they leave or are destroyed,
// active or not; members are kept in the order they joined.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

class ToggleGroup : public Copyable<ToggleGroup> {
 public:
  /// Whether a click may turn off the member that is on.
  bool allowSwitchOff = false;

  ToggleGroup() = default;
  /// Copies the settings; the copied toggles join the copy by themselves.
  ToggleGroup(const ToggleGroup& other) : Copyable(other), allowSwitchOff(other.allowSwitchOff) {}

  /// The members that are on, in the order they joined (at most one).
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  /// Turns every member off (their listeners run).
  void SetAllTogglesOff();
  /// Every member, in the order they joined.
  std::vector<Toggle*> Members() const;

 private:
  friend class Toggle;
  void Join(Toggle& toggle);
  void Leave(Toggle& toggle);
  /// `toggle` turned on: every other member turns off.
  void TurnOthersOff(Toggle& toggle, bool notify);

  std::vector<Ref<Toggle>> members_;
};

}  // namespace engine
