#include "game/state/GameStatics.h"

#include <vector>

#include "game/platform/AdControl.h"
#include "game/platform/AndroidControl.h"
#include "game/state/SaveFile.h"

namespace game {
namespace {

// A function-local list, so that statics of any translation unit can register
// during static initialisation, whatever the order.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void RegisterStaticReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void ResetGameStatics() {
  ResetProgress();
  AndroidControl::ResetForTests();
  AdControl::ResetForTests();
  for (const auto& reset : resets()) reset();
}

}  // namespace game
