/*
 * Settles whether a window keeps its accelerated renderer: the tests run in a fixed order, and the
 * first to match gives both verdict and reason.
 */
#include "engine/platform/sdl/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

bool IsCpuRasterizer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // Taken as unsigned char because std::tolower is undefined for other negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kCpu = {"llvmpipe", "softpipe", "swrast", "swiftshader"};
  // Drivers may add details around the name, so a substring is enough; an empty string matches
  // none and passes for a GPU.
  return std::any_of(kCpu.begin(), kCpu.end(), [&](std::string_view name) { return lower.find(name) != lower.npos; });
}

RendererVerdict ChooseRenderer(bool sdlSoftware, std::string_view glRenderer, bool forced) {
  const std::string gl = glRenderer.empty() ? std::string() : " (" + std::string(glRenderer) + ")";
  // Tested first, so that it wins even over SDL's software renderer.
  if (forced) return {true, "asked for with --renderer gpu" + gl};
  if (sdlSoftware) return {false, "the accelerated renderer is SDL's software one"};
  if (IsCpuRasterizer(glRenderer))
    return {false, "the GL renderer" + gl + " rasterizes on the CPU, where the software window costs less"};
  return {true, "a GPU rasterizes" + gl};
}

}  // namespace engine
