#pragma once
// The readers of outside input, each wrapped as one fuzz harness: arbitrary
// bytes in, the reader's promises checked (an abort names the broken one),
// 0 out. libFuzzer targets call one each (fuzz/FuzzMain.cpp); the normal
// test run replays the kept cases and the real files through the same
// functions (tests/fuzz/).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Harness = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
  std::string_view name;  // also the folder of its kept cases: fuzz/regressions/<name>/
  Harness run;
};

int Save(const std::uint8_t* data, std::size_t size);
int HairLayout(const std::uint8_t* data, std::size_t size);
int ArtLayout(const std::uint8_t* data, std::size_t size);
int Clip(const std::uint8_t* data, std::size_t size);
int ContentLists(const std::uint8_t* data, std::size_t size);
int TouchScript(const std::uint8_t* data, std::size_t size);
int Png(const std::uint8_t* data, std::size_t size);
int HostMessage(const std::uint8_t* data, std::size_t size);

/// Every target, in the order the fuzz script runs them.
const std::vector<Target>& Targets();

/// Aborts with `what` when `ok` is false.
void Check(bool ok, const char* what);

/// Silences the log (the readers log every rejection); call once at start.
void QuietLog();

}  // namespace fuzz
