#include "engine/platform/web/Browser.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine::web {
namespace {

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

}  // namespace engine::web
