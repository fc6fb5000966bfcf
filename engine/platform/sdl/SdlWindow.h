#pragma once
// The desktop window: shows the frames, scaled to fit and letterboxed, and
// feeds the engine's input from SDL events. With an accelerated renderer the
// GPU backend (SdlGpuRenderBackend) draws through the window's renderer;
// otherwise the window scales the software backend's surface onto its own
// window surface on the CPU (no renderer, so no GL driver in the process) and
// shows it, or uploads it to a renderer where the window has no surface.
//
// Left to choose (WindowDrawing::Auto), the window keeps an accelerated
// renderer only when a GPU rasterizes for it: a GL driver that rasterizes on
// this process's own CPU (RendererChoice.h) costs more there than the
// software backend, so the window then draws in software.
//
// As an engine system it polls events in the input phase (mouse and touch
// become the primary pointer in logical screen pixels from the bottom-left;
// the right button, Escape as the back key, closing the window as Quit; F11
// and Alt+Enter switch fullscreen on and off) and presents the finished frame
// in the end-of-frame phase.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/sdl/Bars.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class SdlRenderBackend;

/// How a window is asked to draw: through its accelerated renderer where a
/// GPU rasterizes (Auto), through it whatever rasterizes (Gpu), or on the CPU.
enum class WindowDrawing { Auto, Gpu, Software };

/// A window and its renderer, shared by the window and the GPU backend and
/// closed together (the renderer first) when the last holder lets go.
struct SdlScreen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // none while software frames go to the window surface
  bool accelerated = false;          // the renderer draws on the GPU (OpenGL, OpenGL ES)
  // Bumped when the renderer lost the contents of its render targets.
  std::uint64_t targetResets = 0;
  // What shows around the logical screen; both ways of drawing fill it.
  Bars bars;
  ~SdlScreen();
};

class SdlWindow : public System {
 public:
  /// Opens a resizable portrait window for a `logical`-sized screen, with an
  /// accelerated renderer when `drawing` asks for one, one opens and (Auto)
  /// it is not a CPU rasterizer; one log line says which and why. nullptr
  /// with a log line when no display opens.
  static std::unique_ptr<SdlWindow> Open(Vec2 logical, const std::string& title, WindowDrawing drawing);
  /// Names the class of the windows opened from now on (what desktops match
  /// a window to its desktop entry by), unless the environment already names
  /// one (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS).
  static void SetClassName(const std::string& name);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void Run(Phase phase, Engine& engine) override;
  /// Feeds every pending SDL event to `input`; returns false once the window was closed.
  bool PollEvents(Input& input);
  /// Shows `backend`'s surface from now on (software drawing); null: what
  /// the GPU backend drew through the window's renderer. It must outlive the window.
  void ShowSurfaceOf(const SdlRenderBackend* backend) { backend_ = backend; }
  /// Shows the last frame.
  void Present();
  /// The window and its renderer (for the GPU backend).
  const std::shared_ptr<SdlScreen>& screen() const { return screen_; }
  /// True when the renderer is accelerated.
  bool accelerated() const { return screen_->accelerated; }
  /// True once the user closed the window.
  bool quitRequested() const { return quit_; }
  /// Sets the window's icon from a PNG file; false with a log line when it cannot be read.
  bool SetIcon(const std::string& pngPath);
  /// Switches between the window and the whole screen (the picture stays
  /// letterboxed in either).
  void ToggleFullscreen();
  /// True while the window fills the screen.
  bool fullscreen() const;
  /// Why the game is out of the player's sight, or nullptr while it is in
  /// play: the window minimized, hidden or without focus, or the app sent to
  /// the background (a phone's home button). The run holds game time then.
  const char* away() const;
  /// While away: takes in only what the window itself tells (shown, focused,
  /// closed), leaving pointer and key events queued for when play resumes;
  /// false once the window was closed.
  bool WatchWhileAway();
  /// Changes the logical screen size shown.
  void SetLogicalSize(Vec2 logical) { logical_ = logical; }
  /// The window's size in window coordinates (what pointer events use).
  Vec2 windowSize() const;

  enum class Simulated {
    MouseDown,
    MouseMove,
    MouseUp,
    RightDown,
    FingerDown,
    FingerMove,
    FingerUp,
    Escape,
    F11,
    AltEnter,
    Quit
  };
  /// Queues an SDL event as a device would send it, at a window point (for
  /// tests of the event path without a person at the mouse).
  void Simulate(Simulated kind, Vec2 windowPoint = {});

 private:
  SdlWindow() = default;
  // Announces a frame shown first, or first at a new window size.
  void NoteShown();
  // Notes a change of the window's or the app's visibility.
  void OnSightEvent(const SDL_Event& e);
  // Scales `frame` onto the window's surface and shows it; false when it cannot.
  bool ShowOnWindowSurface(SDL_Surface* frame);

  const SdlRenderBackend* backend_ = nullptr;
  std::shared_ptr<SdlScreen> screen_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // the frame uploaded, when shown through a renderer
  SDL_Surface* scaled_ = nullptr;  // the frame scaled, for a window surface of another format
  bool surfaceLost_ = false;
  Vec2 logical_;
  std::int64_t finger_ = -1;  // the finger that is the primary pointer
  std::int64_t fingerTouch_ = 0;
  bool quit_ = false;
  bool shown_ = false;
  int shownWidth_ = 0, shownHeight_ = 0;  // the window's size at the last frame shown
  bool minimized_ = false, hidden_ = false, unfocused_ = false, background_ = false;
};

}  // namespace engine
