#pragma once
// The heaviest play frame, shared by the headless and the window benchmarks:
// the game scene at 1080 x 1920 with the densest hair layout (Hair2) and the
// densest moustache on a VIP, and a fast stroke (about 200 pixels a frame,
// back and forth over the hair from top to bottom) that cuts through it, so
// that every frame cuts dots, bursts hair bits, flies markers and moves the
// meter.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestDriver.h"
#include "game/levels/LevelManager.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/Scenes.h"
#include "game/state/Data.h"
#include "game/state/GameStatics.h"
#include "game/state/SceneIndex.h"

namespace bench {

inline constexpr engine::Vec2 kHeavyScreen{1080, 1920};
inline constexpr const char* kHeavyHair = "Hair/Hair2";
inline const char* const kHeavyMoustaches[] = {"Moustache/Moustache3", "Moustache/Moustache5"};
// The stroke: passes across the hair of this many frames, rows this far apart.
inline constexpr int kPassFrames = 4;
inline constexpr float kRowStep = 70;

// Every dot object of a layout (both groups).
inline std::vector<engine::SceneObject*> HeavyDots(const engine::SceneObject* layout) {
  std::vector<engine::SceneObject*> out;
  if (!layout) return out;
  for (std::size_t g = 0; g < layout->childCount() && g < 2; ++g)
    for (engine::SceneObject* dot : layout->Child(g).children()) out.push_back(dot);
  return out;
}

class HeavyPlay {
 public:
  /// `headless` false: an engine that a window can be opened on (a runtime::OpenWindow).
  explicit HeavyPlay(bool headless = true)
      : driver_(engine::EngineConfig{.screenSize = kHeavyScreen, .seed = 1, .headless = headless}) {
    engine::log::SetStderr(false);
    dataDir_ = std::filesystem::temp_directory_path() / ("snip-bench-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir_);
    engine::files::SetDataDir(dataDir_.string());
    engine::assets::SetRoot(SNIP_BENCH_ASSET_DIR);
    game::ResetGameStatics();
    // A VIP with no love stars wears a moustache; level 1 draws its layouts.
    game::LevelManager::levelNum = 1;
    game::LevelManager::leveldotNum = 4;
    game::Data::loveStar = 0;
    engine::Engine& e = driver_.engine();
    game::RegisterScenes(e);
    e.LoadSceneNow(game::kGameScene);
    driver_.Down({540, 1700});  // held for the whole run: nothing is judged
    driver_.Step(3);
    customers_ = driver_.Find("Canvas/Customers");
    for (std::uint64_t seed = 1; seed < 5000 && !seed_; ++seed)
      if (Place(seed)) seed_ = seed;
  }
  ~HeavyPlay() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  bool ok() const { return seed_.has_value() && !stroke_.empty(); }
  engine::Engine& engine() { return driver_.engine(); }
  engine::RenderSystem& render() { return *driver_.engine().Get<engine::RenderSystem>(); }
  std::size_t strokeFrames() const { return stroke_.size(); }
  int dotCount() const { return dotCount_; }

  /// A fresh copy of the heavy customer, the clipper at the stroke's start.
  void Reset() {
    Place(*seed_);
    next_ = 0;
  }
  bool done() const { return next_ >= stroke_.size(); }
  /// One frame of the stroke (the last position again once it is done).
  void StrokeFrame() {
    driver_.Move(stroke_[std::min(next_++, stroke_.size() - 1)]);
    driver_.Step();
  }
  /// Hair bits in flight.
  long Particles() const {
    long n = 0;
    if (customers_)
      for (const engine::ParticleSystem* p : customers_->GetInChildren<engine::ParticleSystem>())
        n += static_cast<long>(p->particles().size());
    return n;
  }
  /// Dots cut so far on the customer on screen.
  int Cut() const {
    int n = 0;
    for (const engine::Ref<engine::SceneObject>& dot : dots_)
      if (!dot || !dot->Require<engine::Image>().enabled()) ++n;
    return n;
  }

 private:
  // Places a new customer drawn with `seed`; true when it has the densest layouts.
  bool Place(std::uint64_t seed) {
    engine::Engine& e = driver_.engine();
    if (!customers_) return false;
    for (const auto& old : customers_->children()) e.Destroy(*old);
    e.random().Seed(seed);
    engine::SceneObject* customer = e.Instantiate("Human(Next)", customers_);
    if (!customer) return false;
    driver_.Step();  // assembly runs before its first tick; the old customer goes
    game::ProgressManager::isOver = false;
    game::HumanManager* human = game::MouseManager::Instance->humanManager.get();
    if (!human || !human->hairCountTrans || human->hairCountTrans->templatePath() != kHeavyHair) return false;
    engine::SceneObject* moustache = human->moustache.get();
    if (!moustache || std::none_of(std::begin(kHeavyMoustaches), std::end(kHeavyMoustaches),
                                   [&](const char* m) { return moustache->templatePath() == m; }))
      return false;
    dots_.clear();
    for (engine::SceneObject* d : HeavyDots(human->hairCountTrans.get())) dots_.emplace_back(d);
    for (engine::SceneObject* d : HeavyDots(moustache)) dots_.emplace_back(d);
    dotCount_ = static_cast<int>(dots_.size());
    if (stroke_.empty()) PlanStroke();
    return true;
  }

  // Back and forth over the dots' bounding box on the screen, top row first.
  void PlanStroke() {
    const engine::Camera& camera = driver_.engine().mainCamera();
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const engine::Ref<engine::SceneObject>& dot : dots_) {
      engine::Vec2 s = camera.WorldToScreen(dot->position()).xy();
      lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
      hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    bool rightward = true;
    for (float y = hi.y; y >= lo.y - kRowStep * 0.5f; y -= kRowStep) {
      for (int i = 0; i <= kPassFrames; ++i) {
        float f = static_cast<float>(i) / kPassFrames;
        float x = rightward ? lo.x + (hi.x - lo.x) * f : hi.x - (hi.x - lo.x) * f;
        stroke_.push_back({x, std::max(y, game::MouseManager::kTouchPadZone * kHeavyScreen.y + 1)});
      }
      rightward = !rightward;
    }
  }

  engine::TestDriver driver_;
  std::filesystem::path dataDir_;
  engine::SceneObject* customers_ = nullptr;
  std::optional<std::uint64_t> seed_;
  std::vector<engine::Vec2> stroke_;
  std::vector<engine::Ref<engine::SceneObject>> dots_;  // a cut dot is removed 0.5 s later
  int dotCount_ = 0;
  std::size_t next_ = 0;
};

}  // namespace bench
