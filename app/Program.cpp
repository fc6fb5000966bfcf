#include "app/Program.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/input/TouchScript.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/runtime/Runtime.h"
#ifndef __EMSCRIPTEN__
#include "game/platform/jvm/JvmAdHost.h"
#endif
#include "game/autoplay/AutoPlay.h"
#include "game/scenes/LayoutData.h"
#include "game/scenes/Scenes.h"
#include "game/state/SaveFile.h"
#include "game/state/SceneIndex.h"

namespace app {
namespace {

// Where the built assets are when SNIP_ASSETS names none: beside an
// installed program (its folder, then the install's relative path to the
// data), else in the build tree it was built in.
std::string DefaultAssetDir() {
#ifdef SNIP_INSTALLED_ASSET_DIR
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = (program.parent_path() / SNIP_INSTALLED_ASSET_DIR).lexically_normal();
    if (std::filesystem::is_directory(installed, error)) return installed.string();
  }
#endif
  return SNIP_DEFAULT_ASSET_DIR;
}

// Plays from `scene`: the start-up scene for the game, or a developer test screen.
int Play(const app::Options& options, int scene, const char* title) {
  // A run that could save nothing is not started (SetDataDir said why).
  if (!engine::files::SetDataDir(options.dataDir ? std::filesystem::path(*options.dataDir)
                                                 : engine::files::DefaultDataDir(game::kDataFolderName)))
    return 1;
  engine::log::SetFile(engine::files::DataDir() + "/snip-salon.log");
  // The game cannot play without its art: said once, before any scene is built.
  if (scene == game::kStartupScene) {
    if (std::string missing = game::CheckBuiltArt(); !missing.empty()) {
      const char* named = std::getenv("SNIP_ASSETS");
      engine::log::Error("cannot start: " + missing + (named && *named ? ", in the assets SNIP_ASSETS names" : ""));
      return 1;
    }
  }
  engine::log::Info("assets from " + engine::assets::Root());

  std::uint64_t seed =
      options.seed.value_or(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::log::Info("seed " + std::to_string(seed) + " (replay a run with --seed)");

  // On the heap: in the browser the frames run after this call has been left,
  // and the engine stays for the page's life.
  auto owned = std::make_unique<engine::Engine>(
      engine::EngineConfig{.screenSize = options.screen, .seed = seed, .headless = options.headless});
  engine::Engine& engine = *owned;
  engine::runtime::InstallStandardSystems(engine);
  // Frames count from 0 in the trace; events of the scene's loading belong to frame 0.
  if (options.trace &&
      !engine::trace::Open(*options.trace, [e = &engine] { return e->frameCount() == 0 ? 0 : e->frameCount() - 1; }))
    return 1;
  // Kept for the whole run: the host answers through it until the engine ends.
  std::shared_ptr<void> adHost;
#ifdef __EMSCRIPTEN__
  // No JVM in the browser: advertisements complete at once, as off Android.
  if (options.adHost) engine::log::Warn("--ad-host: there is no JVM in the browser; playing with no host");
#else
  if (options.adHost == "jvm") adHost = game::AttachJvmAdHost(engine);
#endif
  game::RegisterScenes(engine);
  // Its seed is the run's, so that --seed replays an autoplayed run too.
  game::AutoPlay* autoplay = nullptr;
  if (options.autoplay) autoplay = &engine.EmplaceSystem<game::AutoPlay>(seed, game::LookAtGameScene);
  if (autoplay && options.record) autoplay->Record();
  engine.LoadSceneNow(scene);

  engine::runtime::RunOptions run;
  run.frames = options.frames;
  run.screenshot = options.screenshot;
  run.replay = options.replay;
  run.windowTitle = title;
  run.frameTimes = options.frameTimes;
  run.windowClass = "snip-salon";  // the desktop entry's name
  run.windowIcon = engine::assets::Path("icon.png");
  run.renderer = options.renderer == "software" ? engine::runtime::Renderer::Software
                 : options.renderer == "gpu"    ? engine::runtime::Renderer::Gpu
                                                : engine::runtime::Renderer::Auto;
  int code = engine::runtime::Run(engine, run);
  // A trace with lines missing is a failed run, though the game played on.
  if (!engine::trace::Close() && code == 0) code = 1;
  if (autoplay && options.record) {
    std::string script = "# recorded by --autoplay --seed " + std::to_string(seed) + "\n" +
                         engine::FormatTouchScript(autoplay->recorded());
    if (std::error_code error; !engine::files::WriteAtomic(*options.record, script, error)) {
      engine::log::Error("cannot write the touch script " + *options.record + ": " + error.message());
      return code == 0 ? 1 : code;
    }
  }
  return code;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  Parsed parsed = ParseCommandLine(args, std::cout, std::cerr);
  if (!parsed.run) return parsed.exitCode;
  const Options& o = parsed.options;
  // SNIP_ASSETS names the built assets, else they are found from the program
  // (a tool's --assets overrides both).
  const char* assets = std::getenv("SNIP_ASSETS");
  engine::assets::SetRoot(assets && *assets ? assets : DefaultAssetDir());
  if (o.command.empty()) return Play(o, game::kStartupScene, "Snip Salon");
  if (o.command == "file-test") return Play(o, game::kFileTestScene, "Snip Salon - file test");
  if (o.command == "line-test") return Play(o, game::kLineTestScene, "Snip Salon - line test");
  if (o.command == "progress") return game::RunProgressCommand(o.progress);
  if (o.command == "contact-sheet") return game::RunContactSheetCommand(o.contactSheet);
  if (o.command == "mockups") return game::RunMockupsCommand(o.mockups);
  if (o.command == "hair-layouts") return game::RunHairLayoutsCommand(o.hairLayouts);
  std::cerr << "snip-salon: " << o.command << " has no runner\n";
  return 2;
}

}  // namespace app
