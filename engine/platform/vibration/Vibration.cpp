/*
 * Keeps one process-wide backend pointer, which Install swaps and Current reads on each call,
 * falling back to a desktop backend built on first use.
 */
#include "engine/platform/vibration/Vibration.h"

#include "engine/io/Log.h"

namespace engine::vibration {

namespace {
Vibrator* installed = nullptr;
}  // namespace

void DesktopVibrator::Vibrate() {
  ++count_;
  log::Info("vibrate");
}

DesktopVibrator& Desktop() {
  static DesktopVibrator desktop;
  return desktop;
}

Vibrator& Current() { return installed ? *installed : Desktop(); }

Vibrator* Install(Vibrator* vibrator) {
  Vibrator* previous = installed;
  installed = vibrator;
  return previous;
}

}  // namespace engine::vibration
