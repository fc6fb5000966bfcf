#pragma once
// Draws the scene and keeps the last frame for captures.
//
// In the render phase of every frame that needs a picture (a window, an
// end-of-frame waiter, a capture request: Engine::NeedsPicture), the system
// walks the scene from the roots in tree order, skipping inactive objects and
// disabled components, and draws every Graphic through the backend: a later
// sibling covers an earlier one, a child covers its parent. Each object's
// layout rectangle reaches the screen through its world transform and the
// camera that sees it (engine::CameraOf; none for an overlay canvas, where
// world = screen pixels).
//
// Screen capture: the frame stays readable after the render phase until the
// next frame is drawn, so a routine that waits for the end of the frame
// (co_await EndOfFrame()) reads exactly what the frame showed:
//
//   co_await EndOfFrame();
//   Texture photo = render.CaptureScreen({x, y, w, h});  // 24-bit RGB
//
// Captures read the logical frame (the window only shows it scaled).
//
// A subtree under a CachedLayer is drawn through the backend's layers when it
// keeps them: its draws are collected and summed up in a signature first, and
// drawn only when the signature differs from the kept picture's. Graphics in
// the subtree that change every frame (Graphic::DrawsAboveLayer: particles)
// are drawn after the rest of the subtree, in tree order, on every backend.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Worker.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Graphic;

class RenderSystem : public System {
 public:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;

  /// The colour behind everything.
  Color clearColor = Color::Black();

  /// What a window shows beyond the logical screen where its shape leaves
  /// bars above and below it (a tall phone): `above` stretched over the bar
  /// above, `below` over the bar below, so that a scene's backdrop carries
  /// on past the screen. None: the bar stays black. Captures never show them.
  struct Margins {
    std::shared_ptr<const Texture> above, below;
  };
  Margins margins;

  void Run(Phase phase, Engine& engine) override;
  /// Draws the scene now, whether or not the frame needs a picture.
  void Render(Engine& engine);

  /// True once a frame has been drawn.
  bool hasFrame() const { return framesDrawn_ > 0; }
  /// Frames drawn so far.
  std::uint64_t framesDrawn() const { return framesDrawn_; }

  /// A new texture holding `screenRect` of the last frame (screen pixels from
  /// the bottom-left; x, y, width and height are truncated to whole pixels).
  /// Parts outside the frame stay black; before the first frame the whole
  /// texture is black, with a log line.
  Texture CaptureScreen(Rect screenRect, TextureFormat format = TextureFormat::RGB24) const;
  /// Copies `screenRect` of the last frame into `dest` at (destX, destY)
  /// (from its bottom-left), truncating to whole pixels like CaptureScreen.
  /// False with a log line when there is no frame or nothing overlaps.
  bool ReadPixels(Rect screenRect, Texture& dest, int destX = 0, int destY = 0) const;
  /// The colour of the last frame's pixel under `screen` (channels = byte / 255);
  /// transparent black outside the frame or before the first frame.
  Color ReadPixel(Vec2 screen) const;

  RenderBackend& backend() { return *backend_; }
  /// Replaces the backend (before the first frame: a window picks its own).
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  /// Textures and sprites loaded from PNG files.
  TextureCache& textures() { return textures_; }
  /// Decodes, on a worker thread, the pixels of every texture the images
  /// and raw images under `subtree` show (inactive ones too) that are not in
  /// memory, so that the frame that first shows them does not decode them
  /// (a panel about to open). Pixels made so are taken at the start of a
  /// later frame's drawing; a texture drawn before that decodes as usual.
  /// With `keepFrames`, their pixels stay in memory for that many render
  /// phases whether shown or not (a banner that shows after a panel the
  /// player may sit on); then, unused, they are freed as any are.
  void Predecode(const SceneObject& subtree, std::uint64_t keepFrames = 0);
  /// A capture of `screenRect` comes within `keepFrames` render phases (a
  /// photo taken after a pause): the pictures shown there whose pixels the
  /// capture would make again in its frame (the backend holds them only
  /// smaller) are decoded on the worker now, and what the capture needs of
  /// them is kept until then (the backend takes its part of their pixels at
  /// its next frame), so that the capture's frame decodes nothing. Nothing
  /// is asked of a backend that captures from what it holds.
  void PrepareCapture(const Engine& engine, Rect screenRect, std::uint64_t keepFrames);
  /// Loads the PNG files at `paths` into the texture cache and decodes their
  /// pixels on the worker, in the order given, before anything shows them:
  /// a scene about to be built (its textures are held here meanwhile, for
  /// as long as unused pixels are kept, so a change of scene does not free
  /// them), art of a screen that opens without warning. With `resident`
  /// their pixels are kept however long they go unused. Files that do not
  /// load are passed by, with the cache's log line.
  void Predecode(const std::vector<std::string>& paths, bool resident);
  /// Decodes, on the worker, the pixels of `sprites` not in memory (those
  /// an object will show later, such as the steps of an expression).
  void Predecode(std::span<const std::shared_ptr<Sprite>> sprites);
  /// Runs the decoding worker's jobs on this thread, a few milliseconds of
  /// each render phase, as a build without threads does (before the first
  /// Predecode).
  void DecodeInFrames();
  /// Waits for the pixels Predecode asked for and takes them all now (one
  /// who must know they are made, such as a test).
  void FinishPredecoding() { TakePredecoded(true); }
  /// Textures whose pixels Predecode is still making.
  std::size_t predecoding() const { return predecoding_.size(); }

