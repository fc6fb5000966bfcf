/*
 * Builds the file test screen from code: a canvas with a background, a title, the test file's
 * path, a text box and three buttons. Rect creates and places each child object, and Label and
 * AddButton put the visible parts on top of that. TestIO is added to the canvas last and is handed
 * the label and buttons it works with; no click action is attached here.
 */
#include "game/testscreens/FileTestBuilder.h"

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "game/testscreens/TestIO.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec2;

const Color kInk = Color::Bytes(60, 52, 70);

engine::SceneObject& Rect(engine::Engine& e, const char* name, engine::SceneObject& parent, Vec2 at, Vec2 size) {
  engine::SceneObject& o = e.CreateObject(name, &parent);
  o.SetAnchoredPosition(at);
  o.SetAnchoredSize(size);
  return o;
}

engine::Text& Label(engine::SceneObject& o, std::string text, float size, Color color) {
  auto& label = o.Add<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  // The text lies over its button's face, so it must not take the pointer presses meant for the
  // button.
  label.pointerTarget = false;
  return label;
}

engine::Button& AddButton(engine::Engine& e, engine::SceneObject& canvas, const char* name, float y, const char* text,
                          Color color) {
  // All buttons share this size; the callers' steps of 220 in y leave a gap of 70 between the
  // 150-high faces.
  engine::SceneObject& o = Rect(e, name, canvas, {0, y}, {560, 150});
  o.Add<engine::Image>().color = color;
  Label(Rect(e, "Label", o, {0, 0}, {540, 130}), text, 64, Color::White());
  auto& button = o.Add<engine::Button>();
  button.pressTint = true;
  return button;
}

}  // namespace

FileTestParts BuildFileTestScene(engine::Engine& e) {
  engine::SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<engine::Canvas>();
  engine::SceneObject& background = Rect(e, "Background", canvas, {0, 0}, {0, 0});
  // The anchors span the whole canvas, so the zero size given above means no extra size beyond it,
  // not an invisible rectangle.
  background.SetAnchors({0, 0}, {1, 1});
  background.Add<engine::Image>().color = Color::Bytes(250, 240, 228);

  // The font has one weight; the faked bold fills the narrow gaps of dense
  // glyphs (the strokes of 测 run together), so the labels stay regular.
  Label(Rect(e, "Title", canvas, {0, 720}, {1000, 120}), "文件测试", 88, kInk);
  Label(Rect(e, "Path", canvas, {0, 600}, {1000, 100}), TestIO::TestFilePath(), 30, Color::Bytes(120, 110, 120));

  engine::SceneObject& box = Rect(e, "TextBox", canvas, {0, 330}, {900, 300});
  box.Add<engine::Image>().color = Color::White();
  // Kept as a reference because TestIO needs this very component, not a copy; it starts empty.
  engine::Text& shown = Label(Rect(e, "ShowText", box, {0, 0}, {860, 260}), "", 72, kInk);

  auto& io = canvas.Add<TestIO>();
  io.ShowText = shown;
  io.WriteBtn = AddButton(e, canvas, "WriteBtn", 0, "写入", Color::Bytes(90, 150, 220));
  io.ReadBtn = AddButton(e, canvas, "ReadBtn", -220, "读取", Color::Bytes(96, 180, 120));
  io.QuitBBtn = AddButton(e, canvas, "QuitBBtn", -440, "退出", Color::Bytes(210, 100, 90));
  engine::log::Info("file test screen built");
  return {&canvas, &io};
}

}  // namespace game
