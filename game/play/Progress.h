#pragma once
// The two ends of the satisfaction meter: empty (Left) and full (Right).

namespace game {

enum class Progress { Left = 0, Right = 1 };

}  // namespace game
