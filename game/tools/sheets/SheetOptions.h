#pragma once
// What the sheet commands share: their options, the art they read and the
// one-frame render of a scene into a PNG file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "game/scenes/LayoutData.h"

namespace game::sheets {

/// The options both commands share; the rest are their own.
struct Options {
  std::string out;
  std::string assets;
  std::optional<engine::Vec2> screen;
};

/// Parses main()'s arguments after the command word; false after a usage
/// line on stderr. `help` is set for --help or -h.
bool ParseOptions(int argc, char** argv, std::string_view command, std::string_view outFlag, bool takesScreen,
                  std::string_view usage, Options& options, bool& help);

/// Sets the asset root and reads the art data; false after a line on stderr.
bool LoadArt(const Options& options, std::string_view command, LayoutData& data);

/// Draws the scene `build` makes into a PNG file; false when it cannot be written.
bool RenderToFile(engine::Engine& engine, const std::function<void(engine::Engine&)>& build, const std::string& path);

}  // namespace game::sheets
