/*
 * Holds an on/off value, flipped by clicks or set by code, and shows it by enabling the graphic.
 * Both setters go through Set, which stores the value, has the group turn its other members off,
 * and only then calls this toggle's listeners. Membership is recorded here and in the group's
 * list, and SetGroup keeps the two in step.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::Toggle(const Toggle& other)
    : Copyable(other),
      ClickHandler(other),
      interactable(other.interactable),
      graphic(other.graphic),
      isOn_(other.isOn_),
      group_(other.group_) {}  // joined in RemapReferences, once the copies exist

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.get()) g->Leave(*this);
}

void Toggle::RemapReferences(const CopyMap& map) {
  map.Remap(graphic);
  ToggleGroup* g = group_.get();
  // The copied reference was never joined. Cleared first, or SetGroup would return early when the
  // group itself was not copied.
  group_.reset();
  if (g) SetGroup(map.Map(g));
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  bool changed = on != isOn_;
  isOn_ = on;
  ShowGraphic();
  if (!changed) return;
  if (on)
    if (ToggleGroup* g = group_.get()) g->TurnOthersOff(*this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group == group_.get()) return;
  if (ToggleGroup* old = group_.get()) old->Leave(*this);
  group_ = group;
  if (!group) return;
  group->Join(*this);
  if (isOn_) group->TurnOthersOff(*this, true);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!interactable) return;
  if (isOn_)
    if (ToggleGroup* g = group_.get(); g && !g->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace engine
