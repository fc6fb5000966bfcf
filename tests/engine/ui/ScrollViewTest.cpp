// Scroll views: normalized positions, dragging inside the bounds, and a page
// settle driven by a component the way a game's shop does it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RectClip.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using test::Screen;
using test::UiScene;

// A 400 x 200 view at the canvas centre over a content rectangle of
// `contentSize`, whose lower-left corner starts at the view's.
struct ScrollScene : UiScene {
  SceneObject& view = Box("View", {0, 0}, {400, 200});
  SceneObject& content = engine.CreateObject("Content", &view);
  ScrollView* scroll = nullptr;
  std::vector<Vec2> changes;

  explicit ScrollScene(Vec2 contentSize = {1200, 600}) {
    content.SetAnchoredSize(contentSize);
    content.SetAnchoredPosition(contentSize * 0.5f - Vec2{200, 100});
    scroll = &view.Add<ScrollView>();
    scroll->content = content;
    scroll->onValueChanged.AddListener([this](Vec2 p) { changes.push_back(p); });
  }
  /// The content's lower-left corner in the view's space.
  Vec2 Corner() const { return content.anchoredPosition() - content.size() * 0.5f; }
};

TEST(ScrollView, NormalizedPositionsPlaceTheContentsEnds) {
  struct Case {
    float h, v;
    Vec2 corner;  // where the content's lower-left corner ends up
    Vec2 reads;
  } cases[] = {
      {0, 0, {-200, -100}, {0, 0}},   // left end, bottom
      {1, 1, {-1000, -500}, {1, 1}},  // right edge and top edge on the view's
      {0.25f, 0.5f, {-400, -300}, {0.25f, 0.5f}},
      {-1, 2, {-200, -500}, {0, 1}},  // clamped
  };
  for (const Case& c : cases) {
    ScrollScene s;
    s.scroll->SetHorizontalNormalizedPosition(c.h);
    s.scroll->SetVerticalNormalizedPosition(c.v);
    EXPECT_NEAR(s.Corner().x, c.corner.x, 1e-3) << c.h;
    EXPECT_NEAR(s.Corner().y, c.corner.y, 1e-3) << c.v;
    EXPECT_NEAR(s.scroll->horizontalNormalizedPosition(), c.reads.x, 1e-5);
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), c.reads.y, 1e-5);
  }
}

TEST(ScrollView, ValueChangedOnlyWhenTheContentMoves) {
  ScrollScene s;
  s.scroll->SetHorizontalNormalizedPosition(0.5f);
  s.scroll->SetHorizontalNormalizedPosition(0.5f);
  s.scroll->SetHorizontalNormalizedPosition(-3);
  s.scroll->SetHorizontalNormalizedPosition(0);
  ASSERT_EQ(s.changes.size(), 2u);
  EXPECT_NEAR(s.changes[0].x, 0.5f, 1e-5);
  EXPECT_NEAR(s.changes[1].x, 0, 1e-5);
}

TEST(ScrollView, AnAxisWithNothingToShowDoesNotScroll) {
  ScrollScene s({1200, 150});  // lower than the view
  Vec2 before = s.Corner();
  s.scroll->SetVerticalNormalizedPosition(1);
  EXPECT_EQ(s.Corner(), before);
  EXPECT_EQ(s.scroll->verticalNormalizedPosition(), 0);
  s.driver.Drag(Screen({0, 0}), Screen({-100, -90}), 5);
  EXPECT_NEAR(s.Corner().x, before.x - 100, 1e-3);
  EXPECT_NEAR(s.Corner().y, before.y, 1e-3);
  EXPECT_FALSE(s.changes.empty());
}

TEST(ScrollView, DragMovesTheContentWithThePointerInsideTheBounds) {
  ScrollScene s;
  s.scroll->vertical = false;
  EXPECT_TRUE(s.view.Get<RectClip>()) << "the view clips its content";

  struct Case {
    float fromX, toX;
    float cornerX;  // after the drag
  } cases[] = {
      {100, -200, -500},                                         // follows the pointer exactly, from the press
      {150, -190, -840}, {100, -900, -1000},                     // held at the right end
      {-150, 190, -660}, {-150, 190, -320},  {-150, 190, -200},  // held at the left end
  };
  for (const Case& c : cases) {
    s.driver.Drag(Screen({c.fromX, 0}), Screen({c.toX, 60}), 6);
    EXPECT_NEAR(s.Corner().x, c.cornerX, 1e-3) << c.fromX << " -> " << c.toX;
    EXPECT_NEAR(s.Corner().y, -100, 1e-3) << "the vertical axis is off";
    EXPECT_FALSE(s.scroll->dragging());
  }
}

// Settles the view on a page while it is not dragged, as the shop does:
// p += (target - p) * min(1, dt * smooting); a swipe to the left aims at 1.
struct PageSettler : Component {
  ScrollView* scroll = nullptr;
  float target = 0;
  float smooting = 4;
  bool isDrag = false;
  Vec2 startPoint;

  void OnCreate() override {
    scroll->onBeginDrag.AddListener([this](const PointerEvent& e) {
      startPoint = e.position;
      isDrag = true;
    });
    scroll->onEndDrag.AddListener([this](const PointerEvent& e) {
      isDrag = false;
      target = e.position.x < startPoint.x ? 1.f : 0.f;
    });
  }
  void Tick() override {
    if (isDrag) return;
    float p = scroll->horizontalNormalizedPosition();
    float dt = engine().time().deltaTime();
    scroll->SetHorizontalNormalizedPosition(p + (target - p) * std::min(1.f, dt * smooting));
  }
};

TEST(ScrollView, PageSettleConvergesAndWaitsWhileDragged) {
  ScrollScene s;
  s.scroll->vertical = false;
  s.scroll->SetHorizontalNormalizedPosition(1);
  {
    Engine::BuildScope build(s.engine);  // the view is set before OnCreate
    s.engine.CreateObject("Settler").Add<PageSettler>().scroll = s.scroll;
  }
  auto p = [&] { return s.scroll->horizontalNormalizedPosition(); };

  // Towards 0: every frame closer, never past it.
  float last = p();
  for (int i = 0; i < 120; ++i) {
    s.driver.Step();
    EXPECT_LT(p(), last);
    EXPECT_GT(p(), 0);
    last = p();
  }
  EXPECT_LT(p(), 1e-3);

  // Held in the middle of a drag: no settling.
  s.driver.Down(Screen({100, 0}));
  s.driver.Step();
  s.driver.Move(Screen({-20, 0}));  // the drag begins here
  s.driver.Step();
  s.driver.Move(Screen({-300, 0}));
  s.driver.Step();
  float held = p();
  EXPECT_NEAR(held, 0.5f, 1e-3);
  s.driver.Step(30);
  EXPECT_FLOAT_EQ(p(), held);

  // Released after a swipe to the left: settles on 1.
  s.driver.Up(Screen({-300, 0}));
  s.driver.Step(180);
  EXPECT_NEAR(p(), 1, 1e-3);
}

}  // namespace
}  // namespace engine
