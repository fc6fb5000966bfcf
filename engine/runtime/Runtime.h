#pragma once
// Puts an engine together and runs it: the standard systems, the window loop
// and the headless loop.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class SdlWindow;
}

namespace engine::runtime {

/// Adds the systems every run uses, in their phase order: touch replay (when
/// given), UI events, physics, tweens, audio and the software renderer. The
/// window (when not headless) is added by Run.
void InstallStandardSystems(Engine& engine);

/// How a window draws: through its accelerated renderer where a GPU
/// rasterizes for it (Auto), through it whatever rasterizes (Gpu), or on the
/// CPU. Headless runs always draw on the CPU.
enum class Renderer { Auto, Gpu, Software };

struct RunOptions {
  std::optional<std::uint64_t> frames;    // stop after this many frames
  std::optional<std::string> screenshot;  // write the last frame here as a PNG
  std::optional<std::string> replay;      // touch script fed instead of the pointer
  std::string windowTitle;                // the program names its window
  std::string windowClass;                // and its class (empty: SDL's default)
  std::string windowIcon;                 // a PNG file shown as the window's icon (empty: none)
  Renderer renderer = Renderer::Auto;     // software too when no accelerated renderer opens
  std::optional<std::string> frameTimes;  // one "FRAME MS" line a frame here, a summary to the log at the end
  /// Called after every frame (tests and tools watch the run through it).
  std::function<void(Engine&)> afterFrame;
};

/// Opens the window of a run that is not headless and adds it to `engine`:
/// drawn through its accelerated renderer when `renderer` asks for it and one
/// opens (for Auto, one a GPU rasterizes for), else by the software backend
/// of InstallStandardSystems. nullptr
/// with a log line when no window opens.
SdlWindow* OpenWindow(Engine& engine, Renderer renderer, const std::string& title);

/// Runs frames until the engine asks to quit, the window closes or the frame
/// limit is reached; a headless run also ends, after the frame in progress,
/// on SIGTERM or SIGINT, as a window run does when asked to close. Headless
/// engines step by 1/60 s; a window measures its frames, capped at 0.1 s.
/// Returns the process exit code. With `frameTimes` each frame's main-thread
/// time (the step, not the wait for the next frame) is written there,
/// numbered as the trace numbers frames, from 0.
int Run(Engine& engine, const RunOptions& options);

/// Writes the last drawn frame as a PNG file (atomically); false with a log line on failure.
bool WriteScreenshot(Engine& engine, const std::string& path);

}  // namespace engine::runtime
