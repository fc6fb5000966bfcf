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
#include "engine/core/SceneObject.h"

namespace game {

class TestIO;

/// What BuildFileTestScene made.
struct FileTestParts {
  engine::SceneObject* canvas = nullptr;
  TestIO* io = nullptr;
};

/// Builds the file test scene (scene kFileTestScene).
FileTestParts BuildFileTestScene(engine::Engine& engine);

}  // namespace game
