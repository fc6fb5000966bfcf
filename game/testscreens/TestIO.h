#pragma once
// The file test screen: checks that the app can write and read a text file
// in the device's storage, and can quit itself.
//
// Before its first tick it connects WriteBtn to WriteEvent, ReadBtn to
// ReadEvent and QuitBBtn to QuitEvent. The test file's path is the data
// directory's path with "Test.txt" appended directly, without a separator:
// the file lies beside the directory and is named after it. A failed write or
// read writes a log line and changes nothing on screen.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"

namespace game {

class TestIO : public engine::Copyable<TestIO> {
 public:
  /// Shows what was read.
  engine::Ref<engine::Text> ShowText;
  engine::Ref<engine::Button> WriteBtn;
  engine::Ref<engine::Button> ReadBtn;
  engine::Ref<engine::Button> QuitBBtn;

  /// The text the write puts in the file (UTF-8, no byte-order mark).
  static constexpr const char* kTestText = "测试一下";

  /// The test file's path.
  static std::string TestFilePath();

  void BeforeFirstTick() override;
  void RemapReferences(const engine::CopyMap& map) override;

  /// Creates or replaces the test file with kTestText.
  void WriteEvent();
  /// Shows the test file's whole text in ShowText.
  void ReadEvent();
  /// Ends the program.
  void QuitEvent();
};

}  // namespace game
