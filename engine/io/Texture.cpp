/*
 * Keeps a texture's pixels in memory or makes them on first use from a PixelSource. Reads pass
 * through Make, which on missing pixels calls MakeNow: that takes pixels awaited from another
 * thread if they come, else runs the source. Pixel writes drop the source, since it could no
 * longer reproduce the pixels, and raise the version. The id counter, the made-at-use total and
 * the collector list are shared by all textures and synchronized; a texture's own fields have no
 * lock, which is why a MakeElsewhere job holds no reference to it.
 */
#include "engine/io/Texture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <utility>

namespace engine {

namespace {
std::uint64_t NextTextureId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// A statistic only, which orders no other data, so relaxed access is enough.
std::atomic<std::uint64_t> madeAtUse{0};

// The collectors alive now; textures may die on any thread.
std::mutex collectorsMutex;
std::vector<RetiredTextures*>& Collectors() {
  // Never destroyed: textures held by statics die after it would be.
  static auto* collectors = new std::vector<RetiredTextures*>;
  return *collectors;
}
}  // namespace

RetiredTextures::RetiredTextures() {
  std::lock_guard lock(collectorsMutex);
  Collectors().push_back(this);
}

RetiredTextures::~RetiredTextures() {
  std::lock_guard lock(collectorsMutex);
  std::erase(Collectors(), this);
}

std::vector<std::uint64_t> RetiredTextures::Take() {
  std::lock_guard lock(collectorsMutex);
  return std::exchange(ids_, {});
}

Texture::Texture() : id_(NextTextureId()) {}

Texture::~Texture() {
  // A texture that was never drawn has nothing kept under its id, but that is
  // for the holders to know.
  std::lock_guard lock(collectorsMutex);
  // Each live collector gets its own copy of the id, so one holder's Take does not empty another's
  // list.
  for (RetiredTextures* collector : Collectors()) collector->ids_.push_back(id_);
}

Texture::Texture(int width, int height, TextureFormat format) : id_(NextTextureId()) {
  Reinitialize(width, height, format);
}

// made_ reads the member source_, which is declared before it and so already holds the moved
// pointer. A null source gives an ordinary cleared texture.
Texture::Texture(int width, int height, TextureFormat format, std::unique_ptr<PixelSource> source)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      format_(format),
      source_(std::move(source)),
      made_(!source_),
      id_(NextTextureId()) {
  if (!source_) Reinitialize(width_, height_, format_);
}

bool Texture::TakeAwaited() const {
  if (!await_) return false;
  // await_ is emptied before the call, so the function runs at most once, whatever it returns. Its
  // pixels must fit the size exactly: 64 x 32 needs 8192 bytes.
  auto pixels = std::exchange(await_, {})();
  if (!pixels || made_ || !source_ || pixels->size() != static_cast<std::size_t>(width_) * height_ * 4) return false;
  pixels_ = std::move(*pixels);
  made_ = true;
  if (!source_->Repeatable()) source_.reset();
  return true;
}

void Texture::MakeNow() const {
  if (TakeAwaited()) return;
  madeAtUse.fetch_add(1, std::memory_order_relaxed);
  ++timesMadeAtUse_;
  // PixelBuffer's allocator leaves new bytes uninitialized, so the source has to write every one;
  // a failed source is covered by the fill below.
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  made_ = true;
  // A source that failed once stays failed: the pixels stay transparent
  // rather than being freed and failing again.
  if (!source_->Make(pixels_)) {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    source_.reset();
  } else if (!source_->Repeatable()) {
    source_.reset();
  }
  // Runs after a failure too, so a failed RGB24 texture ends opaque black.
  if (format_ == TextureFormat::RGB24)
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

std::function<std::optional<Texture::PixelBuffer>()> Texture::MakeElsewhere() const {
  if (made_ || !source_ || empty()) return {};
  auto make = source_->Detached();
  if (!make) return {};
  const std::size_t size = static_cast<std::size_t>(width_) * height_ * 4;
  const bool opaque = format_ == TextureFormat::RGB24;
  // The job captures the detached maker and two plain values, so it may outlive the texture.
  // Running out of memory counts as a failed job and does not throw on the thread that runs it.
  return [make = std::move(make), size, opaque]() -> std::optional<PixelBuffer> {
    PixelBuffer pixels;
    try {
      pixels.resize(size);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
    if (!make(pixels)) return std::nullopt;
    if (opaque)
      for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
  };
}

std::uint64_t Texture::MadeAtUse() { return madeAtUse.load(std::memory_order_relaxed); }

bool Texture::AdoptPixels(PixelBuffer pixels, std::uint64_t version) {
  await_ = {};
  // The size alone does not prove a match: a move assignment can bring another source of equal
  // size, but it raises the version, say from 1 to 2, and a job asked for at 1 is refused. Taking
  // pixels leaves the version alone, as they are what the source would have made.
  if (made_ || !source_ || version != version_ || pixels.size() != static_cast<std::size_t>(width_) * height_ * 4)
    return false;
  pixels_ = std::move(pixels);
  made_ = true;
  touched_ = true;
  if (!source_->Repeatable()) source_.reset();
  return true;
}

void Texture::ForEachRow(const std::function<void(int y, std::span<const std::uint8_t>)>& row) const {
  touched_ = true;
  const std::size_t bytes = static_cast<std::size_t>(width_) * 4;
  if (!made_) TakeAwaited();
  if (!made_ && source_ && source_->Repeatable() && !empty()) {
    bool streamed = false;
    if (format_ == TextureFormat::RGB24) {
      // One buffer serves all rows, so a span handed to the callback holds its row only during
      // that call.
      std::vector<std::uint8_t> opaque(bytes);
      streamed = source_->Stream([&](int y, std::span<const std::uint8_t> in) {
        std::copy(in.begin(), in.end(), opaque.begin());
        for (std::size_t i = 3; i < bytes; i += 4) opaque[i] = 255;
        row(y, opaque);
      });
    } else {
      streamed = source_->Stream(row);
    }
    if (streamed) {
      // Streaming counts as making the pixels although made_ stays false; the next use makes them
      // again.
      madeAtUse.fetch_add(1, std::memory_order_relaxed);
      ++timesMadeAtUse_;
      return;
    }
  }
  Make();
  for (int y = 0; y < height_; ++y) row(y, std::span<const std::uint8_t>(pixels_).subspan(bytes * y, bytes));
}

bool Texture::ReleasePixels() const {
  if (!releasable()) return false;
  // Swapping with an empty buffer gives the memory back, where clear() would keep the capacity.
  decltype(pixels_)().swap(pixels_);
  made_ = false;
  return true;
}

// width_ is initialized first, so the comma expression makes the other's pixels before pixels_
// copies them. The copy gets no source, so its pixels cannot be released.
Texture::Texture(const Texture& other)
    : width_((other.Make(), other.width_)),
      height_(other.height_),
      format_(other.format_),
      pixels_(other.pixels_),
      id_(NextTextureId()) {}

Texture& Texture::operator=(const Texture& other) {
  if (this != &other) {
    other.Make();
    source_.reset();
    made_ = true;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = other.pixels_;
    // The id stays and only the version moves, so copies kept under this id are seen as outdated.
    ++version_;
  }
  return *this;
}

// A moved-from texture is left empty with a fresh identity, so two live
// textures never share an id.
Texture::Texture(Texture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      pixels_(std::move(other.pixels_)),
      source_(std::move(other.source_)),
      made_(other.made_),
      id_(other.id_),
      version_(other.version_) {
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.made_ = true;
  other.id_ = NextTextureId();
}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = std::move(other.pixels_);
    source_ = std::move(other.source_);
    made_ = other.made_;
    // Unlike the move constructor, assignment leaves both ids in place and raises both versions.
    ++version_;
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.made_ = true;
    ++other.version_;
  }
  return *this;
}

Rgba8 Texture::GetPixel32(int x, int y) const {
  // Must come before the clamps, whose upper bound would be -1 for an empty texture.
  if (empty()) return {};
  Make();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[Offset(x, y)];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel32(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Own comes after the bounds test, so an ignored write neither makes the pixels nor drops the
  // source.
  Own();
  std::uint8_t* p = &pixels_[Offset(x, y)];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = format_ == TextureFormat::RGB24 ? 255 : c.a;
  ++version_;
}

void Texture::Fill(Color c) {
  Rgba8 p = ToRgba8(c);
  if (format_ == TextureFormat::RGB24) p.a = 255;
  if (!made_) {  // every pixel is set: nothing to make first
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    made_ = true;
  }
  // With the source kept, ReleasePixels could free the fill and the next use would bring back the
  // old picture.
  source_.reset();
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = p.r;
    pixels_[i + 1] = p.g;
    pixels_[i + 2] = p.b;
    pixels_[i + 3] = p.a;
  }
  ++version_;
}

void Texture::Reinitialize(int width, int height, TextureFormat format) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  format_ = format;
  source_.reset();
  // Pixels still awaited belong to the old contents.
  await_ = {};
  made_ = true;
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  if (format_ == TextureFormat::RGB24)
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  ++version_;
}

}  // namespace engine
