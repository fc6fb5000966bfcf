// snip-salon in the browser: the page's arguments as the command line (the
// page passes ?args=... on), the data folder in the browser's IndexedDB, and
// every save written back there as soon as it is made, and cuts vibrating
// through the browser.

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/io/Files.h"
#include "engine/platform/web/Browser.h"

int main(int argc, char** argv) {
  // Emscripten starts with every permission bit masked: saved files would
  // come back from IndexedDB unreadable.
  ::umask(022);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
    args.insert(args.begin(), {"--data-dir", engine::web::kDataDir});
  const std::string data = std::string(engine::web::kDataDir) + "/";
  engine::files::SetAfterWrite([data](const std::string& path) {
    if (path.starts_with(data)) engine::web::PersistData();
  });
  // Static: the frames run after main() has been left.
  static engine::web::BrowserVibrator vibrator;
  engine::vibration::Install(&vibrator);
  return app::RunProgram(args);
}
