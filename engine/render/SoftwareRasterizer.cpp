#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define SNIP_RASTER_NEON 1
#endif

namespace engine {

namespace {

// Scaled copies are built only while the kept ones stay below this size.
constexpr std::size_t kMaxScaledBytes = 48u << 20;
// Scaled copies not drawn for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Fixed-point bits below a pixel for triangle edges.
constexpr int kSubBits = 4;
constexpr std::int64_t kOne = 1 << kSubBits;
// Coordinates are kept to this many pixels either way, so edge products fit.
constexpr float kFar = 1 << 20;

constexpr std::uint32_t kRB = 0x00FF00FFu;

// The widest path asked for (UsePath); one the build or the processor lacks
// is passed over for the next narrower.
std::atomic<RasterPath> gPath{RasterPath::Neon};
[[maybe_unused]] bool Allows(RasterPath path) { return gPath.load(std::memory_order_relaxed) >= path; }

std::uint32_t Load(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Every channel times s / 255, rounded, s in 0..255.
std::uint32_t Scale(std::uint32_t c, std::uint32_t s) {
  std::uint32_t rb = (c & kRB) * s + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kRB)) >> 8) & kRB;
  std::uint32_t ag = ((c >> 8) & kRB) * s + 0x00800080u;
  ag = (ag + ((ag >> 8) & kRB)) & ~kRB;
  return rb | ag;
}

// a + (b - a) x w / 256 on every channel, w in 0..256.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t rb = (((a & kRB) * (256 - w) + (b & kRB) * w) >> 8) & kRB;
  const std::uint32_t ag = (((a >> 8) & kRB) * (256 - w) + ((b >> 8) & kRB) * w) & ~kRB;
  return rb | ag;
}

// Source over destination, both premultiplied.
std::uint32_t Over(std::uint32_t s, std::uint32_t d) { return s + Scale(d, 255 - (s >> 24)); }

// x * y / 255, rounded.
std::uint32_t Mul8(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t p = x * y + 128;
  return (p + (p >> 8)) >> 8;
}

std::uint32_t Modulate(std::uint32_t c, std::uint32_t t) {
  return Mul8(c & 255, t & 255) | Mul8((c >> 8) & 255, (t >> 8) & 255) << 8 |
         Mul8((c >> 16) & 255, (t >> 16) & 255) << 16 | Mul8(c >> 24, t >> 24) << 24;
}

std::uint32_t Premultiply(Rgba8 c) {
  return Mul8(c.r, c.a) | Mul8(c.g, c.a) << 8 | Mul8(c.b, c.a) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

// How a texel is tinted: not at all (white), by alpha alone (white with
// alpha), or channel by channel.
enum class Tint { None, Alpha, Full };

struct Tinter {
  Tint kind;
  std::uint32_t word;   // premultiplied tint
  std::uint32_t alpha;  // for Tint::Alpha

  explicit Tinter(Rgba8 c) : word(Premultiply(c)), alpha(c.a) {
    const bool white = c.r == 255 && c.g == 255 && c.b == 255;
    kind = white && c.a == 255 ? Tint::None : white ? Tint::Alpha : Tint::Full;
  }
  std::uint32_t operator()(std::uint32_t texel) const {
    switch (kind) {
      case Tint::None:
        return texel;
      case Tint::Alpha:
        return Scale(texel, alpha);
      case Tint::Full:
        return Modulate(texel, word);
    }
    return texel;
  }
};

#if defined(__SSE2__)
// Two pixels as eight 16-bit channels.
__m128i Div255(__m128i x) {  // x / 255 rounded, as Mul8
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
__m128i Alphas(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
__m128i Over16(__m128i s, __m128i d) {
  return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), Alphas(s)))));
}

// The tint as eight 16-bit lanes, two pixels' channels (or the alpha alone).
template <Tint kTint>
__m128i TintLanes(const Tinter& tint) {
  if (kTint == Tint::Alpha) return _mm_set1_epi16(static_cast<short>(tint.alpha));
  const std::uint32_t t = tint.word;
  const auto r = static_cast<short>(t & 255), g = static_cast<short>((t >> 8) & 255),
             b = static_cast<short>((t >> 16) & 255), a = static_cast<short>(t >> 24);
  return _mm_setr_epi16(r, g, b, a, r, g, b, a);
}

// Four pixels at a time; the same arithmetic as the scalar words. A row
// that does not end on four ends with the last four, worked out from the
// pixels as they were before the row and stored after it, so a short row (a
// hair bit's) is all done four at a time. Made once for the rows of a draw.
template <Tint kTint, bool kStore>
class RowSse {
 public:
  explicit RowSse(const Tinter& tint)
      : tints_(TintLanes<kTint>(tint)),
        // Texels that stay opaque after the tint cover what is below.
        tintOpaque_(kTint == Tint::None || (kTint == Tint::Full && (tint.word >> 24) == 255)) {}

  /// Pixels done: all of them but a row shorter than four.
  int operator()(std::uint32_t* dst, const std::uint8_t* src, int n) const {
    if (n < 4) return 0;
    const bool ragged = n % 4 != 0;
    const __m128i last = ragged ? Four(src + (n - 4) * 4, dst + n - 4) : _mm_setzero_si128();
    for (int i = 0; i + 4 <= n; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Four(src + i * 4, dst + i));
    if (ragged) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), last);
    return n;
  }

 private:
  __m128i Four(const std::uint8_t* from, const std::uint32_t* to) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i d8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    bool cover = kStore;
    if constexpr (!kStore) {
      // Four clear texels leave the pixels as they are (the edges of a round sprite).
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(s8, zero)) == 0xFFFF) return d8;
      const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      cover = tintOpaque_ && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s8, alphas), alphas)) == 0xFFFF;
    }
    __m128i lo = _mm_unpacklo_epi8(s8, zero), hi = _mm_unpackhi_epi8(s8, zero);
    if constexpr (kTint != Tint::None) {
      lo = Div255(_mm_mullo_epi16(lo, tints_));
      hi = Div255(_mm_mullo_epi16(hi, tints_));
    }
    if (!cover) {
      lo = Over16(lo, _mm_unpacklo_epi8(d8, zero));
      hi = Over16(hi, _mm_unpackhi_epi8(d8, zero));
    }
    return _mm_packus_epi16(lo, hi);
  }

  __m128i tints_;
  bool tintOpaque_;
};
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define SNIP_RASTER_AVX2 1
// Eight pixels at a time where the processor has AVX2 (looked up once), with
// the arithmetic of RowSse in each half; a row that does not end on eight
// ends with the last eight, as RowSse ends on four.
#define SNIP_AVX2 __attribute__((target("avx2")))
SNIP_AVX2 inline __m256i Div255x8(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
SNIP_AVX2 inline __m256i Over16x8(__m256i s, __m256i d) {
  const __m256i sa =
      _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm256_add_epi16(s, Div255x8(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), sa))));
}
template <Tint kTint, bool kStore>
SNIP_AVX2 inline __m256i Eight(const std::uint8_t* from, const std::uint32_t* to, __m256i tints, bool tintOpaque) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i d8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
  bool cover = kStore;
  if constexpr (!kStore) {
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s8, zero)) == -1) return d8;
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    cover = tintOpaque && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s8, alphas), alphas)) == -1;
  }
  // Unpacking and packing work within each 128-bit half: the order holds.
  __m256i lo = _mm256_unpacklo_epi8(s8, zero), hi = _mm256_unpackhi_epi8(s8, zero);
  if constexpr (kTint != Tint::None) {
    lo = Div255x8(_mm256_mullo_epi16(lo, tints));
    hi = Div255x8(_mm256_mullo_epi16(hi, tints));
  }
  if (!cover) {
    lo = Over16x8(lo, _mm256_unpacklo_epi8(d8, zero));
    hi = Over16x8(hi, _mm256_unpackhi_epi8(d8, zero));
  }
  return _mm256_packus_epi16(lo, hi);
}
// Pixels done: all of them but a row shorter than eight.
template <Tint kTint, bool kStore>
SNIP_AVX2 int RowAvx2(std::uint32_t* dst, const std::uint8_t* src, int n, std::uint32_t tintWord,
                      std::uint32_t tintAlpha) {
  if (n < 8) return 0;
  const auto r = static_cast<short>(tintWord & 255), g = static_cast<short>((tintWord >> 8) & 255),
             b = static_cast<short>((tintWord >> 16) & 255), a = static_cast<short>(tintWord >> 24);
  const __m256i tints = kTint == Tint::Alpha ? _mm256_set1_epi16(static_cast<short>(tintAlpha))
                                             : _mm256_setr_epi16(r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a);
  const bool tintOpaque = kTint == Tint::None || (kTint == Tint::Full && (tintWord >> 24) == 255);
  const bool ragged = n % 8 != 0;
  const __m256i last =
      ragged ? Eight<kTint, kStore>(src + (n - 8) * 4, dst + n - 8, tints, tintOpaque) : _mm256_setzero_si256();
  for (int i = 0; i + 8 <= n; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        Eight<kTint, kStore>(src + i * 4, dst + i, tints, tintOpaque));
  if (ragged) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), last);
  return n;
}
// Read while static objects are made, so the processor is looked at first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// `x` and `y` (channels in 16-bit lanes) mixed by the weights `ws`.
SNIP_AVX2 inline __m256i Mix16x8(__m256i x, __m256i y, __m256i ws) {
  const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), ws);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, rest), _mm256_mullo_epi16(y, ws)), 8);
}

