// The content lists and the art manifest meet what the catalogue and the scenes rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/AssetFiles.h"

namespace {

using nlohmann::json;
using snip::assettest::ReadJson;
using snip::assettest::ReadText;
using snip::assettest::SourceDir;

// A value that is not an array gives an empty list. An element that is not a string becomes "", so
// the count and the positions still match the JSON and later checks can report the bad entry.
std::vector<std::string> Strings(const json& j) {
  std::vector<std::string> out;
  if (j.is_array())
    for (const auto& s : j) out.push_back(s.is_string() ? s.get<std::string>() : "");
  return out;
}

// The width and height attributes of an SVG's root element, or -1 each if absent.
std::pair<int, int> SvgSize(const std::string& text) {
  std::smatch m;
  // Cuts the text at the end of the root tag, so the width of a child element is not picked up.
  const std::string head = text.substr(0, text.find('>', text.find("<svg")));
  // The leading \s keeps stroke-width from matching as width. Only whole numbers directly before
  // the closing quote count: "64" is read, while "64px" or "64.5" leaves -1. Being static, the
  // patterns are compiled once for all the sprites.
  static const std::regex w(R"re(\swidth="(\d+)")re"), h(R"re(\sheight="(\d+)")re");
  int width = std::regex_search(head, m, w) ? std::stoi(m[1]) : -1;
  int height = std::regex_search(head, m, h) ? std::stoi(m[1]) : -1;
  return {width, height};
}

TEST(Names, ListsAreLongEnoughForTwelveCollectionEntries) {
  const json j = ReadJson("data/names.json");
  // Must be fatal, because value() below throws on anything but an object. A missing list falls
  // back to an empty array and fails the length check.
  ASSERT_TRUE(j.is_object());
  struct Case {
    const char* list;
    size_t atLeast;
  };
  for (const Case& c : {Case{"womanNames", 11}, Case{"manNames", 12}}) {
    const auto names = Strings(j.value(c.list, json::array()));
    EXPECT_GE(names.size(), c.atLeast) << c.list;
    // The set drops duplicates, so the sizes are equal only if no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << c.list << " repeats a name";
    for (const auto& n : names) EXPECT_FALSE(n.empty()) << c.list;
  }
}

// Loads the manifest afresh for each test. A fatal failure in SetUp keeps the test body from
// running, so the bodies may use "sprites" and "lists" without checking for them.
class Manifest : public ::testing::Test {
 protected:
  void SetUp() override {
    manifest_ = ReadJson("art/manifest.json");
    ASSERT_TRUE(manifest_.is_object());
    ASSERT_TRUE(manifest_.contains("sprites") && manifest_.contains("lists"));
  }
  // A list the manifest lacks comes back as null and so as an empty vector, which the size checks
  // then report under its name. "lists" itself must exist, since indexing a const json with an
  // absent key is undefined.
  std::vector<std::string> List(const char* name) const { return Strings(manifest_["lists"].value(name, json())); }
  json manifest_;
};

// Any index valid in the longest mouth list must be valid in each other list too. With mouth sets
// of 4, 4, 5 and 4, an eyebrow set of 4 meets the first minimum but fails the second check.
TEST_F(Manifest, ExpressionSetsRampAndEyebrowsAndEyelidsCoverTheLongestMouthSet) {
  const char* mouths[] = {"mouthOne", "mouthTwo", "mouthThree", "mouthFour"};
  const char* others[] = {"eyebrowsOne",  "eyebrowsTwo", "eyebrowsThree", "eyebrowsFour",
                          "eyebrowsFive", "eyebrowsSix", "eyelidsOne",    "eyelidsTwo"};
  size_t longestMouth = 0;
  for (const char* m : mouths) {
    EXPECT_GE(List(m).size(), 4u) << m;
    longestMouth = std::max(longestMouth, List(m).size());
  }
  for (const char* o : others) {
    EXPECT_GE(List(o).size(), 4u) << o;
    EXPECT_GE(List(o).size(), longestMouth) << o << " is shorter than the longest mouth set";
  }
}

TEST_F(Manifest, EyelidsOfOneSetShareOneSizeAndKeepOutOfTheEyeNames) {
  // Eyelid images are not resized when the step changes, and only names with "Eye" keep their sprite.
  for (const char* set : {"eyelidsOne", "eyelidsTwo"}) {
    const auto lids = List(set);
    // Fatal because lids[0] is read next.
    ASSERT_FALSE(lids.empty());
    const auto& first = manifest_["sprites"][lids[0]];
    for (const auto& lid : lids) {
      EXPECT_EQ(manifest_["sprites"][lid]["w"], first["w"]) << lid;
      EXPECT_EQ(manifest_["sprites"][lid]["h"], first["h"]) << lid;
      // The search is case-sensitive: a key containing "eyelid" passes, one containing "Eyelid"
      // does not.
      EXPECT_EQ(lid.find("Eye"), std::string::npos) << lid;
    }
  }
}

TEST_F(Manifest, CatalogueListsHaveTheCountsTheCustomerAssemblyIndexes) {
  struct Case {
    const char* list;
    size_t exactly;  // 0: only non-empty
  };
  const Case cases[] = {{"otherfaces", 2},  {"faces", 4},        {"bodys", 4},     {"blackNoses", 0},
                        {"yellowNoses", 0}, {"eyes", 0},         {"manCloths", 0}, {"womanCloths", 0},
                        {"clippers", 16},   {"clipperIcons", 16}};
  for (const auto& c : cases) {
    const auto l = List(c.list);
    // A count of 0 selects the weaker check; the lists marked so that need more than one entry get
    // their minimum after the loop.
    if (c.exactly)
      EXPECT_EQ(l.size(), c.exactly) << c.list;
    else
      EXPECT_FALSE(l.empty()) << c.list;
  }
  EXPECT_GE(List("blackNoses").size(), 2u);
  EXPECT_GE(List("yellowNoses").size(), 2u);
  EXPECT_GE(List("eyes").size(), 3u);
  EXPECT_GE(List("manCloths").size(), 3u);
  EXPECT_GE(List("womanCloths").size(), 3u);
}

TEST_F(Manifest, EverySpriteIsAnSvgOfItsStatedSizeWithAPivotInside) {
  const auto& sprites = manifest_["sprites"];
  // Keeps a nearly empty manifest from passing because the loop had little to check.
  ASSERT_GT(sprites.size(), 100u);
  for (const auto& [key, s] : sprites.items()) {
    const std::string text = ReadText("art/" + key + ".svg");
    ASSERT_FALSE(text.empty()) << key << ".svg is missing";
    const auto [w, h] = SvgSize(text);
    // The fallback is -2 while SvgSize reports -1, so a size absent from both the manifest and the
    // SVG still counts as a mismatch.
    EXPECT_EQ(w, s.value("w", -2)) << key;
    EXPECT_EQ(h, s.value("h", -2)) << key;
    // A missing pivot becomes an empty array and fails the size check. Both coordinates are
    // fractions from 0 to 1, edges included.
    const auto pivot = s.value("pivot", json::array());
    ASSERT_EQ(pivot.size(), 2u) << key;
    for (const auto& p : pivot) EXPECT_TRUE(p.get<double>() >= 0.0 && p.get<double>() <= 1.0) << key;
  }
}

TEST_F(Manifest, EveryListedAndLaidOutSpriteIsInTheManifest) {
  const auto& sprites = manifest_["sprites"];
  for (const auto& [name, list] : manifest_["lists"].items())
    for (const auto& key : Strings(list)) EXPECT_TRUE(sprites.contains(key)) << name << ": " << key;

  const json layout = ReadJson("art/layout.json");
  ASSERT_TRUE(layout.is_object());
  // Counts the references found, so that a layout whose structure the walk no longer recognises
  // fails instead of passing with nothing checked.
  int refs = 0;
  // Walks the layout and checks every "sprite" (and lit/on variant) it names.
  auto walk = [&](auto&& self, const json& j) -> void {
    if (j.is_object()) {
      for (const auto& [k, v] : j.items()) {
        // One of these keys holding an object or array is searched further rather than checked:
        // {"lit": {"sprite": "x"}} is counted once, through the inner "sprite".
        if ((k == "sprite" || k == "lit" || k == "on" || k == "bg" || k == "icon" || k == "locked") && v.is_string()) {
          ++refs;
          EXPECT_TRUE(sprites.contains(v.template get<std::string>())) << "layout names " << v;
        } else {
          self(self, v);
        }
      }
    } else if (j.is_array()) {
      for (const auto& v : j) self(self, v);
    }
  };
  // A lambda cannot refer to itself by name, so it is handed to itself as the first argument.
  walk(walk, layout);
  EXPECT_GT(refs, 50);
}

}  // namespace

