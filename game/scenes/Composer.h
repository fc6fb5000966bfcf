#pragma once
// The layout placer every screen builder shares: sprites, labels and plain
// boxes placed under a parent from the sprite manifest and the screens'
// layout (LayoutData), so that the game and the art tools draw a screen the
// same way.
//
// Positions are layout units of the 1080 x 1920 reference canvas. Element()
// places the element at a layout path relative to a parent whose pivot sits
// at `origin` on the reference screen; a parent at the canvas's bottom-left
// corner takes origin (0, 0) and anchor kBottomLeft.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Texture.h"
#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/scenes/LayoutData.h"

namespace engine {
class RenderSystem;
}

namespace game {

/// Anchor and pivot points, as fractions of the parent's and the object's size.
inline constexpr engine::Vec2 kBottomLeft{0, 0};
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};

/// A root object with a canvas of `mode`.
engine::SceneObject& CreateCanvas(engine::Engine& engine, engine::Canvas::Mode mode);

/// Bold lettering with a dark outline `outline` layout units wide (the art's
/// title style), centred on `centre` of `parent` (from its anchor point at
/// `anchor`). The outline is copies of the text around the fill, so it
/// draws with any font.
engine::SceneObject& AddOutlinedText(engine::SceneObject& parent, const std::string& text, float fontSize,
                                     engine::Vec2 centre, engine::Color fill, engine::Color outline, float outlineWidth,
                                     engine::Vec2 anchor = kCentre);

/// Makes `o` and everything below it (hidden parts too) let presses through
/// to what lies beneath, as a label over a button must, and returns `o`
/// (nullptr stays nullptr, so a missing layout element passes along).
engine::SceneObject* PassPresses(engine::SceneObject* o);

/// Places sprites and labels under a parent, from the manifest and layout.json.
class Composer {
 public:
  /// Needs the engine's render system (for the sprites' textures).
  Composer(engine::Engine& engine, const LayoutData& data);

  engine::Engine& engine() const { return e_; }
  const LayoutData& data() const { return data_; }
  /// The layout's colour of the engine's labels.
  engine::Color textColor() const { return textColor_; }

  /// The sprite of the manifest name, or nullptr with a warning line.
  std::shared_ptr<engine::Sprite> Sprite(std::string_view name);

  /// A zero-size object whose pivot is the origin of its children.
  engine::SceneObject& Group(engine::SceneObject& parent, std::string name, engine::Vec2 at,
                             engine::Vec2 anchor = kCentre, float scale = 1);

  /// An object that covers its parent exactly (a panel's root): children
  /// anchored at its bottom-left are placed as if they were the parent's.
  engine::SceneObject& Panel(engine::SceneObject& parent, std::string name);

  /// An image of the named sprite with its pivot at `at`; native size unless
  /// `size` is given. A sprite that does not load shows as magenta.
  engine::SceneObject& Image(engine::SceneObject& parent, std::string_view sprite, engine::Vec2 at,
                             engine::Vec2 anchor = kCentre, std::optional<engine::Vec2> size = std::nullopt,
                             std::string name = {});

  /// The element at `path` of `screen`, placed in a parent whose pivot sits at
  /// `origin` on the reference screen and which is scaled by `parentScale`;
  /// `sprite` replaces the element's own. nullptr with a warning line when
  /// the layout places no sprite there.
  engine::SceneObject* Element(engine::SceneObject& parent, std::string_view screen, std::string_view path,
                               engine::Vec2 origin, float parentScale = 1, engine::Vec2 anchor = kCentre,
                               std::string_view sprite = {});

  /// The element's text label (at its "text" point), or nullptr with a
  /// warning line when it has none.
  engine::SceneObject* ElementText(engine::SceneObject& parent, std::string_view screen, std::string_view path,
                                   const std::string& text, engine::Vec2 origin, engine::Color color,
                                   float parentScale = 1, engine::Vec2 anchor = kCentre);

  /// A one-line label centred on `at` (unless `alignment` says otherwise).
  engine::SceneObject& Label(engine::SceneObject& parent, const std::string& text, engine::Vec2 at, float fontSize,
                             engine::Color color, engine::Vec2 anchor = kCentre, bool bold = true,
                             engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

  /// A raw image of `texture` centred on `at`.
  engine::SceneObject& Raw(engine::SceneObject& parent, const std::shared_ptr<engine::Texture>& texture,
                           engine::Vec2 at, engine::Vec2 size, engine::Vec2 anchor = kCentre);

  /// A plain rectangle of `color` with its lower-left corner at `at`.
  engine::SceneObject& Box(engine::SceneObject& parent, engine::Vec2 at, engine::Vec2 size, engine::Color color,
                           engine::Vec2 anchor = kBottomLeft);

  /// The screen's clipped "viewport" element (a box with a RectClip);
  /// `origin` gets its lower-left corner on the reference screen, so children
  /// are placed at (screen position - origin). nullptr when the layout has none.
  engine::SceneObject* Viewport(engine::SceneObject& parent, std::string_view screen, engine::Vec2& origin);

 private:
  // A stretched image keeps the borders the manifest names at their size
  // (the rounded ends of bars and tracks).
  void Slice(engine::SceneObject& o, const SpriteInfo& info);

  engine::Engine& e_;
  const LayoutData& data_;
  engine::RenderSystem& render_;
  engine::Color textColor_;
};

}  // namespace game
