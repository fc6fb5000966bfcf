#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/jni/JavaVm.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct EnvVar {
  const char* name;
  std::string value;
};

// Runs in a fresh process: sets the environment, asks twice for the VM, and
// prints the locale and what it got. The log lines go to stderr before that.
[[noreturn]] void AcquireTwice(const std::vector<EnvVar>& env, const std::vector<std::string>& options) {
  for (const EnvVar& e : env) ::setenv(e.name, e.value.c_str(), 1);
  std::setlocale(LC_ALL, "C");
  JavaVM* vm = AcquireJavaVm(options);
  std::fprintf(stderr, "locale %s\n", std::setlocale(LC_ALL, nullptr));
  JavaVM* again = AcquireJavaVm(options);
  std::fprintf(stderr, "vm %s, again %s\n", vm ? "started" : "none", again == vm ? "the same" : "another");
  std::_Exit(0);
}

// The shared library that holds the C library's getpid: a library, but no JVM.
std::string SomeOtherLibrary() {
  Dl_info info{};
  return ::dladdr(reinterpret_cast<void*>(&::getpid), &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(JavaVmDeathTest, TheFirstRequestLoadsAndStartsTheVmOrSaysWhyNotAndTheRunGoesOn) {
  // Each case needs a process of its own: a process tries the VM only once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each child runs this body again: it uses the folders that the parent made.
  const char* inherited = std::getenv("SNIP_TEST_JAVA_HOMES");
  const bool parent = !inherited;
  const fs::path dir =
      parent ? fs::temp_directory_path() / ("snip-java-homes-" + std::to_string(::getpid())) : fs::path(inherited);
  const fs::path empty = dir / "empty";
  const fs::path fake = dir / "fake";
  if (parent) {
    fs::create_directories(empty);
    fs::create_directories(fake / "lib/server");
    ASSERT_FALSE(SomeOtherLibrary().empty());
    fs::create_symlink(SomeOtherLibrary(), fake / "lib/server/libjvm.so");
    ::setenv("SNIP_TEST_JAVA_HOMES", dir.c_str(), 1);
  }
  // The VM sets the locale from LC_ALL while it starts; that is only seen when the locale exists.
  const bool utf8 = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
  std::setlocale(LC_ALL, "C");

  struct Case {
    const char* name;
    std::vector<EnvVar> env;
    std::vector<std::string> options;
    std::string output;  // a regular expression over stderr
  };
  const Case cases[] = {
      {"a JAVA_HOME with no JVM",
       {{"JAVA_HOME", empty.string()}},
       {},
       "cannot load the Java VM library " + empty.string() +
           "/lib/server/libjvm.so.*could not be had earlier.*vm none, again the same"},
      {"a library that is no JVM", {{"JAVA_HOME", fake.string()}}, {}, "is not a Java VM library.*vm none"},
      {"an option the VM refuses", {}, {"-Xno-such-option"}, "did not start \\(JNI error -1\\).*vm none"},
      {"a VM that gives up while starting",
       {{"JAVA_TOOL_OPTIONS", "-Xmx1k"}},
       {},
       "gave up while starting.*locale C\n.*vm none, again the same"},
      {"a VM that starts, in a UTF-8 environment",
       {{"LC_ALL", utf8 ? "C.UTF-8" : "C"}},
       {"-Xrs"},
       "Java VM started from .*/libjvm.so.*locale C\nvm started, again the same"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(AcquireTwice(c.env, c.options), testing::ExitedWithCode(0), c.output) << c.name;
  }
  if (parent) {
    fs::remove_all(dir);
    ::unsetenv("SNIP_TEST_JAVA_HOMES");
  }
  if (!utf8) GTEST_SKIP() << "no C.UTF-8 locale here: the locale was not put to the test";
}

TEST(JavaVm, TheLibraryComesFromJavaHomeWhenItIsSet) {
  const char* before = std::getenv("JAVA_HOME");
  const std::string saved = before ? before : "";
  ::setenv("JAVA_HOME", "/opt/some-jdk", 1);
  EXPECT_EQ(JvmLibraryPath(), "/opt/some-jdk/lib/server/libjvm.so");
  ::setenv("JAVA_HOME", "", 1);
  EXPECT_EQ(JvmLibraryPath(), SNIP_JVM_LIBRARY);
  if (before)
    ::setenv("JAVA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("JAVA_HOME");
}

}  // namespace
}  // namespace engine
