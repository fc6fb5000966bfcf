/*
 * Turns a text request into an RGBA32 texture of white glyphs whose alpha carries their shape. The
 * first request with text and a usable size makes Render call Open, which asks FindFont for a file
 * and OpenFile for a font; later requests reuse that one font. Its size, style and alignment
 * therefore carry over between requests, and Render changes them before drawing wherever they
 * differ from what was last set.
 */
#include "engine/platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <strings.h>
#ifndef SNIP_PACKED_FONT
#include <fontconfig/fontconfig.h>
#endif

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define SNIP_MAPPED_FONT 1
#endif

#include <cstring>

#include "engine/io/Log.h"

namespace engine {

#ifdef SNIP_PACKED_FONT
// Where there is no fontconfig (the browser), the build packs the font there.
FontMatch FindFont(const std::string& family) {
  // The path is the same whatever family is asked for; only `exact` varies. Open asks for the
  // preferred family, so here it never reaches its fallback.
  const bool preferred = strcasecmp(family.c_str(), FontLibrary::kPreferredFamily) == 0;
  return {.path = SNIP_PACKED_FONT, .index = 0, .family = FontLibrary::kPreferredFamily, .exact = preferred};
}
#else
FontMatch FindFont(const std::string& family) {
  FontMatch out;
  // A private configuration, destroyed below: the process-wide one that
  // FcInit makes is never freed.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPattern* match = nullptr;
  if (pattern) {
    // Both substitutions must come before FcFontMatch: they apply the configuration's aliases and
    // fill in the properties the name leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
  }
  if (!match) {
    FcConfigDestroy(config);
    return out;
  }
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  int index = 0;
  // The strings still belong to `match`, so they are copied into `out` before the pattern is
  // destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) out.path = reinterpret_cast<char*>(file);
  if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
    out.family = reinterpret_cast<char*>(name);
  // A collection file holds several faces, and the index says which one matched.
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  // A font can list several family names (translations); any one counts.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<char*>(name), family.c_str()) == 0) out.exact = true;
  FcPatternDestroy(match);
  FcConfigDestroy(config);
  return out;
}
#endif

FontLibrary::FontLibrary() {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log::Error(std::string("text: SDL2_ttf does not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
  // The font may still read from the mapping, so it is closed before the memory is unmapped, and
  // SDL2_ttf shuts down last.
  if (font_) TTF_CloseFont(font_);
#ifdef SNIP_MAPPED_FONT
  if (mapped_) munmap(mapped_, mappedSize_);
#endif
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontLibrary::OpenFile(const std::string& path, int index) {
#ifdef SNIP_MAPPED_FONT
  // The font file mapped into memory: the font reads each glyph's outline
  // as it shapes and draws a line, which from the file itself is a seek and
  // a read for every glyph. Only the pages read become resident.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    void* at = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) {
      SDL_RWops* in = SDL_RWFromConstMem(at, static_cast<int>(st.st_size));
      // The 1 hands the stream to SDL2_ttf, which closes it even when opening fails; the mapped
      // memory stays ours to unmap. Size 32 is only a start: `size_` is still 0, so the first
      // Render sets its own.
      if (TTF_Font* font = in ? TTF_OpenFontIndexRW(in, 1, 32, index) : nullptr) {
        // A mapping outlives its descriptor.
        close(fd);
        mapped_ = at;
        mappedSize_ = static_cast<std::size_t>(st.st_size);
        return font;
      }
      munmap(at, static_cast<std::size_t>(st.st_size));
    }
  }
  if (fd >= 0) close(fd);
#endif
  // Also reached when mapping the file or opening the font from it failed.
  return TTF_OpenFontIndex(path.c_str(), 32, index);
}

bool FontLibrary::Open() {
  // One attempt is made; a failure is remembered, so later requests neither search nor log again.
  if (tried_) return font_ != nullptr;
  tried_ = true;
  if (!ttfReady_) return false;
  FontMatch match = FindFont(kPreferredFamily);
  // Fontconfig offers its nearest font even for a family that is not installed, so a path alone
  // does not prove a match.
  if (!match.exact) {
    FontMatch fallback = FindFont("sans-serif");
    log::Warn(std::string("text: font \"") + kPreferredFamily + "\" not found through fontconfig; using \"" +
              fallback.family + "\" (" + fallback.path + "); Chinese glyphs may be missing");
    match = fallback;
  }
  if (match.path.empty()) {
    log::Error("text: fontconfig finds no font at all; text is not drawn");
    return false;
  }
  font_ = OpenFile(match.path, match.index);
  if (!font_) {
    log::Error("text: cannot open font " + match.path + ": " + TTF_GetError());
    return false;
  }
  path_ = match.path;
  return true;
}

std::unique_ptr<Texture> FontLibrary::Render(const TextRequest& request) {
  if (request.text.empty() || request.pixelSize < 1 || !Open()) return nullptr;
  // The size is recorded only once set, so a failed change is tried again by the next request.
  if (size_ != request.pixelSize && TTF_SetFontSize(font_, request.pixelSize) == 0) size_ = request.pixelSize;
  const int style = request.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  // `style_` starts at -1, which no style equals, so the first request always sets it.
  if (style_ != style) TTF_SetFontStyle(font_, style_ = style);
  const int align = request.align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                    : request.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                         : TTF_WRAPPED_ALIGN_LEFT;
  if (align_ != align) TTF_SetFontWrappedAlign(font_, align_ = align);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font_, request.text.c_str(), white, static_cast<Uint32>(request.wrapWidth));
  if (!rendered) {
    log::Warn("text: cannot render \"" + request.text + "\": " + TTF_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  auto texture = std::make_unique<Texture>(rgba->w, rgba->h, TextureFormat::RGBA32);
  auto pixels = texture->MutablePixels();
  SDL_LockSurface(rgba);
  // Copied by rows because the surface may pad them: at width 10 a texture row takes 40 bytes,
  // while the surface's next row starts `pitch` bytes on.
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&pixels[static_cast<std::size_t>(row) * rgba->w * 4],
                static_cast<const Uint8*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return texture;
}

}  // namespace engine
