/*
 * Connects three buttons to a write, a read and a quit, so file storage can be tried by hand.
 * Writing and reading share nothing but the path from TestFilePath, so a read shows whatever is on
 * disk, including text from an earlier run. Each outcome is logged.
 */
#include "game/testscreens/TestIO.h"

#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace game {

std::string TestIO::TestFilePath() { return engine::files::DataDir() + "Test.txt"; }

void TestIO::BeforeFirstTick() {
  // A missing button is logged and skipped; the others are still connected.
  auto connect = [](engine::Ref<engine::Button>& button, const char* name, auto action) {
    if (!button) {
      engine::log::Error(std::string("TestIO: no ") + name + " is set; it does nothing");
      return;
    }
    button->onClick.AddListener(action);
  };
  connect(WriteBtn, "WriteBtn", [this] { WriteEvent(); });
  connect(ReadBtn, "ReadBtn", [this] { ReadEvent(); });
  connect(QuitBBtn, "QuitBBtn", [this] { QuitEvent(); });
}

void TestIO::RemapReferences(const engine::CopyMap& map) {
  map.Remap(ShowText);
  map.Remap(WriteBtn);
  map.Remap(ReadBtn);
  map.Remap(QuitBBtn);
}

void TestIO::WriteEvent() {
  const std::string path = TestFilePath();
  std::error_code ec;
  // The view stops before the terminating null, so the file holds just the text: four characters
  // of three bytes, 12 in all.
  if (!engine::files::WriteAtomic(path, std::string_view(kTestText), ec)) {
    engine::log::Error("TestIO: cannot write " + path + ": " + ec.message());
    return;
  }
  engine::log::Info("TestIO: wrote " + path);
}

void TestIO::ReadEvent() {
  const std::string path = TestFilePath();
  std::error_code ec;
  auto bytes = engine::files::ReadAll(path, ec);
  if (!bytes) {
    engine::log::Error("TestIO: cannot read " + path + ": " + ec.message());
    return;
  }
  std::string text(bytes->begin(), bytes->end());
  // A text reader drops a UTF-8 byte-order mark, should another tool have written one.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  // Without a text object the read still runs and is logged.
  if (ShowText) ShowText->text = text;
  // Counts the bytes of the file, including a mark dropped above: 15 rather than 12 if one
  // precedes the test text.
  engine::log::Info("TestIO: read " + std::to_string(bytes->size()) + " bytes from " + path);
}

void TestIO::QuitEvent() {
  engine::log::Info("TestIO: quit");
  engine().Quit();
}

}  // namespace game
