// What the screen builders share: a label laid over a button lets the press
// through to it, hidden parts of the label included.
#include <gtest/gtest.h>

#include "engine/core/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/testing/TestDriver.h"
#include "engine/ui/Button.h"
#include "game/scenes/Composer.h"

namespace game {
namespace {

using engine::SceneObject;

// A button in the middle of the screen and, drawn over it (a later sibling,
// not a child, so the press does not bubble up to the button), a label with
// an outline part and a part that shows only later.
struct Covered {
  Covered() {
    SceneObject& canvas = CreateCanvas(engine, engine::Canvas::Mode::Camera);
    SceneObject& target = Centred("Button", canvas);
    target.Add<engine::Image>();
    target.Add<engine::Button>().onClick.AddListener([this] { ++presses; });
    label = &Centred("Label", canvas);
    label->Add<engine::Text>().text = "Next";
    Centred("Outline", *label).Add<engine::Text>().text = "Next";
    later = &Centred("Later", *label);
    later->Add<engine::Image>();
    later->SetActive(false);
  }
  SceneObject& Centred(const char* name, SceneObject& parent) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.SetAnchors(kCentre, kCentre);
    o.SetAnchoredSize({400, 200});
    o.SetAnchoredPosition({0, 0});
    return o;
  }
  int Press() {
    driver.Step();
    driver.Tap({540, 960});
    driver.Step();
    return presses;
  }
  engine::TestDriver driver;
  engine::Engine& engine = driver.engine();
  SceneObject* label = nullptr;
  SceneObject* later = nullptr;
  int presses = 0;
};

TEST(PassPresses, ALabelOverAButtonLetsThePressThroughHiddenPartsIncluded) {
  {
    Covered plain;
    EXPECT_EQ(plain.Press(), 0) << "a label left as it is takes the press (the case the helper is for)";
  }
  Covered passing;
  EXPECT_EQ(PassPresses(passing.label), passing.label);
  EXPECT_EQ(passing.Press(), 1);
  passing.later->SetActive(true);
  EXPECT_EQ(passing.Press(), 2) << "a part shown after the build lets presses through too";
  EXPECT_EQ(PassPresses(nullptr), nullptr);
}

}  // namespace
}  // namespace game
