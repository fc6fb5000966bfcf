#pragma once
// The browser's side of a run (emscripten): the frame loop handed to the
// page's animation frames, and the data folder kept in the browser's lasting
// storage. Only this folder includes emscripten.h. browser.js, linked in
// before the program starts, mounts the data folder (kDataDir) from IndexedDB
// and waits for it, resumes the sound on the first touch, click or key, turns
// the browser's back navigation into the back key (Escape), and holds the
// sound while the page is out of sight (hidden, or left for another page).

#include <functional>

#include "engine/platform/vibration/Vibration.h"

namespace engine::web {

/// Where the data folder lives in the browser's file system (IndexedDB-backed).
inline constexpr const char* kDataDir = "/data";

/// Calls `frame` once per animation frame until it returns false, flushing
/// the C streams after each (a closed tab keeps what was written). Never
/// returns, and the stack it was called on is reused: what `frame` uses must
/// live on the heap.
[[noreturn]] void RunFrames(std::function<bool()> frame);

/// Copies the data folder to IndexedDB, in the background; calls while a copy
/// runs are merged into one more copy after it.
void PersistData();

/// True while the page is out of sight (another tab in front, the browser or
/// the phone's screen off, the page left), and once more after it came back
/// if no frame ran meanwhile: a run that holds game time while this is true
/// sees every absence, even one the page's paused animation frames slept through.
bool TakePageHidden();

/// Leaves the game's page as Back would leave any other: the data folder is
/// written to IndexedDB first, then the browser goes back past the page.
void LeavePage();

/// Vibration through the browser's own (navigator.vibrate); where the browser
/// has none, a vibration does nothing.
class BrowserVibrator : public vibration::Vibrator {
 public:
  void Vibrate() override;
};

}  // namespace engine::web
