#pragma once
// The engine's demo scene: a few sprites, a label, a tween, and a sprite that
// follows the pointer. It shows that drawing, text, tweens and input work.

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"

namespace engine::demo {

/// A round white disc with a soft edge, `size` pixels across.
std::shared_ptr<Texture> MakeDiscTexture(int size);

/// Moves its object under the pointer while the pointer is held.
class FollowPointer : public Copyable<FollowPointer> {
public:
  void Update() override;
};

/// Builds the demo scene into the engine (a camera canvas named "Canvas").
/// Objects: Canvas/Background, Canvas/Title (the label), Canvas/Pulse (the
/// tweened sprite), Canvas/Follower (follows the pointer).
void BuildDemoScene(Engine& engine);

}  // namespace engine::demo
