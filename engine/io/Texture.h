#pragma once
// Textures: CPU pixel buffers of 8-bit RGBA that sprites, raw images and
// captures share. Pixel coordinates count from the bottom-left corner, like
// the screen. Every change bumps a version so that a backend that keeps a copy
// of the pixels (on a GPU or in a renderer) knows to upload them again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// What the pixels mean: RGB24 textures are opaque (alpha always 255) and
/// encode as 24-bit PNG; RGBA32 ones keep their alpha.
enum class TextureFormat { RGBA32, RGB24 };

/// How a texture is sampled when drawn larger or smaller than its pixels.
enum class FilterMode { Point, Bilinear };

/// One pixel as four bytes.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

/// A colour channel 0..1 as a byte (rounded, clamped).
inline std::uint8_t ToByte(float c) { return static_cast<std::uint8_t>(Clamp01(c) * 255.0f + 0.5f); }
inline Rgba8 ToRgba8(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
inline Color ToColor(Rgba8 p) { return Color::Bytes(p.r, p.g, p.b, p.a); }

/// Pixels made when a texture's pixels are first used (a picture decoded
/// when first drawn or read, straight into the texture's buffer).
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  /// Writes every pixel (RGBA8, rows from the top) into `out`; false when
  /// they cannot be made (after a log line; `out` is then cleared).
  virtual bool Make(std::span<std::uint8_t> out) = 0;
  /// Whether Make can be called again for the same pixels (a picture's file
  /// bytes kept), so that the texture may free its pixels while unused.
  virtual bool Repeatable() const { return false; }
  /// For a repeatable source: hands each row of pixels (as Make writes them)
  /// to `row`, from the top, keeping none; false when it cannot (nothing
  /// handed) or fails part way.
  virtual bool Stream(const std::function<void(int y, std::span<const std::uint8_t>)>& row) {
    (void)row;
    return false;
  }
  /// A way to make the same pixels as Make away from the source, on any
  /// thread, holding what it needs (a picture's file bytes); empty when
  /// there is none.
  virtual std::function<bool(std::span<std::uint8_t> out)> Detached() const { return {}; }
};

/// Collects the ids of the textures destroyed while it lives, so that a
/// holder of copies kept under texture ids (a backend's uploads) can free
/// them at once rather than when they have gone unused for a while.
class RetiredTextures {
 public:
  RetiredTextures();
  ~RetiredTextures();
  RetiredTextures(const RetiredTextures&) = delete;
  RetiredTextures& operator=(const RetiredTextures&) = delete;
  /// The ids collected since the last call.
  std::vector<std::uint64_t> Take();

 private:
  friend class Texture;
  std::vector<std::uint64_t> ids_;
};

