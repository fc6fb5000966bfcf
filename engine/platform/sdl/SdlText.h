#pragma once
// Text rasterization with SDL2_ttf and a font found through fontconfig.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
 public:
  /// The family asked of fontconfig first; it has the game's Chinese glyphs.
  static constexpr const char* kPreferredFamily = "WenQuanYi Micro Hei";

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// `request` as white glyphs with alpha (RGBA32); nullptr when no font can
  /// be opened or the text does not render (each with a log line).
  std::unique_ptr<Texture> Render(const TextRequest& request);
  /// The font file in use (empty until the first Render, or when none opened).
  const std::string& fontPath() const { return path_; }

 private:
  bool Open();
  TTF_Font* OpenFile(const std::string& path, int index);

  TTF_Font* font_ = nullptr;
  // The font file, when mapped into memory (never in a build without mmap).
  [[maybe_unused]] void* mapped_ = nullptr;
  [[maybe_unused]] std::size_t mappedSize_ = 0;
  // The font's size, style and alignment as last set: setting them drops the
  // glyphs the font keeps, so they are set only when they change.
  int size_ = 0, style_ = -1, align_ = -1;
  bool ttfReady_ = false;
  bool tried_ = false;
  std::string path_;
};

/// The font file and face index fontconfig picks for `family`; an empty path
/// when fontconfig finds nothing at all. `exact` tells whether the match has
/// the asked family (otherwise it is fontconfig's fallback).
struct FontMatch {
  std::string path;
  int index = 0;
  std::string family;
  bool exact = false;
};
FontMatch FindFont(const std::string& family);

}  // namespace engine
