/*
 * Keeps references to the member toggles and turns the others off when one turns on; the toggles
 * themselves call Join, Leave and TurnOthersOff.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::Members() const {
  std::vector<Toggle*> out;
  for (const auto& m : members_)
    if (Toggle* t = m.get()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Members())
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  for (Toggle* t : Members()) t->SetIsOn(false);
}

void ToggleGroup::Join(Toggle& toggle) { members_.emplace_back(toggle); }

void ToggleGroup::Leave(Toggle& toggle) {
  // Also drops references whose toggle is gone, which Members skips until then.
  std::erase_if(members_, [&](const Ref<Toggle>& m) { return m.raw() == &toggle || !m; });
}

// Does not recurse: Toggle::Set calls back here only when turning on.
void ToggleGroup::TurnOthersOff(Toggle& toggle, bool notify) {
  // Members() is a snapshot: a listener may change the group meanwhile.
  for (Toggle* t : Members())
    if (t != &toggle && t->isOn()) t->Set(false, notify);
}

}  // namespace engine
