// Replays every input the fuzzers once failed on (fuzz/regressions/<target>/)
// and the real files each reader meets through the same harnesses, without
// fuzzing: a fixed reader stays fixed, and the checks hold on real data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harness/Harness.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored. A path that cannot be opened is not reported
// here: it reads as zero bytes, which then go to the harness as an empty input.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks subfolders too. The extension is compared with its dot and in exact case, and an empty one
// accepts every regular file. A folder that does not exist gives an empty list, so a target
// without kept cases is simply passed over.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension = "") {
  std::vector<fs::path> out;
  if (!fs::is_directory(folder)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
      out.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes each run replay the files in the same
  // sequence.
  std::sort(out.begin(), out.end());
  return out;
}

const fuzz::Target& TargetNamed(std::string_view name) {
  for (const auto& t : fuzz::Targets())
    if (t.name == name) return t;
  // A misspelt name fails the test but still has to return a reference, so the first target stands
  // in; the target list must not be empty.
  ADD_FAILURE() << "no target " << name;
  return fuzz::Targets().front();
}

void Feed(const fuzz::Target& target, const std::vector<std::uint8_t>& bytes) {
  target.run(bytes.data(), bytes.size());
}

class FuzzReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fuzz::QuietLog(); }
};

TEST_F(FuzzReplay, EveryKeptCaseOfEveryTargetPasses) {
  const fs::path root = fs::path(SNIP_SOURCE_DIR) / "fuzz" / "regressions";
  int cases = 0;
  for (const auto& target : fuzz::Targets()) {
    for (const auto& file : FilesIn(root / std::string(target.name))) {
      SCOPED_TRACE(file.string());
      Feed(target, ReadBytes(file));
      ++cases;
    }
  }
  // Without this count a wrong root would pass with nothing replayed. It is a total, so single
  // targets may have no cases.
  EXPECT_GT(cases, 0) << "no kept cases under " << root;
}

TEST_F(FuzzReplay, TheRealFilesPassEveryReadersChecks) {
  const fs::path source(SNIP_SOURCE_DIR);
  const fs::path built(SNIP_ASSET_BUILD_DIR);
  struct Set {
    const char* target;
    std::vector<fs::path> files;
  };
  const std::vector<Set> sets{
      {"hair_layout", FilesIn(source / "assets/hair/layouts", ".json")},
      {"clip", FilesIn(source / "assets/clips", ".json")},
      {"content_lists", FilesIn(source / "assets/data", ".json")},
      {"png", FilesIn(built / "art/hud", ".png")},
  };
  for (const auto& set : sets) {
    // An empty list would skip the loop below and pass, so a moved folder or changed extension has
    // to fail here.
    EXPECT_FALSE(set.files.empty()) << set.target;
    for (const auto& file : set.files) {
      SCOPED_TRACE(file.string());
      Feed(TargetNamed(set.target), ReadBytes(file));
    }
  }
  // The art data: the layout, a NUL, the manifest.
  auto art = ReadBytes(source / "assets/art/layout.json");
  art.push_back(0);
  auto manifest = ReadBytes(source / "assets/art/manifest.json");
  art.insert(art.end(), manifest.begin(), manifest.end());
  Feed(TargetNamed("art_layout"), art);
}

}  // namespace