// Eight texels `a` mixed with eight `b`, each by its weight in `w` (0..256),
// with Lerp's arithmetic on every channel.
// The same unpacked: pixels 0, 1, 4, 5 (`lo`) and 2, 3, 6, 7 (`hi`) in
// 16-bit lanes, as _mm256_unpacklo_epi8 and _mm256_unpackhi_epi8 leave them.
struct Unpacked8 {
  __m256i lo, hi;
};
SNIP_AVX2 inline Unpacked8 LerpUnpacked8(__m256i a, __m256i b, __m256i w) {
  const __m256i zero = _mm256_setzero_si256();
  // Each pixel's weight in the four lanes of its channels, as unpacked.
  const __m256i twice = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  return {Mix16x8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi32(twice, twice)),
          Mix16x8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi32(twice, twice))};
}
SNIP_AVX2 inline __m256i Lerp8(__m256i a, __m256i b, __m256i w) {
  const Unpacked8 mixed = LerpUnpacked8(a, b, w);
  return _mm256_packus_epi16(mixed.lo, mixed.hi);
}

// Texels `first` and `second` (indices into `texels`) of eight pixels. The
// second is nearly always the one after the first (clamped only at the
// picture's edges), so both come in one load a pixel rather than two
// gathers, which are slow on some processors.
SNIP_AVX2 inline void Neighbours8(const int* texels, __m256i first, __m256i second, __m256i& a, __m256i& b) {
  const __m256i next = _mm256_add_epi32(first, _mm256_set1_epi32(1));
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(second, next)) != -1) {
    a = _mm256_i32gather_epi32(texels, first, 4);
    b = _mm256_i32gather_epi32(texels, second, 4);
    return;
  }
  alignas(32) int at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), first);
  const auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + at[k])); };
  // Pixels 0, 1, 4, 5 and 2, 3, 6, 7, each its two texels side by side.
  const __m256i even = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(0), pair(1))),
                                               _mm_unpacklo_epi64(pair(4), pair(5)), 1);
  const __m256i odd = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(2), pair(3))),
                                              _mm_unpacklo_epi64(pair(6), pair(7)), 1);
  a = _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(even), _mm256_castsi256_ps(odd), _MM_SHUFFLE(2, 0, 2, 0)));
  b = _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(even), _mm256_castsi256_ps(odd), _MM_SHUFFLE(3, 1, 3, 1)));
}

// AcrossRow eight pixels at a time; returns how many were done.
SNIP_AVX2 int AcrossRowAvx2(std::uint32_t* out, const std::uint8_t* row, const int* first, const int* second,
                            const std::uint32_t* weight, int n) {
  const auto* texels = reinterpret_cast<const int*>(row);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i a, b;
    Neighbours8(texels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + i)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + i)), a, b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        Lerp8(a, b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i))));
  }
  return i;
}

// Sample's float steps on eight coordinates `c` along an axis of `size`
// texels: clamped (a NaN to the low end, as Within does), floored, the two
// texels and the weight.
SNIP_AVX2 inline void SampleAxis8(__m256 c, int size, __m256i& near, __m256i& far, __m256i& weight) {
  const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(size - 1);
  const __m256 f =
      _mm256_max_ps(_mm256_min_ps(_mm256_set1_ps(static_cast<float>(size)), _mm256_sub_ps(c, _mm256_set1_ps(0.5f))),
                    _mm256_set1_ps(-1.0f));
  const __m256i t = _mm256_cvttps_epi32(f);
  const __m256i fl = _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(t), f, _CMP_GT_OQ)));
  near = _mm256_min_epi32(_mm256_max_epi32(fl, zero), last);
  far = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(fl, _mm256_set1_epi32(1)), zero), last);
  weight = _mm256_cvttps_epi32(_mm256_add_ps(
      _mm256_mul_ps(_mm256_sub_ps(f, _mm256_cvtepi32_ps(fl)), _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
}

// start + step x k for the eight steps k in `lo` and `hi`, in doubles, each
// then made a float.
SNIP_AVX2 inline __m256 Coordinates8(__m256d start, __m256d step, __m256d lo, __m256d hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(_mm256_add_pd(start, _mm256_mul_pd(step, lo)))),
                              _mm256_cvtpd_ps(_mm256_add_pd(start, _mm256_mul_pd(step, hi))), 1);
}

// Bilinear samples of eight pixels of a row at a time (SampleRow's);
// returns how many were done.
SNIP_AVX2 std::size_t SampleRowAvx2(const std::uint8_t* bytes, int w, int h, double u0, double du, double v0, double dv,
                                    std::size_t first, std::uint32_t* out, std::size_t n) {
  const auto* texels = reinterpret_cast<const int*>(bytes);
  const __m256i pitch = _mm256_set1_epi32(w);
  const __m256d uStart = _mm256_set1_pd(u0), uStep = _mm256_set1_pd(du), vStart = _mm256_set1_pd(v0),
                vStep = _mm256_set1_pd(dv);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const auto k = static_cast<double>(first + i);
    const __m256d lo = _mm256_setr_pd(k, k + 1, k + 2, k + 3), hi = _mm256_setr_pd(k + 4, k + 5, k + 6, k + 7);
    __m256i xa, xb, wx, ya, yb, wy;
    SampleAxis8(Coordinates8(uStart, uStep, lo, hi), w, xa, xb, wx);
    SampleAxis8(Coordinates8(vStart, vStep, lo, hi), h, ya, yb, wy);
    const __m256i top = _mm256_mullo_epi32(ya, pitch), bottom = _mm256_mullo_epi32(yb, pitch);
    __m256i tl, tr, bl, br;
    Neighbours8(texels, _mm256_add_epi32(top, xa), _mm256_add_epi32(top, xb), tl, tr);
    Neighbours8(texels, _mm256_add_epi32(bottom, xa), _mm256_add_epi32(bottom, xb), bl, br);
    // Across both rows, then down, without packing the rows between.
    const Unpacked8 above = LerpUnpacked8(tl, tr, wx), below = LerpUnpacked8(bl, br, wx);
    const __m256i twice = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    const __m256i down = _mm256_packus_epi16(Mix16x8(above.lo, below.lo, _mm256_unpacklo_epi32(twice, twice)),
                                             Mix16x8(above.hi, below.hi, _mm256_unpackhi_epi32(twice, twice)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), down);
  }
  return i;
}
#endif

#if defined(SNIP_RASTER_NEON)
// Four pixels at a time on ARM64, with RowSse's arithmetic lane for lane
// (the same rounding, the same saturation when packing) and its ragged end.
uint16x8_t Div255x16(uint16x8_t x) {  // x / 255 rounded, as Mul8
  x = vaddq_u16(x, vdupq_n_u16(128));
  return vshrq_n_u16(vaddq_u16(x, vshrq_n_u16(x, 8)), 8);
}
uint16x8_t Over16x2(uint16x8_t s, uint16x8_t d) {
  // Each pixel's alpha (lanes 3 and 7) in all four of its lanes.
  constexpr std::uint8_t kAlphaBytes[16] = {6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15};
  const uint16x8_t alphas = vreinterpretq_u16_u8(vqtbl1q_u8(vreinterpretq_u8_u16(s), vld1q_u8(kAlphaBytes)));
  return vaddq_u16(s, Div255x16(vmulq_u16(d, vsubq_u16(vdupq_n_u16(255), alphas))));
}

template <Tint kTint, bool kStore>
class RowNeon {
 public:
  explicit RowNeon(const Tinter& tint)
      : tints_(kTint == Tint::Alpha ? vdupq_n_u16(static_cast<std::uint16_t>(tint.alpha)) : Lanes(tint.word)),
        tintOpaque_(kTint == Tint::None || (kTint == Tint::Full && (tint.word >> 24) == 255)) {}

  /// Pixels done: all of them but a row shorter than four.
  int operator()(std::uint32_t* dst, const std::uint8_t* src, int n) const {
    if (n < 4) return 0;
    const bool ragged = n % 4 != 0;
    const uint8x16_t last = ragged ? Four(src + (n - 4) * 4, dst + n - 4) : vdupq_n_u8(0);
    for (int i = 0; i + 4 <= n; i += 4) vst1q_u8(reinterpret_cast<std::uint8_t*>(dst + i), Four(src + i * 4, dst + i));
    if (ragged) vst1q_u8(reinterpret_cast<std::uint8_t*>(dst + n - 4), last);
    return n;
  }

