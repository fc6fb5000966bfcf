// Every two hair colours may be one customer's true-hair and false-hair colours, so every pair
// must stay easy to tell apart, also for the three common dichromacies.
//
// Vision deficiencies are simulated with the severity-1.0 matrices of Machado, Oliveira and
// Fernandes (2009), applied to linear sRGB; differences are CIEDE2000 in CIELAB (D65).
// Threshold: a CIEDE2000 difference of about 2 is just noticeable between two large patches side
// by side; hair dots are small (about 30 px) and mixed with many others, so we ask for 20, the
// distance between colours that people name differently, which the palette clears with margin.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tests/assets/AssetFiles.h"

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// The bound is inclusive: a pair at exactly 20.0 passes. It applies to each pair under each kind
// of vision separately, so a good result for normal sight cannot make up for a poor one in a
// simulation.
constexpr double kMinDifference = 20.0;

// When simulate is false, m stays all zeros and SeenAs skips it; multiplying by it would turn each
// colour black.
struct Vision {
  const char* name;
  bool simulate;
  Mat3 m;
};

const std::array<Vision, 4> kVisions = {{
    {"normal", false, {}},
    {"protanopia",
     true,
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     true,
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     true,
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// Takes an sRGB component scaled to 0..1. Small values use the straight segment, the rest the
// power curve: 0.5 becomes (0.555 / 1.055)^2.4, about 0.214.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Accepts only '#' and six hex digits: "#FF8000" gives 1.0, 128 / 255 = 0.502 and 0.0. On failure
// rgb may already hold the components read before the bad one, so callers must check the result.
bool ParseHex(const std::string& s, Vec3& rgb) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (int i = 0; i < 3; ++i) {
    const std::string part = s.substr(1 + 2 * i, 2);
    // Checked before std::stoi, which would accept a sign or leading space such as "+5" and throw
    // on text without digits.
    if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    rgb[i] = std::stoi(part, nullptr, 16) / 255.0;
  }
  return true;
}

// Goes through XYZ divided by the D65 white, so linear white gives x = y = z = 1 and therefore L =
// 100 with a = b = 0.
Vec3 LinearToLab(const Vec3& c) {
  const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
  const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
  const double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
  // The straight piece replaces the cube root near zero. f(0) is 16 / 116, so black comes out at
  // exactly L = 0.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// Linearises before the matrix is applied, since the matrices are defined on linear light. The
// clamp is needed because they can leave the gamut: for protanopia, pure green gives a red of
// 1.052583 and pure red a blue of -0.003882.
Vec3 SeenAs(const Vec3& srgb, const Vision& v) {
  Vec3 lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])};
  if (v.simulate) {
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
      out[i] = std::clamp(v.m[i][0] * lin[0] + v.m[i][1] * lin[1] + v.m[i][2] * lin[2], 0.0, 1.0);
    lin = out;
  }
  return LinearToLab(lin);
}

