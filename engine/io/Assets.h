#pragma once
// Where the built assets are (PNG art, sounds, data, clips). The program
// sets the root at start (default: "assets" in the working directory).

#include <string>

namespace engine::assets {

/// Sets the asset root folder.
void SetRoot(std::string root);
/// The asset root folder (no trailing separator).
const std::string& Root();
/// The full path of an asset given relative to the root ("art/play/splash.png").
std::string Path(std::string_view relative);

}  // namespace engine::assets
