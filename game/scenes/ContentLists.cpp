/*
 * Parses the JSON text and copies one named list of strings out of it; each failing check sets the
 * error and ends the call, so no partly filled list gets out.
 */
#include "game/scenes/ContentLists.h"

#include <nlohmann/json.hpp>

namespace game {

std::optional<std::vector<std::string>> ParseStringList(std::string_view text, std::string_view key,
                                                        std::string& error) {
  // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  auto list = doc.find(key);
  if (list == doc.end() || !list->is_array()) {
    error = "no list \"" + std::string(key) + "\"";
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(list->size());
  for (const auto& s : *list) {
    if (!s.is_string()) {
      error = "list \"" + std::string(key) + "\" holds something other than text";
      return std::nullopt;
    }
    out.push_back(s.get<std::string>());
  }
  return out;
}

}  // namespace game
