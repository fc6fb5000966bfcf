#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/RendererChoice.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

namespace {
// Starting and quitting must name the same flags, because SDL counts the users of each subsystem.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

SdlScreen::~SdlScreen() {
  bars.Release();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(kSubsystems);
  }
}

namespace {
// The GL renderer string of `renderer`'s context (current once the renderer
// opened), or empty when the renderer is not GL's or it cannot be read.
std::string GlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  if (!SDL_GL_GetCurrentContext()) return {};
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// The GL renderer string of a bare GL context on a hidden window, asked in a
// child process before this one starts its display (empty when none opens
// or the child does not answer in time). A CPU rasterizer found so never
// loads into the game's process: loading one there, even just to ask its
// name, leaves some 55 MB of it behind.
std::string ProbeGlRenderer() {
  // A child of a process whose display is up would talk over its connection.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return {};
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return {};
  }
  if (child == 0) {
    close(pipeEnds[0]);
    std::string name;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GL_CreateContext(probe)) {  // current: the child ends with it
          using GetString = const unsigned char* (*)(unsigned);
          constexpr unsigned kGlRenderer = 0x1F01;
          auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
          if (const unsigned char* got = get ? get(kGlRenderer) : nullptr) name = reinterpret_cast<const char*>(got);
        }
      }
    }
    const ssize_t written = write(pipeEnds[1], name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);  // no exit handlers of the parent's
  }
  close(pipeEnds[1]);
  std::string name;
  char buffer[256];
  pollfd wait{pipeEnds[0], POLLIN, 0};
  while (poll(&wait, 1, 5000) > 0) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    name.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  kill(child, SIGKILL);  // gone already unless it hung
  waitpid(child, nullptr, 0);
  return name;
}
#else
// Where GPUs are the rule (phones, browsers), the renderer itself is asked.
std::string ProbeGlRenderer() { return {}; }
#endif

