#pragma once
// The content lists of the data files (data/names.json, data/colors.json):
// a JSON object whose lists of strings the game scene hands to the game
// manager. A list is taken whole or not at all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The strings of the list `key` in the JSON text; nullopt with `error` set
/// when the text is not an object, has no such list, or the list holds
/// anything but strings.
std::optional<std::vector<std::string>> ParseStringList(std::string_view text, std::string_view key,
                                                        std::string& error);

}  // namespace game
