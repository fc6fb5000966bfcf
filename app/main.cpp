// snip-salon: the game, its tools and its checks in one program.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/runtime/Runtime.h"
#include "game/platform/JvmAdHost.h"
#include "game/scenes/HairLayoutsCommand.h"
#include "game/scenes/Scenes.h"
#include "game/state/ProgressCommand.h"
#include "game/state/SaveFile.h"
#include "game/tools/sheets/ContactSheetCommand.h"
#include "game/tools/sheets/MockupsCommand.h"

namespace {

// Sets up the folders, log, seed and engine, loads scene 0 and runs it. Returns 1 when the trace
// file cannot be opened, otherwise the code from Run.
int Play(const app::Options& options) {
  engine::files::SetDataDir(options.dataDir ? std::filesystem::path(*options.dataDir)
                                            : engine::files::DefaultDataDir(game::kDataFolderName));
  // The log's path is built from the data folder, so SetDataDir has to come first.
  engine::log::SetFile(engine::files::DataDir() + "/snip-salon.log");

  // Without --seed the clock supplies one. It is logged below, since otherwise such a run could
  // not be repeated.
  std::uint64_t seed =
      options.seed.value_or(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::log::Info("seed " + std::to_string(seed) + " (replay a run with --seed)");

  engine::Engine engine(engine::EngineConfig{.screenSize = options.screen, .seed = seed, .headless = options.headless});
  engine::runtime::InstallStandardSystems(engine);
  // Frames count from 0 in the trace; events of the scene's loading belong to frame 0.
  if (options.trace && !engine::trace::Open(*options.trace, [&engine] {
        // Counts of 0 and 1 both give frame 0, and 2 gives frame 1; the test for 0 keeps the
        // subtraction from going below zero.
        return engine.frameCount() == 0 ? 0 : engine.frameCount() - 1;
      }))
    return 1;
  // Kept for the whole run: the host answers through it until the engine ends.
  std::shared_ptr<void> adHost;
  // `adHost` is declared after `engine`, so it is released before the engine is destroyed.
  if (options.adHost == "jvm") adHost = game::AttachJvmAdHost(engine);
  game::RegisterScenes(engine);
  // Comes after the trace is opened, so that events from loading are recorded, and after
  // RegisterScenes, which makes the scenes known to the engine.
  engine.LoadSceneNow(0);

  engine::runtime::RunOptions run;
  run.frames = options.frames;
  run.screenshot = options.screenshot;
  run.replay = options.replay;
  run.windowTitle = "Snip Salon";
  // Text other than "software" selects the gpu renderer.
  run.renderer = options.renderer == "software" ? engine::runtime::Renderer::Software : engine::runtime::Renderer::Gpu;
  int code = engine::runtime::Run(engine, run);
  // The trace's frame callback holds a reference to the local `engine`, so the trace is closed
  // while the engine still exists.
  engine::trace::Close();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::ParseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "snip-salon: %s\n\n%s", error.c_str(), app::HelpText().c_str());
    return 2;
  }
  if (options->help && options->command.empty()) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  // The built assets beside the build tree, unless SNIP_ASSETS names others
  // (a command's --assets overrides both).
  const char* assets = std::getenv("SNIP_ASSETS");
  // An empty SNIP_ASSETS counts as unset. The root is set before a scene or tool starts, so that
  // their assets are looked up in the right folder.
  engine::assets::SetRoot(assets && *assets ? assets : SNIP_DEFAULT_ASSET_DIR);
  if (options->command.empty()) return Play(*options);
  if (options->command == "progress") return game::RunProgressCommand(argc, argv);
  if (options->command == "contact-sheet") return game::RunContactSheetCommand(argc, argv);
  if (options->command == "mockups") return game::RunMockupsCommand(argc, argv);
  if (options->command == "hair-layouts") return game::RunHairLayoutsCommand(argc, argv);
  std::fprintf(stderr, "snip-salon: unknown command %s\n\n%s", options->command.c_str(), app::HelpText().c_str());
  return 2;
}
