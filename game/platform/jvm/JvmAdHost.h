#pragma once
// The desktop advertisement host on a JVM (`snip-salon --ad-host jvm`).

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class JniHostActivity;
}  // namespace engine

namespace game {

/// Starts the Java desktop host (snip.host.AdHost) on a JVM in this process,
/// points its answers at the receiver object and makes it the current host
/// activity for `engine`'s lifetime. Returns the host (tests use it to plan
/// outcomes), or nullptr with a log line when the JVM or the host classes
/// cannot be had; the game then runs with no host. The class path is the
/// build's, unless the environment variable SNIP_JAVA_CLASSPATH names another.
std::shared_ptr<engine::JniHostActivity> AttachJvmAdHost(engine::Engine& engine,
                                                         std::vector<std::string> jvmOptions = {});

}  // namespace game
