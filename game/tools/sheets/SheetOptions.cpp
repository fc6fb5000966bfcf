/*
 * Carries a sheet command from its arguments to a finished PNG. ParseOptions fills Options,
 * LoadArt uses the asset root from it to read the layout data, and RenderToFile runs a scene for
 * one frame and saves the picture. The steps report failure by returning false, leaving the exit
 * code to the caller.
 */
#include "game/tools/sheets/SheetOptions.h"

#include <charconv>
#include <iostream>
#include <system_error>

#include "engine/io/Assets.h"
#include "engine/runtime/Runtime.h"

namespace game::sheets {
namespace {

// Both numbers must use up their side of the first 'x' completely: "1080x1920" passes,
// "1080x1920px" and "1080X1920" do not. Each side may be 256 to 8192 inclusive, and `out` is
// untouched on failure.
bool ParseScreen(std::string_view s, engine::Vec2& out) {
  std::size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  auto [pw, ew] = std::from_chars(s.data(), s.data() + x, w);
  auto [ph, eh] = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  if (ew != std::errc() || eh != std::errc() || pw != s.data() + x || ph != s.data() + s.size()) return false;
  if (w < 256 || h < 256 || w > 8192 || h > 8192) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, std::string_view command, std::string_view outFlag, bool takesScreen,
                  std::string_view usage, Options& o, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The command word is skipped wherever it stands, except as the value of a flag.
    if (arg == command) continue;
    if (arg == "--help" || arg == "-h") {
      // Help ends the parse at once: later arguments go unchecked, but a bad one before it has
      // already failed.
      help = true;
      return true;
    }
    bool hasValue = i + 1 < argc;
    // A flag in last place has no value and falls through to the error, as does an unknown one.
    bool ok = hasValue;
    if (arg == outFlag && hasValue) {
      o.out = argv[++i];
    } else if (arg == "--assets" && hasValue) {
      o.assets = argv[++i];
    } else if (arg == "--screen" && takesScreen && hasValue) {
      engine::Vec2 s;
      // `arg` still names the flag after the index moves on, so a bad size is reported as
      // '--screen'.
      ok = ParseScreen(argv[++i], s);
      if (ok) o.screen = s;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << command << ": bad or incomplete argument '" << arg << "'\n" << usage;
      return false;
    }
  }
  return true;
}

bool LoadArt(const Options& o, std::string_view command, LayoutData& data) {
  // The root has to change before LoadBuilt reads from it; an empty option keeps the current root.
  if (!o.assets.empty()) engine::assets::SetRoot(o.assets);
  data = LayoutData::LoadBuilt();
  if (!data.hasLayout() || !data.hasManifest()) {
    std::cerr << command << ": the art data in " << engine::assets::Root() << "/art is missing or malformed\n";
    return false;
  }
  return true;
}

bool RenderToFile(engine::Engine& e, const std::function<void(engine::Engine&)>& build, const std::string& path) {
  e.RegisterScene(0, build);
  e.LoadSceneNow(0);
  // The picture is requested before the step, so that this single frame is the one drawn for the
  // screenshot.
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  return engine::runtime::WriteScreenshot(e, path);
}

}  // namespace game::sheets