 private:
  static uint16x8_t Lanes(std::uint32_t t) {
    const std::uint16_t lanes[8] = {
        static_cast<std::uint16_t>(t & 255),         static_cast<std::uint16_t>((t >> 8) & 255),
        static_cast<std::uint16_t>((t >> 16) & 255), static_cast<std::uint16_t>(t >> 24),
        static_cast<std::uint16_t>(t & 255),         static_cast<std::uint16_t>((t >> 8) & 255),
        static_cast<std::uint16_t>((t >> 16) & 255), static_cast<std::uint16_t>(t >> 24)};
    return vld1q_u16(lanes);
  }
  uint8x16_t Four(const std::uint8_t* from, const std::uint32_t* to) const {
    const uint8x16_t s8 = vld1q_u8(from);
    const uint8x16_t d8 = vld1q_u8(reinterpret_cast<const std::uint8_t*>(to));
    bool cover = kStore;
    if constexpr (!kStore) {
      // Four clear texels leave the pixels as they are (the edges of a round sprite).
      const uint32x4_t words = vreinterpretq_u32_u8(s8);
      if (vmaxvq_u32(words) == 0) return d8;
      cover = tintOpaque_ && vminvq_u32(vshrq_n_u32(words, 24)) == 255;
    }
    uint16x8_t lo = vmovl_u8(vget_low_u8(s8)), hi = vmovl_u8(vget_high_u8(s8));
    if constexpr (kTint != Tint::None) {
      lo = Div255x16(vmulq_u16(lo, tints_));
      hi = Div255x16(vmulq_u16(hi, tints_));
    }
    if (!cover) {
      lo = Over16x2(lo, vmovl_u8(vget_low_u8(d8)));
      hi = Over16x2(hi, vmovl_u8(vget_high_u8(d8)));
    }
    return vcombine_u8(vqmovn_u16(lo), vqmovn_u16(hi));
  }

  uint16x8_t tints_;
  bool tintOpaque_;
};
#endif

// Rows of texels tinted over (or, when the result is opaque, into) pixels.
template <Tint kTint, bool kStore>
class Rows {
 public:
  explicit Rows(const Tinter& tint)
      : tint_(tint)
#if defined(__SSE2__)
        ,
        sse_(tint)
#endif
#if defined(SNIP_RASTER_NEON)
        ,
        neon_(tint)
#endif
  {
  }
  void operator()(std::uint32_t* dst, const std::uint8_t* src, int n) const {
    int i = 0;
#if defined(SNIP_RASTER_AVX2)
    if (kHasAvx2 && Allows(RasterPath::Avx2)) i = RowAvx2<kTint, kStore>(dst, src, n, tint_.word, tint_.alpha);
#endif
#if defined(__SSE2__)
    if (i == 0 && Allows(RasterPath::Sse2)) i = sse_(dst, src, n);
#endif
#if defined(SNIP_RASTER_NEON)
    if (Allows(RasterPath::Neon)) i = neon_(dst, src, n);
#endif
    for (; i < n; ++i) {
      const std::uint32_t s = tint_(Load(src + i * 4));
      dst[i] = kStore ? s : Over(s, dst[i]);
    }
  }

 private:
  Tinter tint_;
#if defined(__SSE2__)
  RowSse<kTint, kStore> sse_;
#endif
#if defined(SNIP_RASTER_NEON)
  RowNeon<kTint, kStore> neon_;
#endif
};

// Calls `rows` with the row drawer for `tint` over a picture that is `opaque` or not.
template <class F>
void WithRows(const Tinter& tint, bool opaque, F&& rows) {
  switch (tint.kind) {
    case Tint::None:
      return rows(Rows<Tint::None, false>(tint));
    case Tint::Alpha:
      return rows(Rows<Tint::Alpha, false>(tint));
    case Tint::Full:
      return opaque ? rows(Rows<Tint::Full, true>(tint)) : rows(Rows<Tint::Full, false>(tint));
  }
}

// A texel-for-pixel row: `n` texels from `src` tinted over (or, when the
// result is opaque, into) `dst`.
void Row(std::uint32_t* dst, const std::uint8_t* src, int n, const Tinter& tint, bool opaque) {
  if (opaque && tint.kind == Tint::None) {
    std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
    return;
  }
  WithRows(tint, opaque, [&](const auto& row) { row(dst, src, n); });
}

RasterRect Intersect(RasterRect a, RasterRect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The pixels whose centres lie in [lo, hi).
int FirstCentre(float lo) { return static_cast<int>(std::ceil(std::clamp(lo, -kFar, kFar) - 0.5f)); }

// A texel coordinate that misses a whole number only by float rounding (a
// sprite's edge given as a fraction of its texture) counts as that number.
float Snap(float t) {
  // floor(t + 0.5) rather than nearbyint (a library call without SSE4.1): they
  // differ only on halves, which are no near miss.
  const float n = std::floor(t + 0.5f);
  return std::fabs(t - n) < 1e-3f ? n : t;
}

// `v` kept to [lo, hi], NaN to lo. Beyond a picture every sample is its edge
// texel, so texel coordinates are kept to a little past it before they
// become whole texels: a float too large for an int converts to a different
// int on each processor (and NaN to any).
float Within(float v, float lo, float hi) { return v > lo ? std::min(v, hi) : lo; }

// Sampling positions along one axis: for each pixel, the texel(s) and the
// weight of the second.
struct Axis {
  std::vector<int> first, second;
  std::vector<std::uint32_t> weight;

  // Pixels p in [p0, p1) map to texel coordinate t0 + (p + 0.5 - e0) x step.
  void Build(int p0, int p1, float e0, float t0, float step, int size, bool bilinear) {
    const int n = std::max(0, p1 - p0);
    first.resize(n);
    second.resize(n);
    weight.resize(n);
    int i = 0;
#if defined(__SSE2__)
    // Four at a time with the same float operations, while every coordinate
    // is well inside the range where truncation gives the floor exactly.
    const auto at = [&](int k) { return t0 + (static_cast<float>(p0 + k) + 0.5f - e0) * step; };
    if (Allows(RasterPath::Sse2) && bilinear && n >= 4 && std::fabs(at(0)) < 1e6f && std::fabs(at(n - 1)) < 1e6f)
      i = BuildSse(p0, n, e0, t0, step, size);
#endif
    for (; i < n; ++i) {
      const float t = Snap(t0 + (static_cast<float>(p0 + i) + 0.5f - e0) * step);
      if (!bilinear) {
        first[i] = second[i] = static_cast<int>(std::floor(Within(t, 0, static_cast<float>(size - 1))));
        weight[i] = 0;
        continue;
      }
      const float f = Within(t - 0.5f, -1, static_cast<float>(size));
      const float fl = std::floor(f);
      const int k = static_cast<int>(fl);
      first[i] = std::clamp(k, 0, size - 1);
      second[i] = std::clamp(k + 1, 0, size - 1);
      weight[i] = static_cast<std::uint32_t>((f - fl) * 256.0f + 0.5f);
    }
  }

#if defined(__SSE2__)
  static __m128 Floor(__m128 x) {
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    return _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, x), _mm_set1_ps(1.0f)));
  }
  static __m128i Clamp(__m128i v, __m128i lo, __m128i hi) {
    __m128i below = _mm_cmplt_epi32(v, lo);
    v = _mm_or_si128(_mm_and_si128(below, lo), _mm_andnot_si128(below, v));
    const __m128i above = _mm_cmpgt_epi32(v, hi);
    return _mm_or_si128(_mm_and_si128(above, hi), _mm_andnot_si128(above, v));
  }
  // The bilinear entries of Build, four at a time; returns how many were made.
  int BuildSse(int p0, int n, float e0, float t0, float step, int size) {
    const __m128 half = _mm_set1_ps(0.5f), near = _mm_set1_ps(1e-3f), scale = _mm_set1_ps(256.0f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128i lo = _mm_setzero_si128(), hi = _mm_set1_epi32(size - 1), one = _mm_set1_epi32(1);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const __m128 p = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(p0 + i), _mm_setr_epi32(0, 1, 2, 3)));
      __m128 t =
          _mm_add_ps(_mm_set1_ps(t0), _mm_mul_ps(_mm_sub_ps(_mm_add_ps(p, half), _mm_set1_ps(e0)), _mm_set1_ps(step)));
      // Snap.
      const __m128 whole = Floor(_mm_add_ps(t, half));
      const __m128 snap = _mm_cmplt_ps(_mm_and_ps(_mm_sub_ps(t, whole), magnitude), near);
      t = _mm_or_ps(_mm_and_ps(snap, whole), _mm_andnot_ps(snap, t));
      const __m128 f = _mm_sub_ps(t, half);
      const __m128 fl = Floor(f);
      const __m128i k = _mm_cvttps_epi32(fl);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&first[i]), Clamp(k, lo, hi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&second[i]), Clamp(_mm_add_epi32(k, one), lo, hi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&weight[i]),
                       _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(f, fl), scale), half)));
    }
    return i;
  }
