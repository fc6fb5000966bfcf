#include "game/platform/AdControl.h"

#include <utility>

#include "engine/platform/host/HostActivity.h"

namespace game {

void AdControl::ShowBanner() {
  if (auto host = engine::CurrentHostActivity()) host->Call("showBanner");
}

void AdControl::ShowSplash() {
  if (auto host = engine::CurrentHostActivity()) host->Call("showSplash");
}

void AdControl::ShowIntAd(std::string_view id, Callback succ, Callback fail) {
  AndroidControl::Instance().CallAndroidFunc("showIntAd", id, std::move(succ), std::move(fail));
}

void AdControl::ShowRwAd(std::string_view id, Callback complete, Callback close, Callback fail) {
  AndroidControl::Instance().CallAndroidFunc("showRwAd", id, std::move(complete), std::move(close), std::move(fail));
}

}  // namespace game
