#pragma once
// The host activity seam: the app that hosts the game on a phone (it shows
// advertisements, among other things).
//
// Calls go out by method name with one string argument or none and return
// nothing; the host answers later with messages (receiver object name,
// message name, one string) that may arrive on any thread. Messages are
// queued to the engine's main thread and handed, during the next frame and
// in order, to the HostReceiver component on the object with that name.
//
// With no host attached (the desktop default) CurrentHostActivity() is empty.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;

/// The host application's current activity.
class HostActivity {
 public:
  virtual ~HostActivity() = default;
  /// Calls the host method `method` with one string argument.
  virtual void Call(std::string_view method, std::string_view arg) = 0;
  /// Calls the host method `method` with no argument.
  virtual void Call(std::string_view method) = 0;
};

/// One answer of the host, addressed to a receiver object by name.
struct HostMessage {
  std::string receiver;
  std::string message;
  std::string arg;
};

/// Where a host puts its answers; called on whatever thread the host uses.
using HostMessageSink = std::function<void(HostMessage)>;

/// Implemented by the component that accepts host messages on its object.
class HostReceiver {
 public:
  virtual ~HostReceiver() = default;
  /// Handles one message on the main thread; false when the name is unknown.
  virtual bool OnHostMessage(std::string_view message, const std::string& arg) = 0;
};

/// The attached host activity, looked up afresh by each caller; empty when none.
std::shared_ptr<HostActivity> CurrentHostActivity();
/// Makes `host` the current activity (nullptr: none). Any thread.
void SetCurrentHostActivity(std::shared_ptr<HostActivity> host);

/// Leaves the game the way a phone's host does when the player backs out of
/// it, for runs with no host attached: the run says what that means (its
/// window closes, its page goes back); nothing set (headless runs): a log
/// line only. Main thread.
void LeaveWithoutHost();
/// Sets what LeaveWithoutHost does (nullptr: nothing).
void SetLeaveWithoutHost(std::function<void()> leave);

/// Hands one message to its receiver now (main thread). An unknown receiver
/// or message name is logged and ignored.
void DeliverHostMessage(Engine& engine, const HostMessage& message);

/// A sink that queues each message to `engine`'s main thread for delivery.
/// The engine must outlive every host that uses it (see AttachHostActivity).
HostMessageSink PostToMainThread(Engine& engine);

/// Makes `host` the current activity for as long as `engine` lives: the
/// engine owns the attachment and clears the current activity (if it is
/// still this host) when it is destroyed, before its queue goes away.
void AttachHostActivity(Engine& engine, std::shared_ptr<HostActivity> host);

}  // namespace engine
