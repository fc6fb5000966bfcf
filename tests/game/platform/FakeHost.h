#pragma once
// A host activity that records the calls it gets, and the fixture that puts
// the bridge in a known state.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"
#include "game/platform/AndroidControl.h"

namespace game {

struct HostCall {
  std::string method;
  std::optional<std::string> arg;  // empty: called with no argument
  bool operator==(const HostCall&) const = default;
};

class FakeHost : public engine::HostActivity {
 public:
  void Call(std::string_view method, std::string_view arg) override {
    calls.push_back({std::string(method), std::string(arg)});
  }
  void Call(std::string_view method) override { calls.push_back({std::string(method), std::nullopt}); }
  std::vector<HostCall> calls;
};

/// A callback that belongs to no scene object (the tests' own recorders).
inline AndroidControl::Callback Unowned(std::function<void()> fn) {
  return AndroidControl::Callback::Unowned(std::move(fn));
}

inline void PrintTo(const HostCall& c, std::ostream* os) { *os << c.method << "(" << c.arg.value_or("<none>") << ")"; }

class BridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    engine::SetCurrentHostActivity(nullptr);
    EmptySlots();
  }
  void TearDown() override {
    engine::SetCurrentHostActivity(nullptr);
    EmptySlots();
  }
  static void EmptySlots() { AndroidControl::ResetForTests(); }
  std::shared_ptr<FakeHost> AttachFake() {
    auto host = std::make_shared<FakeHost>();
    engine::SetCurrentHostActivity(host);
    return host;
  }
  // A callback that appends `name` to `ran`.
  AndroidControl::Callback Mark(std::string name) {
    return AndroidControl::Callback::Unowned([this, name] { ran.push_back(name); });
  }

  engine::log::Capture log;
  std::vector<std::string> ran;
};

}  // namespace game
