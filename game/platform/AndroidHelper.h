#pragma once
// AndroidHelper: the component on the receiver object that turns host
// messages into AndroidControl deliveries. The object lives in the start-up
// scene and is kept across scene loads, so the host can address it by name
// (kAndroidHelperObjectName) for the whole run.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/host/HostActivity.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

/// The receiver object's name; the host addresses its messages to it.
inline constexpr std::string_view kAndroidHelperObjectName = "AndroidHelper";

class AndroidHelper : public engine::Component, public engine::HostReceiver {
 public:
  /// Keeps the receiver object across scene loads.
  void OnCreate() override;

  /// "AdCompleteCallback": AndroidControl's CompleteCallback.
  void AdCompleteCallback(const std::string& str);
  /// "AdCloseCallback": AndroidControl's CloseCallback.
  void AdCloseCallback(const std::string& str);
  /// "AdErrorCallback": AndroidControl's ErrorCallback.
  void AdErrorCallback(const std::string& str);
  /// "AdSkipCallback": AndroidControl's SkipCallback.
  void AdSkipCallback(const std::string& str);
  /// "AdReadyCallback": no effect.
  void AdReadyCallback(const std::string& str);
  /// "CallBackAdMessage": GerExcString with the text, then "执行回调" followed by it.
  void CallBackAdMessage(const std::string& str);

  /// Runs the method named by `message`; false when there is none.
  bool OnHostMessage(std::string_view message, const std::string& arg) override;
};

/// Creates the receiver object (a root named kAndroidHelperObjectName with
/// an AndroidHelper), for the start-up scene.
engine::SceneObject& CreateAndroidHelperObject(engine::Engine& engine);

}  // namespace game
