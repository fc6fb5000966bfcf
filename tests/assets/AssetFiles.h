#pragma once
// Reads the committed asset sources for the asset tests.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace snip::assettest {

inline std::filesystem::path SourceDir() { return SNIP_ASSET_SOURCE_DIR; }

/// The whole text of a file below assets/, or an empty string if it cannot be read.
inline std::string ReadText(const std::filesystem::path& relative) {
  std::ifstream in(SourceDir() / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// Parses a JSON file below assets/; a missing or malformed file gives a discarded value.
inline nlohmann::json ReadJson(const std::filesystem::path& relative) {
  return nlohmann::json::parse(ReadText(relative), nullptr, /*allow_exceptions=*/false);
}

}  // namespace snip::assettest
