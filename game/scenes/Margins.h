#pragma once
// The salon carried on past the logical screen: a window or phone taller
// than the screen shows, above and below it, the backdrop's top and bottom
// rows stretched (the wall's stripes go on up, the floor goes on down)
// rather than black bars.

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace game {

/// Makes the rows along the top and bottom of `backdrop` (a picture that
/// covers the whole screen) the margins of `e`'s renderer; none when there
/// is no renderer or no picture (black bars).
void CarryBackdropPastScreen(engine::Engine& e, const engine::Sprite* backdrop);

}  // namespace game
