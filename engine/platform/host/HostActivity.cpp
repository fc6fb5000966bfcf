/*
 * Carries host messages from arbitrary threads to components on the main thread, and keeps the
 * process-wide current host. A sink made by PostToMainThread calls Gate::Post, which queues
 * DeliverHostMessage on the engine's main-thread queue; that looks up the object by name and then
 * its HostReceiver. The engine owns a HostLink system whose gate is shared with the sinks, so a
 * late message meets a closed gate instead of a destroyed engine.
 */
#include "engine/platform/host/HostActivity.h"

#include <mutex>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

// Leaked on purpose: a host thread may still send while static destructors run at exit.
std::mutex& CurrentMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::shared_ptr<HostActivity>& CurrentSlot() {
  static auto* slot = new std::shared_ptr<HostActivity>;
  return *slot;
}

// Lets host threads post into one engine until that engine goes away.
class Gate {
 public:
  explicit Gate(Engine& engine) : engine_(&engine) {}

  // The lock is held until the message is queued, so Close() waits for a post in progress and the
  // engine cannot go away halfway through.
  void Post(HostMessage message) {
    std::lock_guard lock(mutex_);
    if (!engine_) {
      log::Warn("host message " + message.message + " for " + message.receiver +
                " arrived after the game stopped; dropped");
      return;
    }
    Engine* engine = engine_;
    engine_->mainThread().Post([engine, m = std::move(message)] { DeliverHostMessage(*engine, m); });
  }

  void Close() {
    std::lock_guard lock(mutex_);
    engine_ = nullptr;
  }

 private:
  std::mutex mutex_;
  Engine* engine_;
};

// Owned by the engine: closes the gate and drops the attached host when the engine is destroyed.
class HostLink : public System {
 public:
  explicit HostLink(Engine& engine) : gate_(std::make_shared<Gate>(engine)) {}
  ~HostLink() override {
    // Closed first: from here on no sink can reach the engine through this gate.
    gate_->Close();
    std::lock_guard lock(CurrentMutex());
    // Clears the slot if it holds a host of this engine; one set from elsewhere stays current.
    // hosts_ still owns a reference, so reset() destroys no host under the lock.
    for (auto& host : hosts_)
      if (CurrentSlot() == host) CurrentSlot().reset();
  }
  void Run(Phase, Engine&) override {}

  std::shared_ptr<Gate> gate() const { return gate_; }
  void Keep(std::shared_ptr<HostActivity> host) { hosts_.push_back(std::move(host)); }

 private:
  std::shared_ptr<Gate> gate_;
  std::vector<std::shared_ptr<HostActivity>> hosts_;
};

// Creates the link on first use, so sinks and attached hosts of one engine share a single gate.
HostLink& LinkOf(Engine& engine) {
  if (auto* link = engine.Get<HostLink>()) return *link;
  return engine.EmplaceSystem<HostLink>(engine);
}

}  // namespace

namespace {
std::function<void()>& Leave() {
  static std::function<void()> leave;
  return leave;
}
}  // namespace

void LeaveWithoutHost() {
  if (!Leave()) {
    log::Info("leaving the game: nothing to close in this run");
    return;
  }
  log::Info("leaving the game");
  Leave()();
}

void SetLeaveWithoutHost(std::function<void()> leave) { Leave() = std::move(leave); }

std::shared_ptr<HostActivity> CurrentHostActivity() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSlot();
}

void SetCurrentHostActivity(std::shared_ptr<HostActivity> host) {
  // A host's destructor that called CurrentHostActivity() under the lock would deadlock, as the
  // mutex is not recursive.
  std::shared_ptr<HostActivity> previous;
  {
    std::lock_guard lock(CurrentMutex());
    previous = std::exchange(CurrentSlot(), std::move(host));
  }
  // `previous` may be the last owner; it is released outside the lock.
}

void DeliverHostMessage(Engine& engine, const HostMessage& message) {
  SceneObject* object = engine.Find(message.receiver);
  if (!object) {
    log::Warn("host message " + message.message + " for missing receiver '" + message.receiver + "'; ignored");
    return;
  }
  auto* receiver = object->Get<HostReceiver>();
  if (!receiver) {
    log::Warn("host message " + message.message + ": object '" + message.receiver +
              "' does not take host messages; ignored");
    return;
  }
  if (!receiver->OnHostMessage(message.message, message.arg))
    log::Warn("unknown host message '" + message.message + "' for " + message.receiver + "; ignored");
}

HostMessageSink PostToMainThread(Engine& engine) {
  // The sink captures the gate, not the engine, so it can still be called after the engine is
  // destroyed.
  return [gate = LinkOf(engine).gate()](HostMessage message) { gate->Post(std::move(message)); };
}

void AttachHostActivity(Engine& engine, std::shared_ptr<HostActivity> host) {
  LinkOf(engine).Keep(host);
  SetCurrentHostActivity(std::move(host));
}

}  // namespace engine