#endif
};

#if defined(__SSE2__)
// Two texels as 16-bit channels, `a` in the low half.
__m128i Pair(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i two =
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(Load(a))), _mm_cvtsi32_si128(static_cast<int>(Load(b))));
  return _mm_unpacklo_epi8(two, _mm_setzero_si128());
}
// Lerp on 16-bit channels, `w` holding each pixel's weight in its four lanes:
// a x (256 - w) + b x w stays below 2^16, so no lane overflows.
__m128i Lerp16(__m128i a, __m128i b, __m128i w) {
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, rest), _mm_mullo_epi16(b, w)), 8);
}

// Two pixels at a time; the same arithmetic as the scalar loop below.
template <Tint kTint, bool kStore>
int ScaledRowSse(std::uint32_t* d, const std::uint8_t* r0, const std::uint8_t* r1, const int* first, const int* second,
                 const std::uint32_t* weight, std::uint32_t wy, int n, const Tinter& tint) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wys = _mm_set1_epi16(static_cast<short>(wy));
  const __m128i tints = TintLanes<kTint>(tint);
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const int a0 = first[i] * 4, a1 = first[i + 1] * 4, b0 = second[i] * 4, b1 = second[i + 1] * 4;
    const __m128i wxs = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(weight[i])),
                                           _mm_set1_epi16(static_cast<short>(weight[i + 1])));
    const __m128i top = Lerp16(Pair(r0 + a0, r0 + a1), Pair(r0 + b0, r0 + b1), wxs);
    const __m128i bottom = Lerp16(Pair(r1 + a0, r1 + a1), Pair(r1 + b0, r1 + b1), wxs);
    __m128i s = Lerp16(top, bottom, wys);
    if constexpr (kTint != Tint::None) s = Div255(_mm_mullo_epi16(s, tints));
    if constexpr (!kStore) {
      // Clear samples (a bit's corners) leave the pixels unread and as they are.
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(s, zero)) == 0xFFFF) continue;
      s = Over16(s, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i)), zero));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(s, s));
  }
  return i;
}

template <bool kStore>
int ScaledRowAny(std::uint32_t* d, const std::uint8_t* r0, const std::uint8_t* r1, const int* first, const int* second,
                 const std::uint32_t* weight, std::uint32_t wy, int n, const Tinter& tint) {
  switch (tint.kind) {
    case Tint::None:
      return ScaledRowSse<Tint::None, kStore>(d, r0, r1, first, second, weight, wy, n, tint);
    case Tint::Alpha:
      return ScaledRowSse<Tint::Alpha, kStore>(d, r0, r1, first, second, weight, wy, n, tint);
    case Tint::Full:
      return ScaledRowSse<Tint::Full, kStore>(d, r0, r1, first, second, weight, wy, n, tint);
  }
  return 0;
}
#endif

// One row of texels sampled across: texel `first[i]` and `second[i]` of
// `row` mixed by `weight[i]`, for `n` pixels; the across step of the
// bilinear sample, kept for the rows of a draw that sample the same row.
void AcrossRow(std::uint32_t* out, const std::uint8_t* row, const int* first, const int* second,
               const std::uint32_t* weight, int n) {
  int i = 0;
#if defined(SNIP_RASTER_AVX2)
  if (kHasAvx2 && Allows(RasterPath::Avx2)) i = AcrossRowAvx2(out, row, first, second, weight, n);
#endif
#if defined(__SSE2__)
  if (Allows(RasterPath::Sse2))
    for (; i + 2 <= n; i += 2) {
      const __m128i wxs = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(weight[i])),
                                             _mm_set1_epi16(static_cast<short>(weight[i + 1])));
      const __m128i mixed = Lerp16(Pair(row + first[i] * 4, row + first[i + 1] * 4),
                                   Pair(row + second[i] * 4, row + second[i + 1] * 4), wxs);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(mixed, mixed));
    }
#endif
  for (; i < n; ++i) {
    const std::uint32_t a = Load(row + first[i] * 4);
    out[i] = weight[i] ? Lerp(a, Load(row + second[i] * 4), weight[i]) : a;
  }
}

// `top` and `bottom` mixed by `w` (0..256) into `out`, `n` pixels: the down
// step of the bilinear sample.
void DownRow(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w, int n) {
  int i = 0;
#if defined(__SSE2__)
  if (Allows(RasterPath::Sse2)) {
    const __m128i zero = _mm_setzero_si128(), ws = _mm_set1_epi16(static_cast<short>(w));
    for (; i + 4 <= n; i += 4) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
      const __m128i lo = Lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), ws);
      const __m128i hi = Lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), ws);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
  }
#endif
  for (; i < n; ++i) out[i] = Lerp(top[i], bottom[i], w);
}

// Draws [x0, x1) x [y0, y1) (already clipped) sampling `image` through the
// two axes, whose entries start at pixel (ax, ay).
//
// A wide draw samples in two steps: each texel row it reads is sampled across
// once, into a row of pixels kept while the draws below read it (a picture
// drawn larger reads each row for several pixel rows), then two such rows are
// mixed down and drawn as a row of texels is. The arithmetic is that of the
// one-step sample (across, then down), so the pixels are the same.
void ScaledRect(RasterTarget t, const RasterImage& image, const Axis& cols, const Axis& rows, int ax, int ay,
                RasterRect r, const Tinter& tint) {
  const std::uint8_t* bytes = image.bytes();
  const std::size_t pitch = static_cast<std::size_t>(image.width()) * 4;
  const bool store = image.opaque() && tint.kind != Tint::Alpha && (tint.word >> 24) == 255;
  const int n = r.x1 - r.x0;
  if (n >= 16) {
    struct Across {
      std::vector<std::uint32_t> pixels;
      int row = -1;
    };
    thread_local Across kept[2];
    thread_local std::vector<std::uint32_t> down;
    for (Across& a : kept) {
      a.pixels.resize(static_cast<std::size_t>(n));
      a.row = -1;
    }
    down.resize(static_cast<std::size_t>(n));
    const int i = r.x0 - ax;
    // The row `row` sampled across; `keep` is not made way for.
    const auto across = [&](int row, const Across* keep) -> const Across& {
      for (Across& a : kept)
        if (a.row == row) return a;
      // Rows are read from the top down: the higher one makes way.
      Across& a = &kept[0] == keep            ? kept[1]
                  : &kept[1] == keep          ? kept[0]
                  : kept[0].row < kept[1].row ? kept[0]
                                              : kept[1];
      AcrossRow(a.pixels.data(), bytes + static_cast<std::size_t>(row) * pitch, &cols.first[i], &cols.second[i],
                &cols.weight[i], n);
      a.row = row;
      return a;
    };
    for (int y = r.y0; y < r.y1; ++y) {
      const int j = y - ay;
      const std::uint32_t wy = rows.weight[j];
      const Across& top = across(rows.first[j], nullptr);
      const std::uint32_t* src = top.pixels.data();
      if (wy != 0 && rows.second[j] != rows.first[j]) {
        DownRow(down.data(), src, across(rows.second[j], &top).pixels.data(), wy, n);
        src = down.data();
      }
      Row(t.pixels + static_cast<std::size_t>(y) * t.stride + r.x0, reinterpret_cast<const std::uint8_t*>(src), n, tint,
          store);
    }
    return;
  }
#if defined(__SSE2__)
  // Small draws (hair bits) land anywhere on the frame: ask for all their
  // rows at once rather than waiting for each in turn.
  if (!store && r.y1 - r.y0 <= 64)
    for (int y = r.y0; y < r.y1; ++y) {
      const std::uint32_t* d = t.pixels + static_cast<std::size_t>(y) * t.stride;
      _mm_prefetch(reinterpret_cast<const char*>(d + r.x0), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(d + r.x1 - 1), _MM_HINT_T0);
    }
#endif
  for (int y = r.y0; y < r.y1; ++y) {
    const int j = y - ay;
    const std::uint8_t* r0 = bytes + static_cast<std::size_t>(rows.first[j]) * pitch;
    const std::uint8_t* r1 = bytes + static_cast<std::size_t>(rows.second[j]) * pitch;
    const std::uint32_t wy = rows.weight[j];
    std::uint32_t* d = t.pixels + static_cast<std::size_t>(y) * t.stride;
    int x = r.x0;
#if defined(__SSE2__)
    if (Allows(RasterPath::Sse2)) {
      const int i = x - ax;
      x += store ? ScaledRowAny<true>(d + x, r0, r1, &cols.first[i], &cols.second[i], &cols.weight[i], wy, n, tint)
                 : ScaledRowAny<false>(d + x, r0, r1, &cols.first[i], &cols.second[i], &cols.weight[i], wy, n, tint);
    }
#endif
    for (; x < r.x1; ++x) {
      const int i = x - ax;
      const int a = cols.first[i] * 4, b = cols.second[i] * 4;
      const std::uint32_t wx = cols.weight[i];
      std::uint32_t s = Load(r0 + a);
      if (wx | wy) s = Lerp(Lerp(s, Load(r0 + b), wx), Lerp(Load(r1 + a), Load(r1 + b), wx), wy);
      s = tint(s);
      d[x] = store ? s : Over(s, d[x]);
    }
  }
}