SDL_Window* CreatePortraitWindow(const std::string& title, Vec2 logical) {
  // A portrait window as tall as the desktop comfortably allows.
  int height = 800;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) height = static_cast<int>(usable.h * 0.9f);
  height = std::clamp(height, 200, static_cast<int>(logical.y));
  int width = std::max(1, static_cast<int>(std::lround(height * logical.x / logical.y)));
  return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(Vec2 logical, const std::string& title, WindowDrawing drawing) {
  // The first click on an unfocused window is a touch like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // A window surface is the window's own pixels, not a texture of a renderer
  // made for it: showing software frames then loads no GL driver at all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Asked before this process starts its display (the child must not share it).
  const std::string probed = drawing == WindowDrawing::Auto ? ProbeGlRenderer() : std::string();
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    log::Error(std::string("window: no display (") + SDL_GetError() + "); run with --headless");
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->screen_ = std::make_shared<SdlScreen>();
  w->logical_ = logical;

  SdlScreen& screen = *w->screen_;
  screen.window = CreatePortraitWindow(title, logical);
  if (!screen.window) {
    log::Error(std::string("window: cannot open (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  if (drawing == WindowDrawing::Software) log::Info("window: drawing in software (asked for with --renderer software)");
  bool probedCpu = false;
  if (drawing == WindowDrawing::Auto) {
    if (IsCpuRasterizer(probed)) {
      probedCpu = true;
      log::Info("window: drawing in software: " + ChooseRenderer(false, probed, false).why);
    }
  }
  if (drawing != WindowDrawing::Software && !probedCpu) {
    screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    if (screen.renderer && SDL_GetRendererInfo(screen.renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_ACCELERATED) && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
      const RendererVerdict verdict =
          ChooseRenderer((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0,
                         GlRendererOf(screen.renderer), drawing == WindowDrawing::Gpu);
      if (verdict.accelerated) {
        screen.accelerated = true;
        log::Info(std::string("window: drawing through the accelerated renderer (") + info.name + "): " + verdict.why);
      } else {
        log::Info("window: drawing in software: " + verdict.why);
        // A fresh window, so that nothing of the GL driver's stays with it.
        SDL_DestroyRenderer(screen.renderer);
        screen.renderer = nullptr;
        SDL_DestroyWindow(screen.window);
        screen.window = CreatePortraitWindow(title, logical);
        if (!screen.window) {
          log::Error(std::string("window: cannot open (") + SDL_GetError() + ")");
          SDL_QuitSubSystem(kSubsystems);
          return nullptr;
        }
      }
    } else {
      log::Warn(std::string("window: drawing in software: no accelerated renderer opens (") + SDL_GetError() + ")");
      if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
      screen.renderer = nullptr;
    }
  }
  // Software drawing shows its frames on the window's surface, scaled on the
  // CPU; where the window has none, through any renderer that opens.
  if (!screen.renderer && !SDL_GetWindowSurface(screen.window)) {
    log::Warn(std::string("window: no window surface (") + SDL_GetError() + "); showing frames through a renderer");
    screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!screen.renderer) screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
    if (!screen.renderer) {
      log::Error(std::string("window: no renderer (") + SDL_GetError() + ")");
      return nullptr;  // the screen closes the window
    }
  }
  w->window_ = screen.window;
  w->renderer_ = screen.renderer;
  return w;
}

void SdlWindow::SetClassName(const std::string& name) {
  // SDL reads these when its video starts; a name the user set stays.
  setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
}

bool SdlWindow::SetIcon(const std::string& pngPath) {
  SDL_Surface* icon = IMG_Load(pngPath.c_str());
  if (!icon) {
    log::Warn("window: no icon (" + pngPath + ": " + IMG_GetError() + ")");
    return false;
  }
  SDL_SetWindowIcon(window_, icon);  // SDL keeps its own copy
  SDL_FreeSurface(icon);
  return true;
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::ToggleFullscreen() {
  // The desktop's own mode: no mode switch, the frame is letterboxed into it
  // as into any window size.
  const bool on = !fullscreen();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warn(std::string("window: cannot switch fullscreen (") + SDL_GetError() + ")");
    return;
  }
  log::Info(on ? "window: fullscreen" : "window: windowed");
}

SdlWindow::~SdlWindow() {
  if (frame_) SDL_DestroyTexture(frame_);
  if (scaled_) SDL_FreeSurface(scaled_);
}

void SdlWindow::Run(Phase phase, Engine& engine) {
  if (const auto* render = engine.Get<RenderSystem>()) screen_->bars.Set(render->margins);
  if (phase == Phase::Input) {
    if (!PollEvents(engine.input())) engine.Quit();
  } else if (phase == Phase::EndOfFrame) {
    Present();
  }
}

Vec2 SdlWindow::windowSize() const {
  // These are window coordinates, which on a high-DPI display can be fewer than the output pixels
  // that Present works with.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlWindow::PollEvents(Input& input) {
  const Vec2 win = windowSize();
  auto toScreen = [&](float x, float y) { return WindowToScreen({x, y}, win, logical_); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        OnSightEvent(e);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        ++screen_->targetResets;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.BackKey();
        if (e.key.keysym.sym == SDLK_F11 ||
            ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
          ToggleFullscreen();
        break;
      // Touch screens send both finger and mouse events; the mouse copies
      // (SDL_TOUCH_MOUSEID) are skipped so that a touch counts once.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(toScreen(e.button.x, e.button.y));
        if (e.button.button == SDL_BUTTON_RIGHT) input.RightButtonDown();
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(toScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        input.PointerMove(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ >= 0) break;  // one finger drives the pointer
        finger_ = e.tfinger.fingerId;
        fingerTouch_ = e.tfinger.touchId;
        input.PointerDown(toScreen(e.tfinger.x * win.x, e.tfinger.y * win.y));
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId != finger_ || e.tfinger.touchId != fingerTouch_) break;
        input.PointerMove(toScreen(e.tfinger.x * win.x, e.tfinger.y * win.y));
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId != finger_ || e.tfinger.touchId != fingerTouch_) break;
        finger_ = -1;
        input.PointerUp(toScreen(e.tfinger.x * win.x, e.tfinger.y * win.y));
        break;
      default:
        break;
    }
  }
  return !quit_;
}

void SdlWindow::OnSightEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      return;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      return;
    default:
      break;
  }
  if (e.type != SDL_WINDOWEVENT) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      break;
#ifndef __EMSCRIPTEN__
    // A page without focus (its address bar in use) is still in sight; the
    // page's own visibility says when it is not.
    case SDL_WINDOWEVENT_FOCUS_LOST:
      unfocused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      unfocused_ = false;
      break;
#endif
    case SDL_WINDOWEVENT_EXPOSED:
      // A window uncovered while play is held shows its last frame again;
      // the accelerated renderer's buffers hold nothing to show once more.
      if (away() && backend_) Present();
      break;
    default:
      break;
  }
}

const char* SdlWindow::away() const {
  if (background_) return "the app is in the background";
  if (minimized_) return "the window is minimized";
  if (hidden_) return "the window is hidden";
  if (unfocused_) return "the window has lost its focus";
  return nullptr;
}

bool SdlWindow::WatchWhileAway() {
  SDL_PumpEvents();
  // Motion over a window in the background means nothing to the game.
  SDL_FlushEvent(SDL_MOUSEMOTION);
  SDL_Event e;
  // Quit, the app's and the display's events and the window's own come
  // before any input event in SDL's numbering.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_WINDOWEVENT) > 0) {
    if (e.type == SDL_QUIT) quit_ = true;
    OnSightEvent(e);
  }
  return !quit_;
}

void SdlWindow::Present() {
  if (!backend_) {  // the GPU backend has drawn the frame
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
    NoteShown();
    return;
  }
  SDL_Surface* surface = backend_->surface();
  if (!surface) return;
  if (!renderer_) {
    if (ShowOnWindowSurface(surface)) NoteShown();
    return;
  }
  int tw = 0, th = 0;
  if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &tw, &th);
  if (!frame_ || tw != surface->w || th != surface->h) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, surface->format->format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!frame_) {
      log::Error(std::string("window: cannot create the frame texture (") + SDL_GetError() + ")");
      return;
    }
  }
  SDL_UpdateTexture(frame_, nullptr, surface->pixels, surface->pitch);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  PixelRect fit = FitRect({static_cast<float>(ow), static_cast<float>(oh)},
                          {static_cast<float>(surface->w), static_cast<float>(surface->h)});
  SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
  SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
  screen_->bars.Fill(renderer_, ow, oh, fit);
  SDL_RenderPresent(renderer_);
  NoteShown();
}

