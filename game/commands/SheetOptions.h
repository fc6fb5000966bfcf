#pragma once
// What the sheet commands share: the art they read and the one-frame render
// of a scene into a PNG file.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "game/scenes/LayoutData.h"

namespace game::sheets {

/// Sets the asset root (unless `assets` is empty) and reads the art data;
/// false after a line on stderr naming `command`.
bool LoadArt(const std::string& assets, std::string_view command, LayoutData& data);

/// Draws the scene `build` makes into a PNG file; false when it cannot be written.
bool RenderToFile(engine::Engine& engine, const std::function<void(engine::Engine&)>& build, const std::string& path);

}  // namespace game::sheets