// Texels xa and xb of rows ra and rb mixed by wx across, then by wy down.
std::uint32_t Bilinear(const std::uint8_t* ra, const std::uint8_t* rb, int xa, int xb, std::uint32_t wx,
                       std::uint32_t wy) {
#if defined(__SSE2__)
  if (Allows(RasterPath::Sse2)) {
    // The same three lerps, the two across at once: lanes of 16 bits hold a
    // channel times a weight of at most 256.
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(Load(ra + xa * 4))),
                                                              _mm_cvtsi32_si128(static_cast<int>(Load(rb + xa * 4)))),
                                           zero);
    const __m128i right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(Load(ra + xb * 4))),
                                                               _mm_cvtsi32_si128(static_cast<int>(Load(rb + xb * 4)))),
                                            zero);
    const __m128i across =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - wx))),
                                     _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<short>(wx)))),
                       8);
    const auto up = static_cast<short>(256 - wy), down = static_cast<short>(wy);
    const __m128i weighted = _mm_mullo_epi16(across, _mm_setr_epi16(up, up, up, up, down, down, down, down));
    const __m128i mixed = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
  }
#endif
  return Lerp(Lerp(Load(ra + xa * 4), Load(ra + xb * 4), wx), Lerp(Load(rb + xa * 4), Load(rb + xb * 4), wx), wy);
}

// Reads the texture at (u, v) (texel units).
std::uint32_t Sample(const RasterImage& image, float u, float v) {
  const std::uint8_t* bytes = image.bytes();
  const int w = image.width(), h = image.height();
  const std::size_t pitch = static_cast<std::size_t>(w) * 4;
  if (!image.bilinear) {
    const auto x = static_cast<int>(std::floor(Within(Snap(u), 0, static_cast<float>(w - 1))));
    const auto y = static_cast<int>(std::floor(Within(Snap(v), 0, static_cast<float>(h - 1))));
    return Load(bytes + y * pitch + static_cast<std::size_t>(x) * 4);
  }
  // Beyond the first or the last texel centre both neighbours are the edge
  // texel, so the coordinate is clamped first (any weight then gives that
  // texel) and the floor is a truncation of a small number.
  const float fu = Within(u - 0.5f, -1.0f, static_cast<float>(w));
  const float fv = Within(v - 0.5f, -1.0f, static_cast<float>(h));
  const auto floorOf = [](float f) {
    const int i = static_cast<int>(f);
    return static_cast<float>(i) > f ? i - 1 : i;
  };
  const int x0 = floorOf(fu), y0 = floorOf(fv);
  const int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
  const int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
  const auto wx = static_cast<std::uint32_t>((fu - static_cast<float>(x0)) * 256.0f + 0.5f);
  const auto wy = static_cast<std::uint32_t>((fv - static_cast<float>(y0)) * 256.0f + 0.5f);
  return Bilinear(bytes + ya * pitch, bytes + yb * pitch, xa, xb, wx, wy);
}

// The texels of `n` pixels of a row whose texture coordinates (texel units)
// start at (u0, v0) and grow by (du, dv) a pixel, from its pixel `first`:
// Sample at each, with the coordinates of four pixels worked out at once.
void SampleRow(const RasterImage& image, double u0, double du, double v0, double dv, std::size_t first,
               std::uint32_t* out, std::size_t n) {
  std::size_t i = 0;
#if defined(SNIP_RASTER_AVX2)
  if (image.bilinear && kHasAvx2 && Allows(RasterPath::Avx2))
    i = SampleRowAvx2(image.bytes(), image.width(), image.height(), u0, du, v0, dv, first, out, n);
#endif
#if defined(__SSE2__)
  if (image.bilinear && Allows(RasterPath::Sse2)) {
    const std::uint8_t* bytes = image.bytes();
    const int w = image.width(), h = image.height();
    const std::size_t pitch = static_cast<std::size_t>(w) * 4;
    const __m128 half = _mm_set1_ps(0.5f), low = _mm_set1_ps(-1.0f), scale = _mm_set1_ps(256.0f);
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1);
    alignas(16) int xa[4], xb[4], ya[4], yb[4], wx[4], wy[4];
    alignas(16) float us[4], vs[4];
    // Sample's steps on four coordinates: clamped (a NaN to the low end, as
    // Within does), floored, the two texels and the weight.
    const auto axis = [&](const float* c, int size, int* near, int* far, int* weight) {
      const __m128 f =
          _mm_max_ps(_mm_min_ps(_mm_set1_ps(static_cast<float>(size)), _mm_sub_ps(_mm_load_ps(c), half)), low);
      const __m128i t = _mm_cvttps_epi32(f);
      const __m128i fl = _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), f)));
      const __m128i last = _mm_set1_epi32(size - 1);
      _mm_store_si128(reinterpret_cast<__m128i*>(near), Axis::Clamp(fl, zero, last));
      _mm_store_si128(reinterpret_cast<__m128i*>(far), Axis::Clamp(_mm_add_epi32(fl, one), zero, last));
      _mm_store_si128(reinterpret_cast<__m128i*>(weight),
                      _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(f, _mm_cvtepi32_ps(fl)), scale), half)));
    };
    for (; i + 4 <= n; i += 4) {
      for (std::size_t k = 0; k < 4; ++k) {
        const auto step = static_cast<double>(first + i + k);
        us[k] = static_cast<float>(u0 + du * step);
        vs[k] = static_cast<float>(v0 + dv * step);
      }
      axis(us, w, xa, xb, wx);
      axis(vs, h, ya, yb, wy);
      for (int k = 0; k < 4; ++k)
        out[i + static_cast<std::size_t>(k)] =
            Bilinear(bytes + static_cast<std::size_t>(ya[k]) * pitch, bytes + static_cast<std::size_t>(yb[k]) * pitch,
                     xa[k], xb[k], static_cast<std::uint32_t>(wx[k]), static_cast<std::uint32_t>(wy[k]));
    }
  }
#endif
  for (; i < n; ++i) {
    const auto step = static_cast<double>(first + i);
    out[i] = Sample(image, static_cast<float>(u0 + du * step), static_cast<float>(v0 + dv * step));
  }
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A value over the triangle as a plane: f(x, y) = f0 + fx (x - x0) + fy (y - y0).
struct Plane {
  double f0 = 0, fx = 0, fy = 0, x0 = 0, y0 = 0;
  Plane(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, double fa, double fb, double fc) {
    const double det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
    f0 = fa;
    x0 = a.x;
    y0 = a.y;
    if (det == 0) return;
    fx = ((fb - fa) * (double(c.y) - a.y) - (fc - fa) * (double(b.y) - a.y)) / det;
    fy = ((fc - fa) * (double(b.x) - a.x) - (fb - fa) * (double(c.x) - a.x)) / det;
  }
  double At(double x, double y) const { return f0 + fx * (x - x0) + fy * (y - y0); }
};