bool SdlWindow::ShowOnWindowSurface(SDL_Surface* frame) {
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (!shown) {
    if (!surfaceLost_) log::Error(std::string("window: the window surface is gone (") + SDL_GetError() + ")");
    surfaceLost_ = true;
    return false;
  }
  surfaceLost_ = false;
  const PixelRect fit = FitRect({static_cast<float>(shown->w), static_cast<float>(shown->h)},
                                {static_cast<float>(frame->w), static_cast<float>(frame->h)});
  // The bars, then the picture: scaled straight into the window's pixels
  // when they hold the frame's bytes (or the same with red and blue
  // swapped), else into a surface of the frame's format that SDL converts.
  screen_->bars.Fill(shown, fit);
  const Uint32 format = shown->format->format;
  const bool same = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888;
  const bool swapped = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888;
  SDL_Surface* into = shown;
  if (!same && !swapped) {
    if (!scaled_ || scaled_->w != shown->w || scaled_->h != shown->h) {
      if (scaled_) SDL_FreeSurface(scaled_);
      scaled_ = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, SDL_PIXELFORMAT_RGBA32);
      if (!scaled_) return false;
    }
    into = scaled_;
  } else if (scaled_) {
    SDL_FreeSurface(scaled_);
    scaled_ = nullptr;
  }
  if (SDL_LockSurface(into) != 0) return false;
  RasterImage source;
  source.View(static_cast<const std::uint32_t*>(frame->pixels), frame->w, frame->h, true);
  const RasterTarget target{static_cast<std::uint32_t*>(into->pixels), into->w, into->h, into->pitch / 4};
  SoftwareRasterizer::Stretch(target, {fit.x, fit.y, fit.x + fit.width, fit.y + fit.height}, source);
  if (swapped) SoftwareRasterizer::SwapRedBlue(target, {fit.x, fit.y, fit.x + fit.width, fit.y + fit.height});
  SDL_UnlockSurface(into);
  if (into != shown) {
    SDL_Rect area{fit.x, fit.y, fit.width, fit.height};
    SDL_BlitSurface(scaled_, &area, shown, &area);
  }
  return SDL_UpdateWindowSurface(window_) == 0;
}

void SdlWindow::NoteShown() {
  // Window tests wait for these moments before they look at the window (in
  // the trace when there is one, in the log otherwise): the first frame, and
  // the first frame drawn at each new window size.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!shown_) log::Info("window: first frame shown");
  if (!shown_ || w != shownWidth_ || h != shownHeight_) trace::Announce("shown", {{"width", w}, {"height", h}});
  shown_ = true;
  shownWidth_ = w;
  shownHeight_ = h;
}

void SdlWindow::Simulate(Simulated kind, Vec2 p) {
  SDL_Event e{};
  const Vec2 win = windowSize();
  const Uint32 id = SDL_GetWindowID(window_);
  switch (kind) {
    case Simulated::MouseDown:
    case Simulated::MouseUp:
    case Simulated::RightDown:
      e.type = kind == Simulated::MouseUp ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
      e.button.windowID = id;
      e.button.button = kind == Simulated::RightDown ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
      e.button.state = kind == Simulated::MouseUp ? SDL_RELEASED : SDL_PRESSED;
      e.button.x = static_cast<Sint32>(p.x);
      e.button.y = static_cast<Sint32>(p.y);
      break;
    case Simulated::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = id;
      e.motion.x = static_cast<Sint32>(p.x);
      e.motion.y = static_cast<Sint32>(p.y);
      break;
    case Simulated::FingerDown:
    case Simulated::FingerMove:
    case Simulated::FingerUp:
      e.type = kind == Simulated::FingerDown ? SDL_FINGERDOWN
               : kind == Simulated::FingerUp ? SDL_FINGERUP
                                             : SDL_FINGERMOTION;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = 1;
      e.tfinger.x = win.x > 0 ? p.x / win.x : 0;
      e.tfinger.y = win.y > 0 ? p.y / win.y : 0;
      e.tfinger.windowID = id;
      break;
    case Simulated::Escape:
      e.type = SDL_KEYDOWN;
      e.key.windowID = id;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = SDLK_ESCAPE;
      e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      break;
    case Simulated::F11:
    case Simulated::AltEnter:
      e.type = SDL_KEYDOWN;
      e.key.windowID = id;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = kind == Simulated::F11 ? SDLK_F11 : SDLK_RETURN;
      e.key.keysym.scancode = kind == Simulated::F11 ? SDL_SCANCODE_F11 : SDL_SCANCODE_RETURN;
      e.key.keysym.mod = kind == Simulated::F11 ? KMOD_NONE : KMOD_LALT;
      break;
    case Simulated::Quit:
      e.type = SDL_QUIT;
      break;
  }
  SDL_PushEvent(&e);
}

}  // namespace engine
