// Host messages through the bridge: receiver name, message name and argument
// (NUL-separated in the input), delivered to the game's receiver object, or
// before it exists (the first byte's low bit). Unknown names are logged and
// ignored; nothing the host sends may crash the game.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/host/HostActivity.h"
#include "fuzz/harness/Harness.h"
#include "game/platform/AndroidControl.h"
#include "game/platform/AndroidHelper.h"

namespace fuzz {
namespace {

std::string_view NextField(std::string_view& rest) {
  std::size_t end = rest.find('\0');
  std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return field;
}

// A host that takes every call and answers nothing by itself.
class SilentHost : public engine::HostActivity {
 public:
  void Call(std::string_view, std::string_view) override {}
  void Call(std::string_view) override {}
};

}  // namespace

int HostMessage(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool ready = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  engine::Engine engine;
  engine::SetCurrentHostActivity(std::make_shared<SilentHost>());
  if (ready) game::CreateAndroidHelperObject(engine);
  // A request in flight, so an answer has callbacks to run.
  int ran = 0;
  auto count = game::AndroidControl::Callback::Unowned([&ran] { ++ran; });
  game::AndroidControl::Instance().CallAndroidFunc("showRwAd", "skin_video", count, count, count);
  while (!rest.empty()) {
    engine::HostMessage message;
    message.receiver = std::string(NextField(rest));
    message.message = std::string(NextField(rest));
    message.arg = std::string(NextField(rest));
    engine::DeliverHostMessage(engine, message);
  }
  Check(ran <= 3, "each callback slot runs at most once");
  // Empty the slots again so that no callback outlives this run's counter.
  game::AndroidControl::Instance().CallAndroidFunc("showRwAd", "", nullptr, nullptr, nullptr);
  engine::SetCurrentHostActivity(nullptr);
  return 0;
}

}  // namespace fuzz
