#pragma once
// Pictures of the art for looking at it: `snip-salon contact-sheet` draws every
// sprite of the manifest with its name, `snip-salon mockups` composes the main
// screens from the art where layout.json places it. Both run headless through
// the engine's own renderer, so what they show is what the game draws.

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace game {

/// Bold lettering with a dark outline `outline` layout units wide (the art's
/// title style), centred on `centre` of `parent` (from its anchor point at
/// `anchor`). The outline is copies of the text around the fill, so it
/// draws with any font.
engine::SceneObject& AddOutlinedText(engine::SceneObject& parent, const std::string& text, float fontSize,
                                     engine::Vec2 centre, engine::Color fill, engine::Color outline, float outlineWidth,
                                     engine::Vec2 anchor = {0.5f, 0.5f});

/// `snip-salon contact-sheet [--out FILE] [--screen WxH] [--assets DIR]`:
/// writes pages FILE-1.png, FILE-2.png, ... (default contact-sheet-N.png in
/// the working directory) of the logical screen size (default 1080 x 1920).
/// Returns the exit code: 0 done, 1 a failed run, 2 a bad command line.
int RunContactSheetCommand(int argc, char** argv);

/// `snip-salon mockups [--out-dir DIR] [--assets DIR]`: writes mockup-play.png,
/// mockup-win.png, mockup-shop.png and mockup-collection.png (1080 x 1920)
/// into DIR (default the working directory). Returns the exit code like
/// RunContactSheetCommand.
int RunMockupsCommand(int argc, char** argv);

}  // namespace game
