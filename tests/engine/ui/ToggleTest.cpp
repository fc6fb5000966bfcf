// Toggles and toggle groups: value changes, listeners, the checkmark, and at
// most one member on.

#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using test::Screen;
using test::UiScene;
using Lines = std::vector<std::string>;

// A toggle with a checkmark child, reporting "<name> 1" / "<name> 0".
Toggle& AddToggle(UiScene& s, const char* name, Vec2 at, ToggleGroup* group = nullptr) {
  SceneObject& o = s.Box(name, at, {100, 100});
  Toggle& t = o.Add<Toggle>();
  t.graphic = &s.Box("Check", {0, 0}, {60, 60}, &o).Require<Image>();
  // Keeps a reference to the scene and the bare name pointer, so the scene must outlive the toggle
  // and names should be string literals.
  t.onValueChanged.AddListener([&s, name](bool on) { s.heard.push_back(std::string(name) + (on ? " 1" : " 0")); });
  // Joins last, so that the listener already hears whatever joining sets off.
  if (group) t.SetGroup(group);
  return t;
}

// Joins the names without a separator, in the order given. With one-letter names, "CA" thus checks
// both membership and order.
std::string Names(const std::vector<Toggle*>& toggles) {
  std::string out;
  for (Toggle* t : toggles) out += t->object().name();
  return out;
}

TEST(Toggle, ValueChangesFromCodeAndPointer) {
  enum Action { Click, SetOn, SetOff, SetOnQuietly };
  struct Case {
    const char* what;
    // `interactable` holds back only the pointer; the cases with SetOn and SetOff show code
    // changing a locked toggle.
    bool interactable, start;
    Action action;
    bool on;
    Lines heard;
  } cases[] = {
      {"a click turns it on", true, false, Click, true, {"T 1"}},
      {"a click turns it off", true, true, Click, false, {"T 0"}},
      {"a click on a locked toggle is refused", false, false, Click, false, {}},
      {"code sets a locked toggle", false, false, SetOn, true, {"T 1"}},
      {"code turns a locked toggle off", false, true, SetOff, false, {"T 0"}},
      {"no change, no listeners", true, true, SetOn, true, {}},
      {"set without notifying", true, false, SetOnQuietly, true, {}},
  };
  for (const Case& c : cases) {
    UiScene s;
    Toggle& t = AddToggle(s, "T", {0, 0});
    t.interactable = c.interactable;
    // Set quietly, so that `heard` holds only what the action itself causes.
    t.SetIsOnWithoutNotify(c.start);
    s.driver.Step();
    switch (c.action) {
      case Click:
        s.driver.Tap(Screen({0, 0}));
        break;
      case SetOn:
        t.SetIsOn(true);
        break;
      case SetOff:
        t.SetIsOn(false);
        break;
      case SetOnQuietly:
        t.SetIsOnWithoutNotify(true);
        break;
    }
    EXPECT_EQ(t.isOn(), c.on) << c.what;
    EXPECT_EQ(s.heard, c.heard) << c.what;
    EXPECT_EQ(t.graphic->enabled(), c.on) << c.what << ": the checkmark shows exactly while on";
  }
}