namespace {

// Covers 14 + 5 + 5 = 24 pictures. The attribute and colour checks are plain text searches, so
// spelling matters: fill="#0000ff" or single quotes would not be found.
TEST(HairPictures, EveryLayoutHasAFullScreenCrispPicture) {
  std::vector<std::string> names;
  for (int n = 1; n <= 14; ++n) names.push_back("Hair" + std::to_string(n));
  for (int n = 1; n <= 5; ++n) names.push_back("Moustache" + std::to_string(n));
  for (int n = 0; n <= 4; ++n) names.push_back("Tutorial" + std::to_string(n));
  std::set<std::string> bodies;
  for (const auto& name : names) {
    const std::string text = ReadText("hair/pictures/" + name + ".svg");
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(SvgSize(text), std::make_pair(1080, 1920)) << name;
    EXPECT_NE(text.find(R"(shape-rendering="crispEdges")"), std::string::npos) << name << " would be antialiased";
    EXPECT_NE(text.find(R"(fill="#0000FF")"), std::string::npos) << name << " has no backdrop";
    EXPECT_NE(text.find(R"("#F0F0F0")"), std::string::npos) << name << " has no hair to cut";
    EXPECT_NE(text.find(R"("#2A1F2B")"), std::string::npos) << name << " has no hair to keep";
    // Compares only what follows the title, so two copies that differ just in their title count as
    // the same picture. Each file needs a </title>, because substr throws when find returns npos.
    bodies.insert(text.substr(text.find("</title>")));
  }
  EXPECT_EQ(bodies.size(), names.size()) << "two pictures are the same";
}

}  // namespace
