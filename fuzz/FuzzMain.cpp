// A libFuzzer target around one harness, chosen at build time
// (SNIP_FUZZ_HARNESS, see fuzz/CMakeLists.txt).

#include <cstddef>
#include <cstdint>

#include "fuzz/harness/Harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return SNIP_FUZZ_HARNESS(data, size);
}
