#pragma once
// The game's scene list by index, as game/scenes/Scenes.cpp registers it.

namespace game {

/// The start-up scene the app opens with (splash, start-up logic, the host's receiver).
inline constexpr int kStartupScene = 0;
/// The game scene: the haircut with its HUD and panels.
inline constexpr int kGameScene = 1;
/// The developer screens, outside the game's flow: the file test and the line drawing test.
inline constexpr int kFileTestScene = 2;
inline constexpr int kLineTestScene = 3;

}  // namespace game
