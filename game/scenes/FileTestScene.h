#pragma once
// The file test screen: a label that shows what was read, and the write,
// read and quit buttons of TestIO.
//
//   Canvas           TestIO
//     Background
//     Title          "文件测试"
//     Path           the test file's path
//     ShowText       the label TestIO fills
//     WriteBtn, ReadBtn, QuitBBtn   each an Image, a Button and a "Label" child

#include "engine/core/Engine.h"

namespace game {

/// Builds the scene.
void BuildFileTestScene(engine::Engine& engine);

}  // namespace game
