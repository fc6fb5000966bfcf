#pragma once
// Which renderer a window keeps when left to choose: an accelerated renderer
// pays only where a GPU rasterizes. A GL driver that rasterizes on the CPU
// (as a display without a GPU offers) spends this process's own threads on
// every pixel, far more than the software backend does for the same frame.

#include <string>
#include <string_view>

namespace engine {

/// True when `glRenderer` (the GL driver's renderer string) names a
/// rasterizer that runs on the CPU.
bool IsCpuRasterizer(std::string_view glRenderer);

/// What the window draws with, and why, for the one log line that says so.
struct RendererVerdict {
  bool accelerated = false;
  std::string why;
};

/// The choice for an accelerated renderer that opened: `sdlSoftware` when SDL
/// itself reports a software renderer, `glRenderer` its GL renderer string
/// (empty when the renderer is not GL's or the string could not be read).
/// With `forced` (the GPU path asked for by name) the renderer is kept
/// whatever rasterizes.
RendererVerdict ChooseRenderer(bool sdlSoftware, std::string_view glRenderer, bool forced);

}  // namespace engine
