#include "engine/platform/web/Browser.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine::web {
namespace {

// Told by the page (browser.js) whenever its visibility changes.
bool pageHidden = false;
bool hiddenSinceTaken = false;

// How long a cut's vibration lasts, in milliseconds: a short tick.
constexpr int kVibrationMs = 40;

// Where the browser has no vibration (most desktops), nothing happens.
EM_JS(void, VibrateFor, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

std::function<bool()>& Frame() {
  static std::function<bool()> frame;
  return frame;
}

void OnAnimationFrame() {
  const bool more = Frame()();
  std::fflush(nullptr);
  if (!more) {
    emscripten_cancel_main_loop();
    EM_ASM(if (Module.snipEnded) Module.snipEnded(););
  }
}

}  // namespace

void RunFrames(std::function<bool()> frame) {
  Frame() = std::move(frame);
  // 0: at the page's animation frame rate; 1: leave the caller for good.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
  std::abort();  // not reached: the call above does not return
}

void PersistData() { EM_ASM(Module.snipPersist();); }

bool TakePageHidden() {
  const bool hidden = pageHidden || hiddenSinceTaken;
  hiddenSinceTaken = false;
  return hidden;
}

void LeavePage() { EM_ASM(Module.snipLeave();); }

void BrowserVibrator::Vibrate() { VibrateFor(kVibrationMs); }

}  // namespace engine::web

// Called by browser.js on visibilitychange, pagehide and pageshow.
extern "C" EMSCRIPTEN_KEEPALIVE void snip_page_hidden(int hidden) {
  engine::web::pageHidden = hidden != 0;
  if (hidden) engine::web::hiddenSinceTaken = true;
}