class Texture {
 public:
  // Bytes that a resize leaves as they are: a buffer that is decoded into is
  // not cleared first.
  template <class T>
  struct Uninitialized : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = Uninitialized<U>;
    };
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      if constexpr (sizeof...(Args) == 0)
        ::new (static_cast<void*>(p)) U;
      else
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  /// Pixel memory, RGBA8 rows from the top.
  using PixelBuffer = std::vector<std::uint8_t, Uninitialized<std::uint8_t>>;

  /// An empty 0 x 0 texture.
  Texture();
  /// A texture of the given size, transparent black (opaque black for RGB24).
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  /// A texture of the given size whose pixels `source` makes on first use
  /// (reading or writing them, drawing); until then they take no memory.
  Texture(int width, int height, TextureFormat format, std::unique_ptr<PixelSource> source);
  /// A copy has the same pixels but its own identity.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  Texture(Texture&& other) noexcept;
  ~Texture();
  Texture& operator=(Texture&& other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  /// The colour of pixel (x, y) from the bottom-left; coordinates outside are
  /// clamped to the edge; an empty texture reads transparent black.
  Color GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }
  Rgba8 GetPixel32(int x, int y) const;
  /// Sets pixel (x, y) from the bottom-left; ignored outside the texture.
  /// RGB24 textures keep alpha at 255.
  void SetPixel(int x, int y, Color c) { SetPixel32(x, y, ToRgba8(c)); }
  void SetPixel32(int x, int y, Rgba8 p);
  /// Sets every pixel.
  void Fill(Color c);
  /// Changes the size (and format); the pixels become transparent black.
  void Reinitialize(int width, int height, TextureFormat format);
  void Reinitialize(int width, int height) { Reinitialize(width, height, format_); }
  /// Marks the pixels changed (writes through the setters already do).
  void Apply() { ++version_; }

  /// The raw pixels, RGBA8, rows from the TOP row down (the order image files
  /// and renderers use), `width * 4` bytes a row.
  std::span<const std::uint8_t> pixels() const {
    Make();
    return pixels_;
  }
  /// Writable raw pixels (same layout); counts as a change.
  std::span<std::uint8_t> MutablePixels() {
    Own();
    ++version_;
    return pixels_;
  }
  /// False while the pixels are not in memory: before their first use, or
  /// after ReleasePixels.
  bool made() const { return made_; }
  /// Frees the pixels when the source they were made from can make them
  /// again (a picture not written to since it was decoded); the next use
  /// makes them again, the same pixels, so the version stays. Spans taken
  /// from pixels() before are invalid then. True when freed.
  bool ReleasePixels() const;
  /// Hands each row of the raw pixels (as pixels() lays them out, from the
  /// top) to `row`, in order. Pixels not in memory that their source can make
  /// again are made a row at a time and not kept (a large picture uploaded
  /// needs no copy of its size); should that fail part way, the rows are
  /// handed again from the top, as pixels() has them then.
  void ForEachRow(const std::function<void(int y, std::span<const std::uint8_t>)>& row) const;
  /// While the pixels are not in memory and their source can make them
  /// elsewhere: a job that makes them on any thread (it holds what it needs,
  /// not the texture), for AdoptPixels; else an empty function. The job
  /// gives nothing when making them fails.
  std::function<std::optional<PixelBuffer>()> MakeElsewhere() const;
  /// Takes pixels a MakeElsewhere job made while the texture still has none
  /// and is as it was when the job was asked for (`version`); the texture
  /// then counts as used. True when taken.
  bool AdoptPixels(PixelBuffer pixels, std::uint64_t version);
  /// Pixels being made elsewhere for this texture (a MakeElsewhere job
  /// posted): a use of the pixels before they are adopted calls `take` first
  /// rather than making them. Pixels it gives are taken as AdoptPixels takes
  /// them; nothing (a job not begun yet, claimed so, or one that failed),
  /// and they are made here as usual. Cleared once the pixels are made or
  /// adopted.
  void AwaitPixels(std::function<std::optional<PixelBuffer>()> take) const { await_ = std::move(take); }
  /// Whether pixels are awaited from elsewhere (AwaitPixels, not yet used).
  bool awaited() const { return static_cast<bool>(await_); }
  /// Pixels made at their use on this thread's frame, not elsewhere: every
  /// texture's count since the process began (the decoding left in frames).
  static std::uint64_t MadeAtUse();
  /// How often this texture's pixels were made at their use so.
  std::uint32_t timesMadeAtUse() const { return timesMadeAtUse_; }
  /// Whether ReleasePixels would free pixels now.
  bool releasable() const { return made_ && source_ && !pixels_.empty(); }
  /// Marks the texture used (drawn; reading the pixels marks it too), for
  /// whoever frees the pixels of textures left unused (TextureCache).
  void Touch() const { touched_ = true; }
  /// Whether the texture was used since the last call.
  bool TakeTouched() const { return std::exchange(touched_, false); }

  /// Bilinear by default; Point keeps texels sharp (and sprites of a shared
  /// sheet from taking colour from their neighbours).
  FilterMode filterMode = FilterMode::Bilinear;
  /// Pixels wanted in memory however long they go unused (art of a screen
  /// that opens on a tap): a backend keeps its copy of them as long, since
  /// the texture may have let its own go for that copy.
  bool resident = false;

  /// A process-unique identity, never reused.
  std::uint64_t id() const { return id_; }
  /// Bumped by every change of the pixels or the size.
  std::uint64_t version() const { return version_; }

 private:
  std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4; }
  void Make() const {
    touched_ = true;
    if (!made_) MakeNow();
  }
  void MakeNow() const;
  // Takes the pixels awaited from elsewhere, if any come; true when taken.
  bool TakeAwaited() const;
  // Before the pixels are written to: they no longer match the source.
  void Own() {
    Make();
    source_.reset();
  }

  int width_ = 0, height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  mutable PixelBuffer pixels_;
  // Where the pixels come from; kept after making them only while it can
  // make them again and they have not been written to.
  mutable std::unique_ptr<PixelSource> source_;
  mutable std::function<std::optional<PixelBuffer>()> await_;
  mutable bool made_ = true;
  mutable std::uint32_t timesMadeAtUse_ = 0;
  mutable bool touched_ = false;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
