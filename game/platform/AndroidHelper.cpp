/*
 * Receives advertisement messages from the host by name and passes them to the AndroidControl
 * singleton. OnHostMessage looks the name up in a fixed table and calls the matching method on
 * this component. The text that comes with a message is used by CallBackAdMessage alone; the other
 * handlers ignore it.
 */
#include "game/platform/AndroidHelper.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "game/platform/AndroidControl.h"

namespace game {

void AndroidHelper::OnCreate() { engine().KeepAcrossLoads(object()); }

void AndroidHelper::AdCompleteCallback(const std::string&) { AndroidControl::Instance().CompleteCallback(); }

void AndroidHelper::AdCloseCallback(const std::string&) { AndroidControl::Instance().CloseCallback(); }

void AndroidHelper::AdErrorCallback(const std::string&) { AndroidControl::Instance().ErrorCallback(); }

void AndroidHelper::AdSkipCallback(const std::string&) { AndroidControl::Instance().SkipCallback(); }

void AndroidHelper::AdReadyCallback(const std::string&) {}

void AndroidHelper::CallBackAdMessage(const std::string& str) {
  AndroidControl::Instance().GerExcString(str);
  engine::log::Info("执行回调" + str);
}

bool AndroidHelper::OnHostMessage(std::string_view message, const std::string& arg) {
  using Handler = void (AndroidHelper::*)(const std::string&);
  // Names must match exactly, case included. A new message needs a row here as well as its method,
  // otherwise OnHostMessage answers false for it.
  static constexpr std::pair<std::string_view, Handler> kMessages[] = {
      {"AdCompleteCallback", &AndroidHelper::AdCompleteCallback},
      {"AdCloseCallback", &AndroidHelper::AdCloseCallback},
      {"AdErrorCallback", &AndroidHelper::AdErrorCallback},
      {"AdSkipCallback", &AndroidHelper::AdSkipCallback},
      {"AdReadyCallback", &AndroidHelper::AdReadyCallback},
      {"CallBackAdMessage", &AndroidHelper::CallBackAdMessage},
  };
  for (const auto& [name, handler] : kMessages) {
    if (name == message) {
      (this->*handler)(arg);
      // True means the name was known, not that anything happened: "AdReadyCallback" also ends
      // here, though its handler is empty.
      return true;
    }
  }
  return false;
}

engine::SceneObject& CreateAndroidHelperObject(engine::Engine& engine) {
  engine::SceneObject& object = engine.CreateObject(std::string(kAndroidHelperObjectName));
  object.Add<AndroidHelper>();
  return object;
}

}  // namespace game
