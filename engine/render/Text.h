#pragma once
// Text labels, rasterized by the backend's font (Chinese glyphs included).

#include <string>

#include "engine/render/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Copyable<Text, Graphic> {
 public:
  std::string text;  // utf-8; '\n' breaks lines
  /// Em size in layout units; drawn at fontSize x the object's scale to the screen.
  float fontSize = 32;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  /// Breaks lines at the rectangle's width; otherwise they overflow it.
  bool wrap = true;

  void Draw(DrawContext& context) const override;
};

}  // namespace engine