void Triangle(RasterTarget t, const RasterImage* image, RasterVertex a, RasterVertex b, RasterVertex c,
              RasterRect clip) {
  auto fixed = [](float v) { return static_cast<std::int64_t>(std::llround(std::clamp(v, -kFar, kFar) * kOne)); };
  std::int64_t X[3] = {fixed(a.x), fixed(b.x), fixed(c.x)}, Y[3] = {fixed(a.y), fixed(b.y), fixed(c.y)};
  std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {  // one winding inside: E >= 0 on every edge
    std::swap(b, c);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  RasterRect box{static_cast<int>(FloorDiv(std::min({X[0], X[1], X[2]}), kOne)),
                 static_cast<int>(FloorDiv(std::min({Y[0], Y[1], Y[2]}), kOne)),
                 static_cast<int>(FloorDiv(std::max({X[0], X[1], X[2]}), kOne)) + 1,
                 static_cast<int>(FloorDiv(std::max({Y[0], Y[1], Y[2]}), kOne)) + 1};
  box = Intersect(box, clip);
  if (box.empty()) return;

  const bool flat = a.color == b.color && b.color == c.color;
  const Tinter tint(a.color);
  const std::uint32_t plain = Premultiply(a.color);
  if (flat && a.color.a == 0) return;
  const float tw = image ? static_cast<float>(image->width()) : 0, th = image ? static_cast<float>(image->height()) : 0;
  const Plane pu(a, b, c, a.u * tw, b.u * tw, c.u * tw), pv(a, b, c, a.v * th, b.v * th, c.v * th);
  const Plane pr(a, b, c, a.color.r, b.color.r, c.color.r), pg(a, b, c, a.color.g, b.color.g, c.color.g);
  const Plane pb(a, b, c, a.color.b, b.color.b, c.color.b), pa(a, b, c, a.color.a, b.color.a, c.color.a);
  const bool store = flat && a.color.a == 255 && (!image || image->opaque());
  thread_local std::vector<std::uint32_t> texels;
  struct Span {
    int y, lo, hi;
  };
  thread_local std::vector<Span> spans;
  spans.clear();

  for (int y = box.y0; y < box.y1; ++y) {
    const std::int64_t py = static_cast<std::int64_t>(y) * kOne + kOne / 2;
    std::int64_t lo = box.x0, hi = box.x1;  // pixels [lo, hi)
    for (int e = 0; e < 3 && lo < hi; ++e) {
      const int n = (e + 1) % 3;
      const std::int64_t dx = X[n] - X[e], dy = Y[n] - Y[e];
      // E(px) = dx (py - Y[e]) - dy (px - X[e]) at px = x * kOne + kOne / 2.
      // A top or left edge keeps the pixels whose centre is on it.
      const bool keepsTies = dy < 0 || (dy == 0 && dx > 0);
      const std::int64_t bias = keepsTies ? 0 : 1;
      const std::int64_t slope = -dy * kOne;
      const std::int64_t base = dx * (py - Y[e]) - dy * (kOne / 2 - X[e]);
      if (slope > 0) {
        lo = std::max(lo, -FloorDiv(base - bias, slope));  // ceil((bias - base) / slope)
      } else if (slope < 0) {
        hi = std::min(hi, FloorDiv(base - bias, -slope) + 1);
      } else if (base < bias) {
        hi = lo;
      }
    }
    if (lo >= hi) continue;
    std::uint32_t* d = t.pixels + static_cast<std::size_t>(y) * t.stride;
    const double cy = y + 0.5;
    if (flat && image) {
      spans.push_back({y, static_cast<int>(lo), static_cast<int>(hi)});
      continue;
    }
    for (auto x = static_cast<int>(lo); x < static_cast<int>(hi); ++x) {
      const double cx = x + 0.5;
      std::uint32_t s;
      if (flat) {
        s = image ? tint(Sample(*image, static_cast<float>(pu.At(cx, cy)), static_cast<float>(pv.At(cx, cy)))) : plain;
      } else {
        auto channel = [&](const Plane& p) {
          return static_cast<std::uint8_t>(std::clamp(std::lround(p.At(cx, cy)), 0L, 255L));
        };
        const Rgba8 color{channel(pr), channel(pg), channel(pb), channel(pa)};
        s = image ? Tinter(color)(Sample(*image, static_cast<float>(pu.At(cx, cy)), static_cast<float>(pv.At(cx, cy))))
                  : Premultiply(color);
      }
      d[x] = store ? s : Over(s, d[x]);
    }
  }
  if (spans.empty()) return;
  // One colour over a texture (a turned sprite): each row's samples are
  // gathered, then tinted and blended four at a time as a sprite's row is.
  // A large turned picture is read across many of its rows for each row of
  // pixels, so the rows are drawn in columns of kColumn pixels, each of which
  // reads a small patch of the picture, rather than from end to end.
  constexpr int kColumn = 256;
  if (texels.size() < static_cast<std::size_t>(kColumn)) texels.resize(kColumn);
  for (int from = box.x0; from < box.x1; from += kColumn)
    for (const Span& span : spans) {
      const int lo = std::max(span.lo, from), hi = std::min(span.hi, from + kColumn);
      if (lo >= hi) continue;
      const auto n = static_cast<std::size_t>(hi - lo);
      if (image->uniform()) {
        std::fill_n(texels.begin(), n, image->uniformWord());
      } else {
        // Along the row the coordinates grow by a step a pixel from where
        // the row starts, wherever a column cuts it.
        const double x0 = static_cast<double>(span.lo) + 0.5, cy = span.y + 0.5;
        SampleRow(*image, pu.At(x0, cy), pu.fx, pv.At(x0, cy), pv.fx, static_cast<std::size_t>(lo - span.lo),
                  texels.data(), n);
      }
      Row(t.pixels + static_cast<std::size_t>(span.y) * t.stride + lo,
          reinterpret_cast<const std::uint8_t*>(texels.data()), static_cast<int>(n), tint, store);
    }
}

}  // namespace

std::vector<RasterPath> SoftwareRasterizer::Paths() {
  std::vector<RasterPath> paths{RasterPath::Scalar};
#if defined(__SSE2__)
  paths.push_back(RasterPath::Sse2);
#endif
#if defined(SNIP_RASTER_AVX2)
  if (kHasAvx2) paths.push_back(RasterPath::Avx2);
#endif
#if defined(SNIP_RASTER_NEON)
  paths.push_back(RasterPath::Neon);
#endif
  return paths;
}

RasterPath SoftwareRasterizer::UsePath(RasterPath path) { return gPath.exchange(path, std::memory_order_relaxed); }

void RasterImage::Assign(const Texture& texture) {
  width_ = texture.width();
  height_ = texture.height();
  id = texture.id();
  version = texture.version();
  const auto pixels = texture.pixels();
  bool opaque = texture.format() == TextureFormat::RGB24;
  if (!opaque) {
    opaque = true;
    for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
  }
  opaque_ = opaque;
  spans_.clear();
  if (opaque) {
    // Straight and premultiplied are the same: draw from the texture itself.
    own_.clear();
    own_.shrink_to_fit();
    bytes_ = pixels.data();
    FindUniform();
    return;
  }
  own_.resize(pixels.size() / 4);
  for (std::size_t i = 0; i < own_.size(); ++i) {
    const std::uint8_t* p = &pixels[i * 4];
    own_[i] = Premultiply({p[0], p[1], p[2], p[3]});
  }
  bytes_ = reinterpret_cast<const std::uint8_t*>(own_.data());
  FindSpans();
  FindUniform();
}

void RasterImage::FindUniform() {
  // Most pictures differ within their first row, so this stops early.
  const std::size_t n = static_cast<std::size_t>(width_) * height_;
  uniform_ = n > 0;
  uniformWord_ = n > 0 ? Load(bytes_) : 0;
  for (std::size_t i = 1; i < n && uniform_; ++i) uniform_ = Load(bytes_ + i * 4) == uniformWord_;
}

void RasterImage::Adopt(std::vector<std::uint32_t> words, int width, int height, bool opaque) {
  own_ = std::move(words);
  width_ = width;
  height_ = height;
  opaque_ = opaque;
  bytes_ = reinterpret_cast<const std::uint8_t*>(own_.data());
  spans_.clear();
  if (!opaque) FindSpans();
  FindUniform();
}

void RasterImage::FindSpans() {
  // A sprite with clear margins (a round dot, a curl of hair) is drawn only
  // between them, row by row.
  spans_.clear();
  if (width_ > 0xFFFF) return;
  spans_.resize(static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* row = own_.data() + static_cast<std::size_t>(y) * width_;
    int first = 0, last = width_;
    while (first < last && row[first] == 0) ++first;
    while (last > first && row[last - 1] == 0) --last;
    spans_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint32_t>(last);
  }
}

void RasterImage::View(const std::uint32_t* words, int width, int height, bool opaque) {
  spans_.clear();
  own_.clear();
  width_ = width;
  height_ = height;
  opaque_ = opaque;
  uniform_ = false;
  bytes_ = reinterpret_cast<const std::uint8_t*>(words);
}

std::size_t SoftwareRasterizer::ScaledKeyHash::operator()(const ScaledKey& k) const {
  // Every field in a word of its own, mixed in by multiplication, then the
  // whole spread over the word (splitmix64's finalizer), so that keys
  // differing in a float's high bits spread over the buckets.
  const auto pair = [](float a, float b) {
    return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(a)) << 32 | std::bit_cast<std::uint32_t>(b);
  };
  const std::uint64_t words[7] = {
      k.id,
      k.version,
      pair(k.u0, k.v0),
      pair(k.u1, k.v1),
      pair(k.x0, k.y0),
      pair(k.x1, k.y1),
      static_cast<std::uint64_t>(k.width) << 32 | static_cast<std::uint32_t>(k.height) | (k.bilinear ? 1ull << 63 : 0)};
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t w : words) h = (h ^ w) * 0xBF58476D1CE4E5B9ull + (h >> 29);
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

namespace {

// Sets `n` words from `to` on, as fast as libc sets memory: a word of four
// equal bytes is a memset, another one a wmemset where wide characters are
// words (both use the widest stores the processor has, which a loop built
// for the baseline instruction set does not).
void FillWords(std::uint32_t* to, std::size_t n, std::uint32_t word) {
  const std::uint8_t byte = static_cast<std::uint8_t>(word);
  if (word == 0x01010101u * byte) {
    std::memset(to, byte, n * sizeof word);
    return;
  }
  if constexpr (sizeof(wchar_t) == sizeof word) {
    std::wmemset(reinterpret_cast<wchar_t*>(to), static_cast<wchar_t>(word), n);
    return;
  }
  std::fill_n(to, n, word);
}

}  // namespace

