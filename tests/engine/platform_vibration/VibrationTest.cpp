/*
 * Checks which vibrator receives Vibrate(): the desktop one by default, or the one installed by
 * the innermost living ScopedVibrator. Scopes nest, and each gives the calls back to the one
 * before it when it ends.
 */
#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/platform/vibration/Vibration.h"

namespace engine::vibration {
namespace {

TEST(Vibration, TheDesktopBackendRecordsAndLogsEachCall) {
  ASSERT_EQ(&Current(), &Desktop());
  // The desktop vibrator is shared by the whole process, so only the difference in its count is
  // compared.
  const auto before = Desktop().count();
  log::Capture capture;
  Vibrate();
  Vibrate();
  EXPECT_EQ(Desktop().count(), before + 2);
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"vibrate", "vibrate"}));
}

TEST(Vibration, AnInstalledBackendTakesTheCallsUntilItsScopeEnds) {
  DesktopVibrator outer, inner;
  const auto desktopBefore = Desktop().count();
  {
    ScopedVibrator a(outer);
    Vibrate();
    {
      ScopedVibrator b(inner);
      Vibrate();
    }
    Vibrate();
  }
  EXPECT_EQ(outer.count(), 2u);
  EXPECT_EQ(inner.count(), 1u);
  EXPECT_EQ(&Current(), &Desktop());
  EXPECT_EQ(Desktop().count(), desktopBefore);
}

}  // namespace
}  // namespace engine::vibration
