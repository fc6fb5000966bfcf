#pragma once
// The clipper shop's panel. For now only its open flag, which the clipper
// controller reads; the panel itself comes with the shop.

namespace game {

class ShopPanelManager {
 public:
  /// True while the shop is shown; the clipper ignores the pointer meanwhile.
  static inline bool isShopShow = false;
};

}  // namespace game
