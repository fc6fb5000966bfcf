#pragma once
// AdControl: the one place game code asks for advertisements. It names the
// host method for each kind and hands the id and callbacks to AndroidControl,
// where every pending callback lives. Bind each callback to the component
// that asks, `Callback(this, &ShopPanelManager::BuyMouse)`, so that an answer
// that comes after a scene load destroyed it does nothing.

#include <string_view>

#include "game/platform/AndroidControl.h"
#include "game/platform/ControlsBase.h"

namespace game {

class AdControl : public ControlsBase<AdControl> {
 public:
  using Callback = AndroidControl::Callback;

  /// Asks the host for the banner ("showBanner"); does nothing with no host.
  void ShowBanner();
  /// Asks the host for the splash advertisement ("showSplash"); does nothing with no host.
  void ShowSplash();
  /// Asks for an interstitial ("showIntAd" with `id`); the bridge stores neither callback.
  void ShowIntAd(std::string_view id, Callback succ, Callback fail);
  /// Asks for a rewarded advertisement ("showRwAd" with `id`); grant the reward only in `complete`.
  void ShowRwAd(std::string_view id, Callback complete, Callback close, Callback fail);

 private:
  friend class ControlsBase<AdControl>;
  AdControl() = default;
};

}  // namespace game