void SoftwareRasterizer::Clear(RasterTarget target, Rgba8 color) {
  color.a = 255;
  const std::uint32_t word = Premultiply(color);
  if (target.stride == target.width) {
    // Rows that follow each other: one run.
    FillWords(target.pixels, static_cast<std::size_t>(target.width) * target.height, word);
    return;
  }
  for (int y = 0; y < target.height; ++y)
    FillWords(target.pixels + static_cast<std::size_t>(y) * target.stride, static_cast<std::size_t>(target.width),
              word);
}

void SoftwareRasterizer::NextFrame(bool drawn) {
  ++frame_;
  if (drawn) ++drawnFrame_;
  // Swept now and then: a moving sprite leaves an entry a frame, and walking
  // them all every frame would cost more than the copies save.
  if (frame_ % 32 != 0) return;
  recent_.fill({});
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.lastFrame + kIdleFrames < frame_) {
      scaledBytes_ -= it->second.image.byteSize();
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoftwareRasterizer::Draw(RasterTarget target, const RasterImage* image, std::span<const RasterVertex> corners,
                              RasterRect clip) {
  if (image && (image->width() <= 0 || image->height() <= 0)) return;
  clip = Intersect(clip, {0, 0, target.width, target.height});
  if (clip.empty()) return;
  const std::size_t n = corners.size() / 3;
  for (std::size_t i = 0; i < n;) {
    if (i + 1 < n && DrawRectangle(target, image, &corners[i * 3], clip)) {
      i += 2;
      continue;
    }
    Triangle(target, image, corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2], clip);
    ++i;
  }
}

void SoftwareRasterizer::Compose(RasterTarget target, const RasterImage& image, int x, int y, RasterRect clip) {
  RasterRect r =
      Intersect(Intersect(clip, {0, 0, target.width, target.height}), {x, y, x + image.width(), y + image.height()});
  if (r.empty()) return;
  const Tinter none(Rgba8{255, 255, 255, 255});
  const std::size_t pitch = static_cast<std::size_t>(image.width()) * 4;
  for (int row = r.y0; row < r.y1; ++row)
    Row(target.pixels + static_cast<std::size_t>(row) * target.stride + r.x0,
        image.bytes() + static_cast<std::size_t>(row - y) * pitch + static_cast<std::size_t>(r.x0 - x) * 4, r.x1 - r.x0,
        none, image.opaque());
}

void SoftwareRasterizer::Stretch(RasterTarget target, RasterRect to, const RasterImage& source) {
  const RasterRect r = Intersect(to, {0, 0, target.width, target.height});
  if (r.empty() || source.width() <= 0 || source.height() <= 0) return;
  Axis cols, rows;
  cols.Build(r.x0, r.x1, static_cast<float>(to.x0), 0,
             static_cast<float>(source.width()) / static_cast<float>(to.x1 - to.x0), source.width(), true);
  rows.Build(r.y0, r.y1, static_cast<float>(to.y0), 0,
             static_cast<float>(source.height()) / static_cast<float>(to.y1 - to.y0), source.height(), true);
  ScaledRect(target, source, cols, rows, r.x0, r.y0, r, Tinter(Rgba8{255, 255, 255, 255}));
}

void SoftwareRasterizer::SwapRedBlue(RasterTarget target, RasterRect rect) {
  const RasterRect r = Intersect(rect, {0, 0, target.width, target.height});
  const auto swap = [](std::uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; };
  [[maybe_unused]] const bool wide = Allows(RasterPath::Sse2);
  for (int y = r.y0; y < r.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.stride;
    int x = r.x0;
#if defined(__SSE2__)
    const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; wide && x + 4 <= r.x1; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
      const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                       _mm_or_si128(_mm_and_si128(p, alphaGreen), _mm_or_si128(red, blue)));
    }
#endif
    for (; x < r.x1; ++x) row[x] = swap(row[x]);
  }
}

// Two triangles that tile an axis-aligned rectangle, with texture
// coordinates that follow its axes and one colour: its edges and its corners
// (bit 0 = right, bit 1 = bottom), or false.
bool SoftwareRasterizer::AsRectangle(const RasterVertex* six, float xs[2], float ys[2], const RasterVertex* corner[4]) {
  xs[0] = xs[1] = six[0].x;
  ys[0] = ys[1] = six[0].y;
  for (int i = 1; i < 6; ++i) {
    if (six[i].color != six[0].color) return false;
    if (six[i].x != xs[0] && six[i].x != xs[1]) {
      if (xs[0] != xs[1]) return false;
      xs[1] = six[i].x;
    }
    if (six[i].y != ys[0] && six[i].y != ys[1]) {
      if (ys[0] != ys[1]) return false;
      ys[1] = six[i].y;
    }
  }
  if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
  if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
  if (ys[0] > ys[1]) std::swap(ys[0], ys[1]);
  // Each triangle has three different corners and the two share a diagonal (0-3 or 1-2).
  for (int k = 0; k < 4; ++k) corner[k] = nullptr;
  unsigned sets[2] = {0, 0};
  for (int i = 0; i < 6; ++i) {
    const int k = (six[i].x == xs[1] ? 1 : 0) | (six[i].y == ys[1] ? 2 : 0);
    if (corner[k] && (corner[k]->u != six[i].u || corner[k]->v != six[i].v)) return false;
    corner[k] = &six[i];
    sets[i / 3] |= 1u << k;
  }
  if (std::popcount(sets[0]) != 3 || std::popcount(sets[1]) != 3 || (sets[0] | sets[1]) != 15) return false;
  const unsigned shared = sets[0] & sets[1];
  if (shared != 0b1001 && shared != 0b0110) return false;
  // Straight texture coordinates: u follows x alone, v follows y alone.
  return corner[0]->u == corner[2]->u && corner[1]->u == corner[3]->u && corner[0]->v == corner[1]->v &&
         corner[2]->v == corner[3]->v;
}

bool SoftwareRasterizer::CoversOpaque(RasterTarget target, const RasterImage* image,
                                      std::span<const RasterVertex> corners, RasterRect clip) {
  if (corners.size() != 6 || (image && (!image->opaque() || image->width() <= 0 || image->height() <= 0))) return false;
  if (clip.x0 > 0 || clip.y0 > 0 || clip.x1 < target.width || clip.y1 < target.height) return false;
  float xs[2], ys[2];
  const RasterVertex* corner[4];
  if (!AsRectangle(corners.data(), xs, ys, corner) || corners[0].color.a != 255) return false;
  // Every pixel centre inside: a sampled texel of an opaque picture is opaque.
  return FirstCentre(xs[0]) <= 0 && FirstCentre(ys[0]) <= 0 && FirstCentre(xs[1]) >= target.width &&
         FirstCentre(ys[1]) >= target.height;
}

// A rectangle (AsRectangle) as a copy of whole pixels, when it is one.
SoftwareRasterizer::Fit SoftwareRasterizer::AsBlit(const RasterImage* image, const RasterVertex* six, RasterBlit& blit,
                                                   const RasterRect* clip, Sampling* sampling) {
  float xs[2], ys[2];
  const RasterVertex* corner[4];
  if (!AsRectangle(six, xs, ys, corner)) return Fit::None;
  const float uv[4] = {corner[0]->u, corner[0]->v, corner[1]->u, corner[2]->v};
  return FitRectangle(image, xs, ys, uv, six[0].color, blit, clip, sampling);
}

SoftwareRasterizer::Fit SoftwareRasterizer::FitRectangle(const RasterImage* image, const float xs[2], const float ys[2],
                                                         const float uv[4], Rgba8 color, RasterBlit& blit,
                                                         const RasterRect* clip, Sampling* sampling) {
  blit.color = color;
  if (blit.color.a == 0) return Fit::Nothing;
  const RasterRect full{FirstCentre(xs[0]), FirstCentre(ys[0]), FirstCentre(xs[1]), FirstCentre(ys[1])};
  if (full.empty() || (clip && Intersect(full, *clip).empty())) return Fit::Nothing;
  blit.rect = full;
  blit.image = image;
  blit.dx = blit.dy = 0;
  if (!image) return Fit::Blit;

  const float tw = static_cast<float>(image->width()), th = static_cast<float>(image->height());
  const float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
  const float stepX = (u1 - u0) * tw / (xs[1] - xs[0]), stepY = (v1 - v0) * th / (ys[1] - ys[0]);
  // Texel for pixel: the texel centre of each pixel centre is a whole texel
  // away from the pixel (any offset for the nearest texel).
  if (std::fabs(stepX - 1) < 1e-4f && std::fabs(stepY - 1) < 1e-4f) {
    const float ox = Snap(u0 * tw - xs[0]), oy = Snap(v0 * th - ys[0]);
    const bool whole = ox == std::floor(ox) && oy == std::floor(oy);
    if (!image->bilinear || whole) {
      blit.dx = static_cast<int>(whole ? ox : std::floor(Snap(ox + 0.5f)));
      blit.dy = static_cast<int>(whole ? oy : std::floor(Snap(oy + 0.5f)));
      // Texels outside the picture are clamped: sampled below.
      if (full.x0 + blit.dx >= 0 && full.x1 + blit.dx <= image->width() && full.y0 + blit.dy >= 0 &&
          full.y1 + blit.dy <= image->height())
        return Fit::Blit;
    }
  }
  // At another size: a scaled copy once the same size is drawn again, else
  // sampled pixel by pixel.
  if (const RasterImage* copy = ScaledCopy(*image, full, xs, ys, u0, v0, u1, v1)) {
    blit.image = copy;
    blit.dx = -full.x0;
    blit.dy = -full.y0;
    return Fit::Blit;
  }
  if (sampling) *sampling = {xs[0], ys[0], u0 * tw, v0 * th, stepX, stepY};
  return Fit::Sampled;
}

