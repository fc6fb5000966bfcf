#pragma once
// Easing curves: the standard formulas, t from 0 to 1.

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutQuart, InCirc, OutBack, InOutBack };

/// The eased fraction for `t` in [0, 1]; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

}  // namespace engine
