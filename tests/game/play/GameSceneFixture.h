#pragma once
// The real game scene, built from the built assets, in a headless test
// driver: the customer on screen, its dots and the parts around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/testing/TestDriver.h"
#include "game/levels/LevelManager.h"
#include "game/play/CollisionManager.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/state/GameStatics.h"
#include "tests/game/state/SaveBytes.h"

namespace game::testing {

/// A test of the game scene past the tutorial (at level 2): the statics reset
/// first, the log kept off the test's output.
class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
    LevelManager::levelNum = 2;
  }
  void TearDown() override { engine::log::SetStderr(true); }
};

class GameScene {
 public:
  /// Loads the game scene with the progress already set by the caller (after
  /// ResetGameStatics) and runs its first frame: the first customer stands.
  explicit GameScene(engine::Vec2 screen = {1080, 1920}, std::uint64_t seed = 1)
      : driver_(engine::EngineConfig{.screenSize = screen, .seed = seed}) {
    engine::assets::SetRoot(SNIP_TEST_ASSET_DIR);
    engine::files::SetDataDir(dir_.path());
    engine::Engine& e = driver_.engine();
    e.RegisterScene(1, [this](engine::Engine& en) { parts_ = BuildGameScene(en); });
    e.LoadSceneNow(1);
    driver_.Step();
  }

  engine::TestDriver& driver() { return driver_; }
  engine::Engine& engine() { return driver_.engine(); }
  const GameSceneParts& parts() const { return parts_; }

  /// The customer on screen.
  HumanManager& Customer() const {
    HumanManager* h = MouseManager::Instance->humanManager.get();
    EXPECT_NE(h, nullptr) << "no customer on screen";
    return *h;
  }
  /// The uncut dots of the customer on screen of one kind.
  std::vector<CollisionManager*> Dots(Hair kind) const {
    std::vector<CollisionManager*> out;
    for (CollisionManager* d : Customer().object().GetInChildren<CollisionManager>())
      if (d->hairSelf == kind && !d->cut()) out.push_back(d);
    return out;
  }
  /// A dot's place in screen pixels.
  engine::Vec2 Screen(const engine::SceneObject& o) { return engine().mainCamera().WorldToScreen(o.position()).xy(); }
  float Width() const { return ProgressManager::progressImage->size().x; }
  /// The clipper's collider, tagged "Mouse".
  engine::CircleCollider2D& Clipper() const { return parts_.clipper->Require<engine::CircleCollider2D>(); }

  void Seconds(float s) { driver_.Step(static_cast<int>(s * 60 + 0.5f)); }

 private:
  ScratchDir dir_;
  engine::TestDriver driver_;
  GameSceneParts parts_;
};

}  // namespace game::testing
