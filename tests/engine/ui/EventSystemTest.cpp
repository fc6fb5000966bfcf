// Pointer routing: the topmost target, clicks on release over the pressed
// element, drags taken by the nearest drag handler, and the pointer still
// reaching the game.

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Camera.h"
#include "engine/render/RectClip.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using test::Screen;
using test::UiScene;
using Lines = std::vector<std::string>;

Button& AddButton(UiScene& s, const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
  Button& b = s.Box(name, at, size, parent).Add<Button>();
  b.onClick.AddListener([&s, name] { s.heard.push_back(std::string("click ") + name); });
  return b;
}

TEST(EventSystem, TargetAtFindsTheTopmostTargetInDrawOrder) {
  UiScene s;
  s.Box("Back", {0, 0}, {600, 600});
  SceneObject& front = s.Box("Front", {0, 0}, {300, 300});
  s.Box("FrontChild", {100, 100}, {100, 100}, &front);
  s.Box("Glass", {0, 0}, {600, 600}).Require<Image>().pointerTarget = false;  // drawn on top, not a target
  s.Box("Hidden", {0, 0}, {600, 600}).SetActive(false);
  SceneObject& off = s.Box("DisabledImage", {-250, 250}, {100, 100});
  off.Require<Image>().SetEnabled(false);
  SceneObject& mask = s.engine.CreateObject("Mask", s.canvas);
  mask.SetAnchoredPosition({0, -200});
  mask.SetAnchoredSize({200, 100});
  mask.Add<RectClip>();
  s.Box("Wide", {0, 0}, {600, 100}, &mask);  // sticks out of its mask on both sides
  // A widget without a graphic is a target by its rectangle.
  SceneObject& bare = s.engine.CreateObject("BareButton", s.canvas);
  bare.SetAnchoredPosition({250, -250});
  bare.Add<Button>();

  struct Case {
    Vec2 layout;
    const char* expected;  // nullptr: nothing
  } cases[] = {
      {{0, 0}, "Front"},                                   // later sibling over the earlier one
      {{100, 100}, "FrontChild"},                          // a child over its parent
      {{200, 0}, "Back"},          {{-250, 250}, "Back"},  // a disabled image does not count
      {{0, -200}, "Wide"},                                 // inside the mask
      {{250, -180}, "Back"},                               // the part of Wide that the mask cuts off
      {{250, -250}, "BareButton"}, {{500, 800}, nullptr},
  };
  for (const Case& c : cases) {
    SceneObject* hit = EventSystem::TargetAt(s.engine, Screen(c.layout));
    EXPECT_EQ(hit ? hit->name() : "", c.expected ? c.expected : "") << "at " << c.layout.x << ", " << c.layout.y;
  }
}

// The walk carries each object's canvas and world transform down the tree:
// what it finds must be what each object's own hit test finds from the root
// (ContainsScreenPoint), under a turned and unevenly scaled parent, for
// turned children of it, and on an overlay canvas over the camera canvas.
TEST(EventSystem, TargetAtAgreesWithEachObjectsOwnHitTest) {
  UiScene s;
  SceneObject& turned = s.Box("Turned", {-150, 200}, {300, 200});
  turned.SetLocalRotation(30);
  turned.SetLocalScale({1.5f, 0.7f, 1});
  SceneObject& child = s.Box("Child", {120, -60}, {80, 120}, &turned);
  child.SetLocalRotation(-50);
  SceneObject& grandchild = s.Box("Grandchild", {30, 40}, {40, 40}, &child);
  SceneObject& overlay = s.engine.CreateObject("Overlay");
  Canvas& flat = overlay.Add<Canvas>();
  flat.mode = Canvas::Mode::Overlay;
  flat.Layout();
  SceneObject& onTop = s.Box("OnOverlay", {250, -300}, {200, 150}, &overlay);
  onTop.SetLocalRotation(20);
  // In the order they are drawn: the last one hit is on top.
  const SceneObject* const drawn[] = {&turned, &child, &grandchild, &onTop};
  std::map<const SceneObject*, int> hits;
  for (int y = 0; y < 1920; y += 12)
    for (int x = 0; x < 1080; x += 9) {
      const Vec2 at{x + 0.5f, y + 0.5f};
      const SceneObject* expected = nullptr;
      for (const SceneObject* o : drawn)
        if (ContainsScreenPoint(*o, at, CameraOf(*o))) expected = o;
      const SceneObject* hit = EventSystem::TargetAt(s.engine, at);
      ASSERT_EQ(hit, expected) << "at " << at.x << ", " << at.y;
      ++hits[hit];
    }
  for (const SceneObject* o : drawn) EXPECT_GT(hits[o], 10) << o->name() << " is met by the grid";
}

TEST(EventSystem, ClickFiresOnlyOnReleaseOverThePressedElement) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // press at the first point, moves, release at the last
    Lines expected;
  } cases[] = {
      {"press and release on A", {{-200, 0}, {-190, 5}}, {"click A"}},
      {"press on A, release on B", {{-200, 0}, {200, 0}}, {}},
      {"out of A and back before the release", {{-200, 0}, {0, 400}, {-200, 0}}, {"click A"}},
      {"press on nothing, release on A", {{0, 400}, {-200, 0}}, {}},
      {"press on the label over B", {{200, 0}, {210, 0}}, {"click B"}},
  };
  for (const Case& c : cases) {
    UiScene s;
    AddButton(s, "A", {-200, 0}, {200, 200});
    Button& b = AddButton(s, "B", {200, 0}, {200, 200});
    s.Box("Label", {0, 0}, {100, 50}, &b.object()).Add<Text>();  // a pointer target above B
    s.driver.Down(Screen(c.path.front()));
    s.driver.Step();
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
      s.driver.Move(Screen(c.path[i]));
      s.driver.Step();
    }
    EXPECT_EQ(s.heard, Lines{}) << c.what << ": nothing before the release";
    s.driver.Up(Screen(c.path.back()));
    s.driver.Step();
    EXPECT_EQ(s.heard, c.expected) << c.what;
  }
}

