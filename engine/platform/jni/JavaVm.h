#pragma once
// The process's Java VM, from a JVM library loaded at run time.
//
// The program does not link the JVM, so every command runs without one. The
// library is opened on the first request, from $JAVA_HOME/lib/server/libjvm.so
// when JAVA_HOME is set and else from the JDK the build found. A process has
// at most one VM, and one that failed to start cannot be started again, so
// the first attempt decides for the whole run. Starting the VM leaves the
// process locale as it was (the VM sets it from the environment).

#include <jni.h>

#include <string>
#include <vector>

namespace engine {

/// The JVM library that a start loads.
std::string JvmLibraryPath();

/// The running Java VM, started now with `options` if there is none yet;
/// nullptr, with a log line, when the library cannot be loaded or the VM
/// does not start (also when it gives up and would end the process). Any thread.
JavaVM* AcquireJavaVm(const std::vector<std::string>& options);

}  // namespace engine