TEST(ToggleGroup, AtMostOneOnAndThePreviousHearsFalseFirst) {
  struct Step {
    // The last letter picks the toggle, so an action on a single toggle must end in A, B or C.
    const char* action;  // "click X", "on X", "off X", "all off"
    Lines heard;
    const char* onNow;
  };
  struct Case {
    // Decides whether a click on the toggle that is on may turn it off. Turning it off from code
    // works even when this is false.
    bool allowSwitchOff;
    std::vector<Step> steps;
  } cases[] = {
      {false,
       {
           {"click A", {"A 1"}, "A"},
           {"click B", {"A 0", "B 1"}, "B"},
           {"click B", {}, "B"},           // the one on stays on
           {"on C", {"B 0", "C 1"}, "C"},  // C is locked: code still turns it on
           {"click C", {}, "C"},
           {"off C", {"C 0"}, ""},  // code may leave none on
           {"click A", {"A 1"}, "A"},
           {"all off", {"A 0"}, ""},
       }},
      {true,
       {
           {"click A", {"A 1"}, "A"},
           {"click A", {"A 0"}, ""},
           {"click B", {"B 1"}, "B"},
       }},
  };
  for (const Case& c : cases) {
    UiScene s;
    ToggleGroup& group = s.canvas->Add<ToggleGroup>();
    group.allowSwitchOff = c.allowSwitchOff;
    // A braced list is evaluated from left to right, so the toggles join the group as A, B, C.
    Toggle* toggles[] = {&AddToggle(s, "A", {-200, 0}, &group), &AddToggle(s, "B", {0, 0}, &group),
                         &AddToggle(s, "C", {200, 0}, &group)};
    toggles[2]->interactable = false;
    s.driver.Step();
    for (const Step& step : c.steps) {
      // Steps of a case share one scene: the toggles keep their state from step to step, and only
      // the record of calls starts afresh.
      s.heard.clear();
      std::string a = step.action;
      // For "all off" this gives 'f' - 'A' = 37, which is outside the array, but none of the
      // branches that use the index match that action.
      int i = a.back() - 'A';
      // Repeats the layout above: B has index 1, so the tap goes to x = -200 + 200 * 1 = 0.
      if (a.starts_with("click")) s.driver.Tap(Screen({-200.f + 200.f * i, 0}));
      if (a.starts_with("on ")) toggles[i]->SetIsOn(true);
      if (a.starts_with("off ")) toggles[i]->SetIsOn(false);
      if (a == "all off") group.SetAllTogglesOff();
      EXPECT_EQ(s.heard, step.heard) << step.action;
      EXPECT_EQ(Names(group.ActiveToggles()), step.onNow) << step.action;
      // Checks every toggle, since one switched off by the group must lose its checkmark just like
      // one that was clicked.
      for (Toggle* t : toggles) EXPECT_EQ(t->graphic->enabled(), t->isOn()) << step.action;
    }
  }
}

TEST(ToggleGroup, MembersInJoinOrderAndAnOnToggleJoiningTakesOver) {
  UiScene s;
  ToggleGroup& group = s.canvas->Add<ToggleGroup>();
  Toggle& a = AddToggle(s, "A", {-200, 0});
  Toggle& b = AddToggle(s, "B", {0, 0});
  Toggle& c = AddToggle(s, "C", {200, 0});
  // C joins before A although it was created later, which tells join order apart from creation
  // order.
  c.SetGroup(&group);
  a.SetGroup(&group);
  a.SetIsOn(true);
  EXPECT_EQ(Names(group.Members()), "CA");
  // B is still outside the group, so turning it on leaves A on as well. The conflict arises only
  // when B joins.
  b.SetIsOnWithoutNotify(true);
  s.heard.clear();
  b.SetGroup(&group);
  // Only A changes value. B was already on when it joined, so its listeners hear nothing.
  EXPECT_EQ(s.heard, Lines{"A 0"});
  EXPECT_EQ(Names(group.ActiveToggles()), "B");
  EXPECT_EQ(Names(group.Members()), "CAB");

  s.engine.Destroy(b.object());
  // Membership is checked after a frame has run, not straight after Destroy.
  s.driver.Step();
  EXPECT_EQ(Names(group.Members()), "CA") << "a destroyed member leaves";
  c.SetGroup(nullptr);
  EXPECT_EQ(Names(group.Members()), "A");
}

TEST(ToggleGroup, CopiedTogglesBelongToTheCopiedGroup) {
  UiScene s;
  SceneObject& panel = s.engine.CreateObject("Panel", s.canvas);
  ToggleGroup& group = panel.Add<ToggleGroup>();
  AddToggle(s, "A", {0, 0}).object().SetParent(&panel, false);
  Toggle& b = AddToggle(s, "B", {0, 0});
  b.object().SetParent(&panel, false);
  // Joins them in child order, which is what lets the copy's members be compared with its list of
  // children below.
  for (Toggle* t : panel.GetInChildren<Toggle>()) t->SetGroup(&group);
  b.SetIsOn(true);

  SceneObject& copy = s.engine.Copy(panel, s.canvas);
  ToggleGroup& copiedGroup = copy.Require<ToggleGroup>();
  auto copied = copy.GetInChildren<Toggle>();
  // Stops the test on a wrong count, because copied[1] is read below.
  ASSERT_EQ(copied.size(), 2u);
  // Compares pointers: the copied toggles must have joined the copied group, not stayed tied to
  // the original one.
  EXPECT_EQ(copiedGroup.Members(), copied);
  EXPECT_EQ(copiedGroup.ActiveToggles(), std::vector<Toggle*>{copied[1]});
  EXPECT_EQ(Names(group.ActiveToggles()), "B") << "the original keeps its own";
  // The reference must point inside the copy; otherwise switching the copied toggle would show or
  // hide the original's checkmark.
  EXPECT_EQ(copied[1]->graphic->object().parent(), &copied[1]->object()) << "the checkmark of the copy";
}

}  // namespace
}  // namespace engine
