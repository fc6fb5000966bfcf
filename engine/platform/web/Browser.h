#pragma once
// The browser's side of a run (emscripten): the frame loop handed to the
// page's animation frames, and the data folder kept in the browser's lasting
// storage. Only this folder includes emscripten.h. browser.js, linked in
// before the program starts, mounts the data folder (kDataDir) from IndexedDB
// and waits for it, resumes the sound on the first touch, click or key, and
// turns the browser's back navigation into the back key (Escape).

#include <functional>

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

}  // namespace engine::web
