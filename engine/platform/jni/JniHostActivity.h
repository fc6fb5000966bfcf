#pragma once
// The host activity on a Java VM, reached through JNI.
//
// Start() runs a JVM inside this process (or joins the one already running:
// a process has at most one; see JavaVm.h for how it is found), makes the host object from its class's
// no-argument constructor, and registers the one native method through which
// the Java side answers:
//   static native void send(String receiver, String message, String arg)
// on the message class. Answers may come from any Java thread; each goes to
// the sink given to Start (normally PostToMainThread). Only one host's sink
// is live at a time: the last one started.
//
// A host method that does not exist, or a Java exception thrown by one, is
// cleared and logged with the method's name; the call then simply returns.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/host/HostActivity.h"

namespace engine {

struct JvmHostConfig {
  /// The JVM's class path (used only when this call starts the JVM).
  std::string classPath;
  /// The host object's class, slash-separated ("org/example/Host").
  std::string hostClass;
  /// The class that declares the native `send` ("org/example/Messages").
  std::string messageClass;
  /// Further JVM options, e.g. "-Xcheck:jni" (used only when starting the JVM).
  std::vector<std::string> jvmOptions;
};

class JniHostActivity final : public HostActivity {
 public:
  /// Binds a new host object; nullptr, with a log line, when the JVM, the
  /// classes or the object cannot be had.
  static std::shared_ptr<JniHostActivity> Start(const JvmHostConfig& config, HostMessageSink sink);
  ~JniHostActivity() override;
  JniHostActivity(const JniHostActivity&) = delete;
  JniHostActivity& operator=(const JniHostActivity&) = delete;

  /// Calls the host object's `void method(String)`.
  void Call(std::string_view method, std::string_view arg) override;
  /// Calls the host object's `void method()`.
  void Call(std::string_view method) override;
  /// Calls the host object's `String method()` (probes and tests); nullopt
  /// on failure, "" for a null result.
  std::optional<std::string> CallForString(std::string_view method);

  struct Impl;

 private:
  explicit JniHostActivity(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
