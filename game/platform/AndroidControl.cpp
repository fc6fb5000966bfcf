#include "game/platform/AndroidControl.h"

#include <string>
#include <utility>

#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"

namespace game {
namespace {

// Empties the slot first and then runs what it held: a callback that makes
// a new request keeps the callback that request stores in this same slot.
void RunAndEmpty(AndroidControl::Callback& slot) {
  AndroidControl::Callback taken = std::exchange(slot, nullptr);
  if (taken) taken();
}

}  // namespace

AndroidControl::Callback::Callback(engine::Tracked& owner, std::function<void()> fn)
    : fn_(std::move(fn)), owner_(&owner), owned_(true) {}

AndroidControl::Callback AndroidControl::Callback::Unowned(std::function<void()> fn) {
  Callback callback;
  callback.fn_ = std::move(fn);
  return callback;
}

void AndroidControl::Callback::operator()() const {
  if (!fn_) return;
  if (owned_ && !owner_) {
    engine::log::Info("AndroidControl: the answer's caller is gone; its callback is not run");
    return;
  }
  fn_();
}

void AndroidControl::CallAndroidFunc(std::string_view funcName, std::string_view para, Callback complete,
                                     Callback close, Callback error) {
  AdCompleteCallback = std::move(complete);
  AdCloseCallback = std::move(close);
  AdErrorCallback = std::move(error);
  Request(funcName, para);
}

void AndroidControl::CallAndroidFunc(std::string_view funcName, std::string_view para, Callback /*complete*/,
                                     Callback /*error*/) {
  Request(funcName, para);
}

void AndroidControl::Request(std::string_view funcName, std::string_view para) {
  // Looked up afresh on every request: a host may come and go during the run.
  std::shared_ptr<engine::HostActivity> host = engine::CurrentHostActivity();
  if (!host) {
    CompleteCallback();
    return;
  }
  if (para.empty())
    host->Call(funcName);
  else
    host->Call(funcName, para);
}

void AndroidControl::CompleteCallback() {
  engine::log::Info("AndroidControl call succ");
  RunAndEmpty(AdCompleteCallback);
}

void AndroidControl::CloseCallback() { RunAndEmpty(AdCloseCallback); }

void AndroidControl::ErrorCallback() {
  engine::log::Info("AndroidControl call Fail");
  RunAndEmpty(AdErrorCallback);
}

void AndroidControl::SkipCallback() { engine::log::Info("AndroidControl call Fail"); }

void AndroidControl::GerExcString(std::string_view message) {
  engine::log::Info(std::string(message) + "??????");
  if (message.empty()) {
    engine::log::Info("没有取到数据 执行弹广告");
    engine::log::Info("没有取到数据 执行结束");
  }
}

}  // namespace game
