#pragma once
// Numbers of JSON data files as floats. A number that a float cannot hold
// (1e39, or a double's infinity) counts as a value of the wrong type, so no
// reader lets an infinity into positions, sizes or scales.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/math/Math.h"

namespace engine {

/// The value as a finite float; nullopt when it is not a number or lies outside the float range.
inline std::optional<float> FiniteFloat(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

/// Reads a point written [x, y], both finite floats, into `out`. Anything else
/// (another length, a non-number, a number outside the float range) returns
/// false and leaves `out` as it was, so a caller may keep a default.
inline bool ReadPoint(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2) return false;
  const std::optional<float> x = FiniteFloat(j[0]);
  const std::optional<float> y = FiniteFloat(j[1]);
  if (!x || !y) return false;
  out = {*x, *y};
  return true;
}

}  // namespace engine