double Deg(double rad) { return rad * 180.0 / std::numbers::pi; }
double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// CIEDE2000 as in Sharma, Wu and Dalal (2005), with kL = kC = kH = 1.
double Ciede2000(const Vec3& lab1, const Vec3& lab2) {
  const double c1 = std::hypot(lab1[1], lab1[2]), c2 = std::hypot(lab2[1], lab2[2]);
  const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
  // Stretches the a axis for weakly coloured pairs: g is 0.5 at zero chroma, about 0.146 at a mean
  // chroma of 25, and tends to 0 for vivid colours.
  const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * lab1[1], a2 = (1.0 + g) * lab2[1];
  const double cp1 = std::hypot(a1, lab1[2]), cp2 = std::hypot(a2, lab2[2]);
  // Maps atan2's -180..180 onto 0..360. A colour without chroma gets hue 0, which the hMean sum
  // below relies on.
  auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    const double h = Deg(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1 = hue(lab1[2], a1), h2 = hue(lab2[2], a2);
  const double dL = lab2[0] - lab1[0], dC = cp2 - cp1;
  double dh = 0.0;
  // If either colour is grey its hue means nothing, so dh stays 0. Otherwise the shorter way round
  // is taken: hues 350 and 10 give -340, corrected to 20.
  if (cp1 * cp2 != 0.0) {
    dh = h2 - h1;
    if (dh > 180.0)
      dh -= 360.0;
    else if (dh < -180.0)
      dh += 360.0;
  }
  const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Rad(dh / 2.0));
  const double lMean = (lab1[0] + lab2[0]) / 2.0, cpMean = (cp1 + cp2) / 2.0;
  // With a grey in the pair, its hue is 0, so the sum is simply the other colour's hue.
  double hMean = h1 + h2;
  if (cp1 * cp2 != 0.0) {
    hMean = (h1 + h2) / 2.0;
    // Moves the mean to the shorter arc: hues 300 and 20 average 160, and as their sum is below
    // 360 the result is 340.
    if (std::abs(h1 - h2) > 180.0) hMean += (h1 + h2 < 360.0) ? 180.0 : -180.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Rad(hMean - 30.0)) + 0.24 * std::cos(Rad(2.0 * hMean)) +
                   0.32 * std::cos(Rad(3.0 * hMean + 6.0)) - 0.20 * std::cos(Rad(4.0 * hMean - 63.0));
  const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
  const double cp7 = std::pow(cpMean, 7.0);
  const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
  const double sl = 1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
  const double sc = 1.0 + 0.045 * cpMean, sh = 1.0 + 0.015 * cpMean * t;
  // The rotation term matters only around hue 275, where dTheta peaks at 30; it couples the chroma
  // and hue differences of blues.
  const double rt = -std::sin(Rad(2.0 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                   rt * (dC / sc) * (dH / sh));
}

// An entry that is not a string becomes "" instead of being dropped, so ParseHex rejects it later.
// An unreadable file gives an empty list, which the caller's size check catches.
std::vector<std::string> LoadColours() {
  const auto j = snip::assettest::ReadJson("data/colors.json");
  std::vector<std::string> out;
  if (j.is_object() && j.contains("colors") && j["colors"].is_array())
    for (const auto& c : j["colors"]) out.push_back(c.is_string() ? c.get<std::string>() : "");
  return out;
}

TEST(ColorDifference, MatchesPublishedCiede2000Pairs) {
  struct Case {
    Vec3 a, b;
    double expected;
  };
  const Case cases[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const auto& c : cases) {
    // The expected values have four decimals, hence the tolerance. Running both orders also
    // exercises both signs of the hue difference.
    EXPECT_NEAR(Ciede2000(c.a, c.b), c.expected, 1e-4);
    EXPECT_NEAR(Ciede2000(c.b, c.a), c.expected, 1e-4) << "the difference is symmetric";
  }
}

TEST(ColorDifference, SimulationsKeepGreysGrey) {
  // Machado's matrices map every grey to itself, so black hair stays black for every viewer.
  for (const auto& v : kVisions) {
    for (double g : {0.0, 0.2, 0.5, 1.0}) {
      const Vec3 seen = SeenAs({g, g, g}, v);
      const Vec3 plain = SeenAs({g, g, g}, kVisions[0]);
      // The small allowance covers matrix rows that sum to 1 only within rounding.
      EXPECT_LT(Ciede2000(seen, plain), 0.5) << v.name << " grey " << g;
    }
  }
}

TEST(HairColours, EveryPairStaysApartForEveryViewer) {
  const auto colours = LoadColours();
  // Without a minimum count, an empty list would have no pairs and the test would pass having
  // compared nothing.
  ASSERT_GE(colours.size(), 6u);
  std::vector<Vec3> rgb(colours.size());
  for (size_t i = 0; i < colours.size(); ++i)
    ASSERT_TRUE(ParseHex(colours[i], rgb[i])) << "not #RRGGBB: '" << colours[i] << "'";

  double overall = 1e9;
  for (const auto& v : kVisions) {
    double minimum = 1e9;
    std::string closest;
    for (size_t i = 0; i < rgb.size(); ++i) {
      // Starting at i + 1 visits each unordered pair once, which is enough because the difference
      // is symmetric: six colours make 15 pairs, or 60 comparisons over the four visions.
      for (size_t j = i + 1; j < rgb.size(); ++j) {
        const double d = Ciede2000(SeenAs(rgb[i], v), SeenAs(rgb[j], v));
        EXPECT_GE(d, kMinDifference) << v.name << ": " << colours[i] << " vs " << colours[j];
        if (d < minimum) {
          minimum = d;
          closest = colours[i] + " / " + colours[j];
        }
      }
    }
    // Printed on success too, so the remaining margin is visible when the palette changes.
    std::printf("%-13s min CIEDE2000 %.2f (%s)\n", v.name, minimum, closest.c_str());
    overall = std::min(overall, minimum);
  }
  std::printf("hair colours: minimum CIEDE2000 over all pairs and viewers %.2f (threshold %.0f)\n", overall,
              kMinDifference);
}

}  // namespace