TEST(EventSystem, TapWithinOneFrameClicks) {
  UiScene s;
  AddButton(s, "A", {0, 0}, {200, 200});
  s.driver.Down(Screen({0, 0}));
  s.driver.Up(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(s.heard, Lines{"click A"});
}

TEST(EventSystem, DragOverAnItemScrollsTheViewAndCancelsTheItemsClick) {
  UiScene s;
  SceneObject& view = s.Box("View", {0, 0}, {400, 200});
  SceneObject& content = s.engine.CreateObject("Content", &view);
  content.SetAnchoredPosition({400, 0});  // left edges together
  content.SetAnchoredSize({1200, 200});
  ScrollView& scroll = view.Add<ScrollView>();
  scroll.content = content;
  scroll.onBeginDrag.AddListener(
      [&](const PointerEvent& e) { s.heard.push_back("begin " + std::to_string(int(e.position.x))); });
  scroll.onEndDrag.AddListener(
      [&](const PointerEvent& e) { s.heard.push_back("end " + std::to_string(int(e.position.x))); });
  Button& item = AddButton(s, "Item", {-500, 0}, {150, 150}, &content);  // over the view's left part

  // Under the drag threshold it is a click on the item.
  s.driver.Drag(Screen({-150, 0}), Screen({-144, 0}), 3);
  EXPECT_EQ(s.heard, Lines{"click Item"});
  s.heard.clear();

  s.driver.Down(Screen({-150, 0}));
  s.driver.Step();
  EXPECT_TRUE(item.pressed());
  s.driver.Move(Screen({-250, 0}));
  s.driver.Step();
  EXPECT_FALSE(item.pressed()) << "the drag took the pointer";
  EXPECT_TRUE(scroll.dragging());
  EXPECT_EQ(s.heard, Lines{"begin 290"});
  s.driver.Up(Screen({-150, 0}));  // back over the item: still no click
  s.driver.Step();
  EXPECT_EQ(s.heard, (Lines{"begin 290", "end 390"}));
  EXPECT_FALSE(scroll.dragging());
}

TEST(EventSystem, NonInteractableButtonIgnoresPressesAndStillCoversWhatIsBelow) {
  UiScene s;
  AddButton(s, "Under", {0, 0}, {300, 300});
  Button& top = AddButton(s, "Top", {0, 0}, {200, 200});
  top.interactable = false;
  top.pressTint = true;
  Graphic& look = top.object().Require<Image>();
  s.driver.Down(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(look.color, Color::White()) << "no tint";
  EXPECT_FALSE(top.pressed());
  s.driver.Up(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(s.heard, Lines{});

  // Switched off while held: the release does not click either.
  top.interactable = true;
  s.driver.Down(Screen({0, 0}));
  s.driver.Step();
  top.interactable = false;
  s.driver.Up(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(s.heard, Lines{});
}

TEST(EventSystem, PressTintLastsWhileHeldAndLeavesOtherColourChangesAlone) {
  UiScene s;
  Button& b = AddButton(s, "B", {0, 0}, {200, 200});
  b.pressTint = true;
  b.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  Image& look = b.object().Require<Image>();
  look.color = {1, 0.8f, 0.6f, 1};
  s.driver.Down(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(look.color, (Color{0.5f, 0.4f, 0.3f, 1}));
  s.driver.Up(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(look.color, (Color{1, 0.8f, 0.6f, 1}));

  s.driver.Down(Screen({0, 0}));
  s.driver.Step();
  look.color = Color::Black();  // the game recolours it while held
  s.driver.Up(Screen({0, 0}));
  s.driver.Step();
  EXPECT_EQ(look.color, Color::Black());
}

TEST(EventSystem, HandlerGoneDuringThePressHearsNothingMore) {
  for (int how = 0; how < 3; ++how) {
    UiScene s;
    Button& b = AddButton(s, "B", {0, 0}, {200, 200});
    s.driver.Down(Screen({0, 0}));
    s.driver.Step();
    if (how == 0) s.engine.Destroy(b.object());
    if (how == 1) b.object().SetActive(false);
    if (how == 2) b.SetEnabled(false);
    s.driver.Step();
    s.driver.Up(Screen({0, 0}));
    s.driver.Step();
    EXPECT_EQ(s.heard, Lines{}) << "case " << how;
  }
}

// Reads the pointer as the game does, in its frame tick.
struct PointerReader : Component {
  Lines* heard = nullptr;
  void Tick() override {
    const Input& in = engine().input();
    if (in.pointerPressed()) heard->push_back("game down " + std::to_string(int(in.pointerPosition().x)));
    if (in.pointerReleased()) heard->push_back("game up " + std::to_string(int(in.pointerPosition().x)));
  }
};

TEST(EventSystem, PointerStillReachesTheGameUnderAButton) {
  UiScene s;
  AddButton(s, "B", {0, 0}, {200, 200});
  s.engine.CreateObject("Game").Add<PointerReader>().heard = &s.heard;
  s.driver.Tap(Screen({0, 0}));
  // The UI phase comes before the frame ticks: the click precedes the game's view of that release.
  EXPECT_EQ(s.heard, (Lines{"game down 540", "click B", "game up 540"}));
}

}  // namespace
}  // namespace engine
