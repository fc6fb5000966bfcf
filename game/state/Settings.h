#pragma once
// The switches of the settings fold-outs that code below the HUD reads: the
// game manager vibrates on a cut only while the vibration switch is on. The
// switch's button (ShockSettingBtn, game/ui) refers to it as
// ShockSettingBtn::shock.

#include "game/state/GameStatics.h"

namespace game::settings {

/// Vibration on cuts; off until the player turns it on.
inline bool shock = false;

inline StaticReset resetSettings{[] { shock = false; }};

}  // namespace game::settings