 private:
  class Recorder;
  // A graphic held back until the end of its layer's subtree.
  struct Above {
    const Graphic* graphic;
    Affine2 toScreen;
    bool clipped;
    PixelRect clip;
  };
  // `view`: world to screen for the object (its canvas's camera, or its
  // parent's view when it has no canvas).
  // `parentWorld`: the parent's world transform (null for a root).
  void DrawObject(RenderBackend& target, const SceneObject& object, const PixelRect* clip, bool inLayer, Affine2 view,
                  const Affine2* parentWorld);
  // `origin`: where a layer that only moves is put (whole pixels), else null.
  void DrawLayer(const SceneObject& object, std::uint64_t key, const PixelRect* clip, const Affine2& view,
                 const Affine2* parentWorld, const Vec2* origin);
  // Whether `layer`, put at `toScreen` now, only moved since the frame drawn
  // last (the same turn and size, another place); `origin` is then the whole
  // pixel it is put at.
  bool Moves(std::uint64_t layer, const Affine2& toScreen, Vec2& origin);
  struct Place {
    Affine2 toScreen;
    std::uint64_t frame = 0;  // the frame it was drawn in, from 1
  };
  std::unordered_map<std::uint64_t, Place> places_;
  void DrawAbove();
  // Marks what `object` and its subtree show as still in use, in a frame
  // passed without a picture.
  void KeepShown(const SceneObject& object);

  // Loaded textures not drawn or read for this many frames (5 s) free their
  // pixels; the cache is looked over every kSweepFrames frames.
  static constexpr std::uint64_t kUnusedFrames = 300, kSweepFrames = 30;

  std::unique_ptr<RenderBackend> backend_;
  // Takes the pixels made ahead that are ready; with `wait`, waits for all.
  void TakePredecoded(bool wait);
  // Posts the next picture a coming capture needs once the last is taken.
  void PostNextForCapture();
  // Asks the worker for the pixels of `texture` unless it has them or is
  // making them already.
  void PostDecode(const std::shared_ptr<Texture>& texture, Worker::Order order = Worker::Order::Last);
  // Textures loaded ahead of the objects that will show them, and the
  // render phase after which they are let go.
  std::vector<std::pair<std::shared_ptr<Texture>, std::uint64_t>> held_;
  // Textures whose pixels are kept in memory until the render phase given.
  std::vector<std::pair<std::shared_ptr<Texture>, std::uint64_t>> kept_;
  // Pictures a coming capture needs, decoded one at a time (PrepareCapture):
  // the backend takes its part of each before the next one's pixels are made.
  std::vector<std::shared_ptr<Texture>> forCapture_;
  // A decoding job's claim and its result, shared by the job, the system
  // and the texture's first use.
  struct Pending {
    std::atomic<int> claim{0};
    std::future<std::optional<Texture::PixelBuffer>> pixels;
  };
  struct Predecoding {
    std::shared_ptr<Texture> texture;
    std::uint64_t version;
    std::shared_ptr<Pending> pending;
  };
  // The share of a render phase spent on decoding jobs where they wait for
  // the frames (no threads): a frame of 60 a second keeps moving.
  static constexpr double kDecodeSecondsPerFrame = 0.006;
  std::vector<Predecoding> predecoding_;
  std::unique_ptr<Worker> worker_;  // made at the first Predecode
  // Set as the system goes: jobs not begun then make nothing.
  std::shared_ptr<std::atomic<bool>> abandoned_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<Recorder> recorder_;
  std::vector<Above> above_;
  TextureCache textures_;
  std::uint64_t framesDrawn_ = 0;
  std::uint64_t frames_ = 0;  // render phases run, drawn or not
};

/// The affine map from `object`'s local space to screen pixels.
Affine2 LocalToScreen(const SceneObject& object);

}  // namespace engine
