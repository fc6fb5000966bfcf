/*
 * Keeps the meter's reading as the width of one shared bar image; a change adds to that width and
 * updates the customer's face at once. Each tick with no finger down, the width and the true hair
 * left decide whether the round is won or lost. The bar must be set before OnCreate, which
 * publishes it to the static methods.
 */
#include "game/play/ProgressManager.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/round/Events.h"
#include "game/state/GameStatics.h"

namespace game {
namespace {

StaticReset resetMeter{[] { ProgressManager::progressImage.reset(); }};

// The customer on screen, or null before the first one registers.
HumanManager* Customer() { return MouseManager::Instance ? MouseManager::Instance->humanManager.get() : nullptr; }

}  // namespace

float ProgressManager::Width() { return progressImage ? progressImage->size().x : 0; }

void ProgressManager::SetProgress(float num) {
  if (!progressImage) {
    engine::log::Error("ProgressManager: the meter has no bar; a change of the reading is lost");
    return;
  }
  engine::Vec2 size = progressImage->size();
  size.x += num * kFullWidth;
  progressImage->SetSize(size);
  // The face gets a clamped fraction, worth at least one unit of width, so it is never passed 0 or
  // less even when the sum above falls below empty.
  if (HumanManager* customer = Customer())
    customer->ChangeSpriteByProgress(std::clamp(size.x, 1.0f, kFullWidth) / kFullWidth);
}

float ProgressManager::GetProgress() { return std::clamp(Width() / kFullWidth, 0.0f, 1.0f); }

void ProgressManager::OnChangeNum(float num) { SetProgress(num); }

engine::Vec2 ProgressManager::GetProgressRightVector() const {
  return {progressVector2.x + Width() * kHolderScale, progressVector2.y};
}

void ProgressManager::OnCreate() {
  engine::SceneObject& meter = object();
  progressImage = bar;
  if (!bar) engine::log::Error("ProgressManager: " + meter.Path() + " was handed no bar");
  Instance.Claim(this);
  if (!progressImage) return;
  const engine::Camera& camera = engine().mainCamera();
  // The bar's position goes from world through screen to the meter's local space, the base point
  // to which GetProgressRightVector adds the scaled width.
  const engine::Vec3 screen = camera.WorldToScreen(progressImage->position());
  engine::ScreenToLocalPoint(meter, screen.xy(), &camera, progressVector2);
}

void ProgressManager::OnDestroyed() { Instance.Release(this); }

void ProgressManager::Tick() {
  if (!progressImage) return;
  const float width = Width();
  const bool held = engine().input().pointerHeld();
  bool win = false;
  // Loss is tested first, so a meter at or below the loss width loses even when little hair is
  // left.
  if (width <= kLossWidth && !held && !isOver) {
    win = false;
  } else if (isOver || held) {
    return;
  } else if (HumanManager* customer = Customer();
             width >= kWinWidth || (customer && customer->GetTrueHairLength() <= kHairLeftForWin)) {
    win = true;
  } else {
    return;
  }
  engine::trace::Emit("result", {{"win", win}, {"width", engine::trace::Number(width)}});
  if (!round::result.empty()) {
    round::result.Raise(win);
  } else {
    // Closing the round here stops this error from repeating on every tick.
    engine::log::Error(std::string("ProgressManager: a ") + (win ? "win" : "loss") + " with no level manager");
    isOver = true;
  }
}

}  // namespace game
