#include "engine/runtime/Runtime.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/input/TouchScript.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/platform/host/HostActivity.h"
#include "engine/platform/png/Png.h"
#include "engine/platform/sdl/SdlGpuRenderBackend.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/Browser.h"
#endif

namespace engine::runtime {

void InstallStandardSystems(Engine& engine) {
  // Created before the game draws anything, so that particle draws follow the seed alone.
  engine.EmplaceSystem<ParticleRandom>(engine.random());
  engine.EmplaceSystem<EventSystem>();
  engine.EmplaceSystem<PhysicsWorld2D>();
  engine.EmplaceSystem<TweenSystem>();
  // Fixed-step headless runs stay silent; a window plays through the sound card when there is one.
  engine.AddSystem(engine.headless() ? AudioSystem::Muted() : AudioSystem::OpenDefault());
  engine.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
}

bool WriteScreenshot(Engine& engine, const std::string& path) {
  RenderSystem* render = engine.Get<RenderSystem>();
  if (!render || !render->hasFrame()) {
    log::Error("no frame to write to " + path);
    return false;
  }
  Vec2 size = engine.screenSize();
  Texture frame = render->CaptureScreen({{0, 0}, size});
  std::vector<std::uint8_t> png = EncodePng(frame);
  std::error_code ec;
  if (png.empty() || !files::WriteAtomic(path, png, ec)) {
    log::Error("cannot write screenshot " + path + (ec ? ": " + ec.message() : ""));
    return false;
  }
  log::Info("screenshot written to " + path);
  return true;
}

namespace {

// The signal that asked a headless run to stop (0: none yet).
volatile std::sig_atomic_t stopSignal = 0;

#ifndef __EMSCRIPTEN__
void OnStopSignal(int signal) { stopSignal = signal; }

// While it lives, SIGTERM and SIGINT end a headless run after the frame in
// progress, so that its trace, recording and screenshot are written as at
// its last frame. A window run gets them from its window as a quit.
class StopSignals {
 public:
  explicit StopSignals(bool install) : installed_(install) {
    if (!installed_) return;
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, &oldTerm_);
    ::sigaction(SIGINT, &action, &oldInt_);
    // A signal the caller ignores (SIGINT in a shell's background job) stays ignored.
    if (oldTerm_.sa_handler == SIG_IGN) ::sigaction(SIGTERM, &oldTerm_, nullptr);
    if (oldInt_.sa_handler == SIG_IGN) ::sigaction(SIGINT, &oldInt_, nullptr);
  }
  ~StopSignals() {
    if (!installed_) return;
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    ::sigaction(SIGINT, &oldInt_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  bool installed_;
  struct sigaction oldTerm_ {};
  struct sigaction oldInt_ {};
};
#endif

// The frames of a run, one Step at a time, and its end.
struct Loop {
  using Clock = std::chrono::steady_clock;
  Engine& engine;
  RunOptions options;
  SdlWindow* window;
  Clock::time_point last = Clock::now();
  std::uint64_t frame = 0;
  std::uint64_t drawnBefore = 0;  // frames drawn before the latest step
  bool held = false;              // out of the player's sight: game time stands still
  std::optional<FrameTimes> frameTimes;

  Loop(Engine& e, const RunOptions& o, SdlWindow* w, std::optional<FrameTimes> times)
      : engine(e), options(o), window(w), frameTimes(std::move(times)) {}

  // Why play is held now (the window or the page out of sight), or nullptr.
  // Headless runs are never held: their frames are the run's own clock.
  const char* Away() const {
    if (engine.headless()) return nullptr;
#ifdef __EMSCRIPTEN__
    if (web::TakePageHidden()) return "the page is hidden";
#endif
    return window ? window->away() : nullptr;
  }

  // A frame out of sight: no step, so no tween, routine or timer moves; the
  // sound is held and what was written goes to lasting storage, since an
  // app out of sight may be ended without a word.
  void Hold(const char* why) {
    if (!held) {
      held = true;
      if (auto* audio = engine.Get<AudioSystem>()) audio->Suspend(true);
      log::Info(std::string("paused: ") + why);
      trace::Emit("pause", {{"time", engine.time().time()}});
      log::Flush();
#ifdef __EMSCRIPTEN__
      web::PersistData();
#endif
    }
    if (window && !window->WatchWhileAway()) engine.Quit();
    // The frame after the pause measures from here: no jump of game time.
    last = Clock::now();
  }

  void Resume() {
    held = false;
    if (auto* audio = engine.Get<AudioSystem>()) audio->Suspend(false);
    log::Info("resumed");
    trace::Emit("resume", {{"time", engine.time().time()}});
    // The first frame back is an ordinary one, whatever the pause lasted.
    last = Clock::now() - std::chrono::microseconds(16667);
  }

  // One frame; false once the run is over.
  bool Step() {
    if (engine.quitRequested() || (window && window->quitRequested())) return false;
    if (const int signal = stopSignal; signal != 0) {
      log::Info(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": the run ends after frame " +
                std::to_string(frame));
      return false;
    }
    if (const char* why = Away()) {
      Hold(why);
      return true;
    }
    if (held) Resume();
    bool lastFrame = options.frames && frame + 1 >= *options.frames;
    float dt = 1.0f / 60.0f;
    if (window) {
      auto now = Clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    if (lastFrame && options.screenshot) engine.RequestPicture();
    if (auto* render = engine.Get<RenderSystem>()) drawnBefore = render->framesDrawn();
    const std::uint64_t number = engine.frameCount();
    const auto begin = Clock::now();
    engine.Step(dt);
    if (frameTimes) frameTimes->Add(number, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    ++frame;
    if (options.afterFrame) options.afterFrame(engine);
    return !lastFrame;
  }

  // The exit code, after the screenshot when one was asked for.
  int Finish() {
    if (frameTimes) log::Info(Describe(frameTimes->Summary()));
    // A run that quit itself before its last frame was drawn still shows how it ended.
    if (auto* render = engine.Get<RenderSystem>(); options.screenshot && render && render->framesDrawn() == drawnBefore)
      render->Render(engine);
    if (options.screenshot && !WriteScreenshot(engine, *options.screenshot)) return 1;
    return 0;
  }
};

}  // namespace

SdlWindow* OpenWindow(Engine& engine, Renderer renderer, const std::string& title) {
  auto* render = engine.Get<RenderSystem>();
  auto* software = render ? dynamic_cast<SdlRenderBackend*>(&render->backend()) : nullptr;
  if (!software) {
    log::Error("a window needs the render system with its software backend");
    return nullptr;
  }
  const WindowDrawing drawing = renderer == Renderer::Gpu        ? WindowDrawing::Gpu
                                : renderer == Renderer::Software ? WindowDrawing::Software
                                                                 : WindowDrawing::Auto;
  auto opened = SdlWindow::Open(engine.screenSize(), title, drawing);
  if (!opened) return nullptr;  // Open logged why
  if (opened->accelerated()) {
    // The window's renderer draws from here on; the software backend goes.
    render->SetBackend(std::make_unique<SdlGpuRenderBackend>(opened->screen()));
  } else {
    opened->ShowSurfaceOf(software);
  }
  return &engine.AddSystem(std::move(opened));
}

int Run(Engine& engine, const RunOptions& options) {
  // Refused before the run rather than after it.
  if (std::error_code ec; options.screenshot && !files::CanReplace(*options.screenshot, ec)) {
    log::Error("cannot write screenshot " + *options.screenshot + ": " + ec.message());
    return 1;
  }
  if (options.replay) {
    auto events = LoadTouchScript(*options.replay);
    if (!events) return 1;
    engine.EmplaceSystem<TouchReplay>(std::move(*events));
  }
  std::optional<FrameTimes> frameTimes;
  if (options.frameTimes && !(frameTimes = FrameTimes::Open(*options.frameTimes))) return 1;
  SdlWindow* window = nullptr;
  if (!engine.headless()) {
    if (!options.windowClass.empty()) SdlWindow::SetClassName(options.windowClass);
    if (!(window = OpenWindow(engine, options.renderer, options.windowTitle))) return 1;
    if (!options.windowIcon.empty()) window->SetIcon(options.windowIcon);
  }
  // The loop's state lives on the heap: in the browser the frames run after
  // this call has been left.
  auto loop = std::make_shared<Loop>(engine, options, window, std::move(frameTimes));
  // Leaving the game where no host can close it: as a phone's back key
  // leaves an app, the page goes back and the window closes.
#ifdef __EMSCRIPTEN__
  if (window) SetLeaveWithoutHost(web::LeavePage);
#else
  if (window) SetLeaveWithoutHost([&engine] { engine.Quit(); });
#endif
#ifdef __EMSCRIPTEN__
  // The browser paces the frames.
  web::RunFrames([loop] {
    if (loop->Step()) return true;
    loop->Finish();
    return false;
  });
#else
  StopSignals signals(engine.headless());
  while (loop->Step()) {
    if (window) {
      // About 60 frames a second when the display does not pace presents
      // itself; a held run looks at its window ten times a second.
      auto next = loop->last + std::chrono::microseconds(loop->held ? 100000 : 16667);
      if (Loop::Clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  SetLeaveWithoutHost(nullptr);
  return loop->Finish();
#endif
}

}  // namespace engine::runtime
