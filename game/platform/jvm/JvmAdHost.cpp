/*
 * Brings up the Java host in a fixed order: configuration, start, receiver name, attachment. The
 * receiver is named before the engine gets the host, so no request made through the engine comes
 * before it.
 */
#include "game/platform/jvm/JvmAdHost.h"

#include <cstdlib>

#include "engine/io/Log.h"
#include "engine/platform/jni/JniHostActivity.h"
#include "game/platform/AndroidHelper.h"

namespace game {

std::shared_ptr<engine::JniHostActivity> AttachJvmAdHost(engine::Engine& engine, std::vector<std::string> jvmOptions) {
  engine::JvmHostConfig config;
  const char* fromEnv = std::getenv("SNIP_JAVA_CLASSPATH");
  // An unset variable and an empty one both fall back to the build's path.
  config.classPath = fromEnv && *fromEnv ? fromEnv : SNIP_JAVA_CLASSPATH;
  config.hostClass = "snip/host/AdHost";
  config.messageClass = "snip/host/HostMessages";
  config.jvmOptions = std::move(jvmOptions);
  // Answers are posted to the main thread because AndroidControl's slots have no lock.
  auto host = engine::JniHostActivity::Start(config, engine::PostToMainThread(engine));
  if (!host) {
    engine::log::Warn("ad host: the Java host is not available; advertisements complete at once");
    return nullptr;
  }
  host->Call("setReceiver", kAndroidHelperObjectName);
  engine::AttachHostActivity(engine, host);
  engine::log::Info("ad host: the Java advertisement host is attached");
  return host;
}

}  // namespace game
