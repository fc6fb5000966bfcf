#pragma once
// What a hair dot is: hair the player should cut, or hair that must stay.

namespace game {

enum class Hair { True = 0, False = 1 };

}  // namespace game
