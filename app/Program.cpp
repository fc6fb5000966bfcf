#include "app/Program.h"

#include <chrono>
#include <cstdlib>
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
#include "game/scenes/Scenes.h"
#include "game/state/SaveFile.h"
#include "game/state/SceneIndex.h"
#include "game/tools/AutoPlay.h"

namespace app {
namespace {

// Plays from `scene`: the start-up scene for the game, or a developer test screen.
int Play(const app::Options& options, int scene, const char* title) {
  engine::files::SetDataDir(options.dataDir ? std::filesystem::path(*options.dataDir)
                                            : engine::files::DefaultDataDir(game::kDataFolderName));
  engine::log::SetFile(engine::files::DataDir() + "/snip-salon.log");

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
  run.renderer = options.renderer == "software" ? engine::runtime::Renderer::Software : engine::runtime::Renderer::Gpu;
  int code = engine::runtime::Run(engine, run);
  engine::trace::Close();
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
  // The built assets beside the build tree, unless SNIP_ASSETS names others
  // (a tool's --assets overrides both).
  const char* assets = std::getenv("SNIP_ASSETS");
  engine::assets::SetRoot(assets && *assets ? assets : SNIP_DEFAULT_ASSET_DIR);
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