void SoftwareRasterizer::DrawBlit(RasterTarget target, const RasterBlit& blit, RasterRect clip) {
  const RasterRect r = Intersect(blit.rect, clip);
  if (r.empty()) return;
  const Rgba8 color = blit.color;
  if (!blit.image) {
    const std::uint32_t s = Premultiply(color);
    for (int y = r.y0; y < r.y1; ++y) {
      std::uint32_t* d = target.pixels + static_cast<std::size_t>(y) * target.stride;
      if (color.a == 255)
        std::fill(d + r.x0, d + r.x1, s);
      else
        for (int x = r.x0; x < r.x1; ++x) d[x] = Over(s, d[x]);
    }
    return;
  }
  const RasterImage& image = *blit.image;
  const Tinter tint(color);
  const bool opaque = image.opaque() && color.a == 255;
  const std::size_t pitch = static_cast<std::size_t>(image.width()) * 4;
  const auto each = [&](const auto& row) {
    for (int y = r.y0; y < r.y1; ++y) {
      int first, last;
      image.Span(y + blit.dy, first, last);
      const int x0 = std::max(r.x0, first - blit.dx), x1 = std::min(r.x1, last - blit.dx);
      if (x0 < x1)
        row(target.pixels + static_cast<std::size_t>(y) * target.stride + x0,
            image.bytes() + static_cast<std::size_t>(y + blit.dy) * pitch + static_cast<std::size_t>(x0 + blit.dx) * 4,
            x1 - x0);
    }
  };
  if (opaque && tint.kind == Tint::None)
    each([](std::uint32_t* dst, const std::uint8_t* src, int n) {
      std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
    });
  else
    WithRows(tint, opaque, each);
}

bool SoftwareRasterizer::KeepBlit(Fit fit, const RasterBlit& blit, std::vector<RasterBlit>& out, std::size_t start) {
  switch (fit) {
    case Fit::Blit:
      out.push_back(blit);
      return true;
    case Fit::Nothing:
      return true;
    case Fit::None:
    case Fit::Sampled:
      break;
  }
  out.resize(start);
  return false;
}

bool SoftwareRasterizer::Blits(const RasterImage* image, std::span<const RasterVertex> corners,
                               std::vector<RasterBlit>& out) {
  if (image && (image->width() <= 0 || image->height() <= 0)) return false;
  const std::size_t start = out.size(), n = corners.size() / 6;
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    RasterBlit blit;
    if (!KeepBlit(AsBlit(image, &corners[i * 6], blit, nullptr, nullptr), blit, out, start)) return false;
  }
  return true;
}

bool SoftwareRasterizer::RectangleBlits(const RasterImage* image, std::span<const RasterRectangle> rectangles,
                                        std::vector<RasterBlit>& out) {
  if (image && (image->width() <= 0 || image->height() <= 0)) return false;
  const std::size_t start = out.size();
  for (const RasterRectangle& r : rectangles) {
    RasterBlit blit;
    const float xs[2] = {r.x0, r.x1}, ys[2] = {r.y0, r.y1}, uv[4] = {r.u0, r.v0, r.u1, r.v1};
    if (!(r.x0 < r.x1 && r.y0 < r.y1)) {
      if (r.x0 == r.x1 || r.y0 == r.y1) continue;  // no pixel centre inside
      out.resize(start);
      return false;
    }
    if (!KeepBlit(FitRectangle(image, xs, ys, uv, r.color, blit, nullptr, nullptr), blit, out, start)) return false;
  }
  return true;
}

void SoftwareRasterizer::DrawBlits(RasterTarget target, std::span<const RasterBlit> blits, RasterRect clip) {
  clip = Intersect(clip, {0, 0, target.width, target.height});
  if (clip.empty()) return;
  for (const RasterBlit& blit : blits) DrawBlit(target, blit, clip);
}

// A rectangle (AsRectangle) drawn without edge tests.
bool SoftwareRasterizer::DrawRectangle(RasterTarget target, const RasterImage* image, const RasterVertex* six,
                                       RasterRect clip) {
  RasterBlit blit;
  Sampling sampling;
  switch (AsBlit(image, six, blit, &clip, &sampling)) {
    case Fit::None:
      return false;
    case Fit::Nothing:
      return true;
    case Fit::Blit:
      DrawBlit(target, blit, clip);
      return true;
    case Fit::Sampled:
      break;
  }
  const RasterRect r = Intersect(blit.rect, clip);
  if (r.empty()) return true;
  thread_local Axis cols, rows;
  cols.Build(r.x0, r.x1, sampling.x0, sampling.u0, sampling.stepX, image->width(), image->bilinear);
  rows.Build(r.y0, r.y1, sampling.y0, sampling.v0, sampling.stepY, image->height(), image->bilinear);
  ScaledRect(target, *image, cols, rows, r.x0, r.y0, r, Tinter(blit.color));
  return true;
}

const RasterImage* SoftwareRasterizer::ScaledCopy(const RasterImage& image, RasterRect full, const float xs[2],
                                                  const float ys[2], float u0, float v0, float u1, float v1) {
  const int width = full.x1 - full.x0, height = full.y1 - full.y0;
  if (!keepScaledCopies || width <= 0 || height <= 0 || image.id == 0) return nullptr;
  const auto fx = static_cast<float>(full.x0), fy = static_cast<float>(full.y0);
  const ScaledKey key{image.id, image.version, u0, v0, u1, v1, xs[0] - fx, ys[0] - fy, xs[1] - fx, ys[1] - fy, width,
                      height,   image.bilinear};
  // Copies drawn again and again in a frame (a bit of each size) are found
  // first in a small table by their size, without hashing the whole key.
  Recent& recent = recent_[(static_cast<std::size_t>(width) * 61 + static_cast<std::size_t>(height) * 7 +
                            static_cast<std::size_t>(image.id)) %
                           recent_.size()];
  if (recent.entry && recent.key == key) {
    recent.entry->lastFrame = frame_;
    return &recent.entry->image;
  }
  const std::size_t hash = ScaledKeyHash{}(key);
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.lastFrame = frame_;
    recent = {key, &it->second};
    return &it->second.image;
  }
  // The first draw at a size samples directly and is only noted: a size or
  // place that changes every frame (a tween, a flying particle) would fill
  // the cache with copies drawn once. A key noted in the frame before gets
  // its copy (a mistaken match only makes a copy early); one drawn in parts
  // within a frame does not. Frames passed without a picture (headless
  // between captures) do not count here.
  SeenSlot& seen = seen_[hash % seen_.size()];
  const bool again = seen.hash == hash && seen.frame + 1 == drawnFrame_;
  seen = {hash, drawnFrame_};
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  if (!again || scaledBytes_ + bytes > kMaxScaledBytes) return nullptr;
  Scaled& entry = scaled_[key];
  entry.lastFrame = frame_;
  recent = {key, &entry};
  std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height, 0);
  RasterTarget t{words.data(), width, height, width};
  const float tw = static_cast<float>(image.width()), th = static_cast<float>(image.height());
  // Sampled where a direct draw samples: the same pixels, the same edges.
  Axis cols, rows;
  cols.Build(full.x0, full.x1, xs[0], u0 * tw, (u1 - u0) * tw / (xs[1] - xs[0]), image.width(), image.bilinear);
  rows.Build(full.y0, full.y1, ys[0], v0 * th, (v1 - v0) * th / (ys[1] - ys[0]), image.height(), image.bilinear);
  const Tinter none(Rgba8{255, 255, 255, 255});
  // Drawn over transparent pixels, so the copy holds the samples themselves.
  ScaledRect(t, image, cols, rows, 0, 0, {0, 0, width, height}, none);
  entry.image.Adopt(std::move(words), width, height, image.opaque());
  entry.image.bilinear = false;
  scaledBytes_ += bytes;
  return &entry.image;
}

}  // namespace engine
