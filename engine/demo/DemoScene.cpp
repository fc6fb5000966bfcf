/*
 * Builds one screen of sprites, labels and widgets under a single canvas, then leaves it to run
 * through listeners and components. The listeners keep their state, such as a click count, in
 * shared pointers they capture. A drag goes from the press that sets grabbed_, through the ticks
 * that move the sprite, to the contact in which a dot checks the other object's tag and lights
 * itself. The dragged sprite is created after the follower so that it is drawn over it.
 */
#include "engine/demo/DemoScene.h"

#include <cmath>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::demo {
namespace {

// Grows and shrinks its object for ever, one tween after the other.
class Pulse : public Copyable<Pulse> {
 public:
  void BeforeFirstTick() override { Grow(); }

 private:
  // Each tween's completion starts the opposite one, so the pulse needs no Tick; a full cycle
  // lasts 1.2 seconds.
  void Grow() {
    tween::Scale(object(), {1.25f, 1.25f, 1}, 0.6f).SetEase(Ease::InOutQuart).OnComplete([this] { Shrink(); });
  }
  void Shrink() {
    tween::Scale(object(), {1, 1, 1}, 0.6f).SetEase(Ease::InOutQuart).OnComplete([this] { Grow(); });
  }
};

SceneObject& AddImage(Engine& e, SceneObject& parent, const char* name, Vec2 pos, Vec2 size, Color color,
                      std::shared_ptr<Sprite> sprite = nullptr) {
  SceneObject& o = e.CreateObject(name, &parent);
  o.SetAnchoredPosition(pos);
  o.SetAnchoredSize(size);
  Image& img = o.Add<Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  return o;
}

Text& AddLabel(Engine& e, SceneObject& parent, const char* name, Vec2 pos, Vec2 size, std::string text, float fontSize,
               Color color) {
  SceneObject& o = e.CreateObject(name, &parent);
  o.SetAnchoredPosition(pos);
  o.SetAnchoredSize(size);
  Text& label = o.Add<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  // A press on the words has to reach the object that carries the label, such as a button or the
  // dragged sprite.
  label.pointerTarget = false;
  return label;
}

const Color kInk = Color::Bytes(90, 60, 50);
const Color kCream = Color::Bytes(255, 236, 214);
const Color kMint = Color::Bytes(214, 240, 226);
// The dots' colours, also the button's and the scroll items'.
const Color kPalette[] = {Color::Bytes(255, 111, 97), Color::Bytes(255, 190, 60), Color::Bytes(96, 200, 140),
                          Color::Bytes(80, 160, 235), Color::Bytes(170, 120, 230)};

// A button that counts its clicks in its label, changes colour and bounces.
void AddCountingButton(Engine& e, SceneObject& canvas) {
  SceneObject& o = AddImage(e, canvas, "Button", {0, 790}, {520, 150}, kInk);
  Text& label = AddLabel(e, o, "Label", {0, 0}, {500, 130}, "点我", 64, Color::White());
  label.bold = true;
  Button& button = o.Add<Button>();
  button.pressTint = true;
  // On the heap because the listener runs long after this function has returned, and because a
  // lambda that is not mutable can still change what a captured pointer points to.
  auto clicks = std::make_shared<int>(0);
  Image* look = &o.Require<Image>();
  button.onClick.AddListener([&o, &label, look, clicks] {
    ++*clicks;
    label.text = "点了 " + std::to_string(*clicks) + " 次";
    // The first click takes entry 0, the fifth entry 4, and the sixth starts again at 0. The 5 is
    // the length of kPalette and must change with it.
    look->color = kPalette[(*clicks - 1) % 5];
    look->color = {look->color.r * 0.8f, look->color.g * 0.8f, look->color.b * 0.8f, 1};
    // The shrink starts from the completion of the growth, so the two tweens of one click do not
    // pull at the scale together.
    tween::Scale(o, {1.12f, 1.12f, 1}, 0.08f).OnComplete([&o] { tween::Scale(o, {1, 1, 1}, 0.15f); });
    log::Info("demo button clicked " + std::to_string(*clicks));
  });
}

// Two toggles in a group: each picks a background colour.
void AddThemeToggles(Engine& e, SceneObject& canvas, Image& background, const std::shared_ptr<Sprite>& disc) {
  SceneObject& themes = e.CreateObject("Themes", &canvas);
  themes.SetAnchoredPosition({0, 380});
  themes.SetAnchoredSize({760, 110});
  ToggleGroup& group = themes.Add<ToggleGroup>();
  struct Theme {
    const char* name;
    const char* label;
    Color color;
  } const list[] = {{"Cream", "奶油", kCream}, {"Mint", "薄荷", kMint}};
  for (int i = 0; i < 2; ++i) {
    // The centres lie at -190 and 190; with a width of 340 each, that leaves a gap of 40 between
    // the toggles.
    SceneObject& o = AddImage(e, themes, list[i].name, {-190.f + 380.f * i, 0}, {340, 110}, {1, 1, 1, 0.55f});
    AddImage(e, o, "Box", {-110, 0}, {76, 76}, Color::White(), disc);
    Image& check = AddImage(e, o, "Check", {-110, 0}, {44, 44}, kInk, disc).Require<Image>();
    check.pointerTarget = false;
    AddLabel(e, o, "Label", {50, 0}, {200, 100}, list[i].label, 56, kInk);
    Toggle& toggle = o.Add<Toggle>();
    toggle.graphic = &check;
    // The first toggle starts on because BuildDemoScene gives the background the same kCream;
    // change one and the other must follow.
    toggle.SetIsOnWithoutNotify(i == 0);
    toggle.SetGroup(&group);
    // The listener outlives `list`, which is a local array, so it takes its own copies of the
    // colour and the name.
    Color color = list[i].color;
    std::string name = list[i].name;
    toggle.onValueChanged.AddListener([&background, color, name](bool on) {
      // A call with false changes nothing: the background keeps its colour until some toggle turns
      // on.
      if (!on) return;
      background.color = color;
      log::Info("demo theme " + name);
    });
  }
}

// A horizontal scroll view of eight items; a click on an item brightens it.
void AddScrollView(Engine& e, SceneObject& canvas) {
  SceneObject& view = AddImage(e, canvas, "Scroll", {0, -770}, {900, 220}, Color::Bytes(240, 214, 190));
  SceneObject& content = e.CreateObject("Content", &view);
  constexpr int kItems = 8;
  constexpr float kStep = 210;
  content.SetAnchors({0, 0.5f}, {0, 0.5f});
  content.SetPivot({0, 0.5f});
  // Each step of 210 is an item 190 wide and a gap of 20, after a margin of 10. Eight items make
  // 1690, more than the view's 900, so there is something to scroll.
  content.SetAnchoredSize({kItems * kStep + 10, 220});
  for (int i = 0; i < kItems; ++i) {
    Color color = kPalette[i % 5];
    SceneObject& item = AddImage(e, content, "Item", {0, 0}, {190, 180}, color);
    item.SetAnchors({0, 0.5f}, {0, 0.5f});
    // The 95 is half an item's width: the first centre is at 105 and the second at 315, so the
    // items cover 10 to 200 and 220 to 410.
    item.SetAnchoredPosition({10 + 95 + i * kStep, 0});
    AddLabel(e, item, "Label", {0, 0}, {180, 170}, std::to_string(i + 1), 72, Color::White()).bold = true;
    Button& button = item.Add<Button>();
    button.pressTint = true;
    Image* look = &item.Require<Image>();
    auto bright = std::make_shared<bool>(false);
    button.onClick.AddListener([look, bright, color, i] {
      *bright = !*bright;
      // Both states are worked out from the captured base colour, not from the present one, so
      // repeated clicks do not drift towards white.
      look->color = *bright ? Lerp(color, Color::White(), 0.55f) : color;
      log::Info("demo item " + std::to_string(i + 1));
    });
  }
  ScrollView& scroll = view.Add<ScrollView>();
  scroll.content = content;
  scroll.vertical = false;
}

}  // namespace

// Alpha is the distance from a pixel's centre to the rim, clamped to 0..1. For size 128 the radius
// is 64: pixel (127, 63) is about 63.5 from the middle and gets about 0.5, the corner is about
// 89.8 away and gets 0, and pixels more than one inside the rim get 1.
std::shared_ptr<Texture> MakeDiscTexture(int size) {
  auto tex = std::make_shared<Texture>(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = Clamp01(r - d);  // one pixel of soft edge
      tex->SetPixel(x, y, {1, 1, 1, a});
    }
  return tex;
}

// The pointer is converted into the parent's space because the local position is measured there.
// With no parent, or when the conversion fails, the object stays where it was.
void FollowPointer::Tick() {
  const Input& in = engine().input();
  if (!in.pointerHeld()) return;
  SceneObject* parent = object().parent();
  if (!parent) return;
  Vec2 local;
  if (ScreenToLocalPoint(*parent, in.pointerPosition(), CameraOf(*parent), local))
    object().SetLocalPosition({local.x, local.y, 0});
}

void DragSprite::MoveUnder(Vec2 screen) {
  SceneObject* parent = object().parent();
  Vec2 local;
  if (parent && ScreenToLocalPoint(*parent, screen, CameraOf(*parent), local))
    object().SetLocalPosition({local.x, local.y, 0});
}

void DragSprite::OnPointerDown(const PointerEvent& e) {
  grabbed_ = true;
  MoveUnder(e.position);
  // Told after the move, so that the jump to the finger is already made when the collider hears of
  // it and dots on the way are not lit.
  if (auto* collider = object().Get<CircleCollider2D>()) collider->Teleported();
}

void DragSprite::Tick() {
  const Input& in = engine().input();
  // grabbed_ limits this to a press that began on the sprite; FollowPointer, by contrast, moves on
  // any held press.
  if (grabbed_ && in.pointerHeld()) MoveUnder(in.pointerPosition());
}

// lit_ is set at the first matching contact and not cleared here, so a dot changes colour and
// writes its log line once.
void DemoDot::OnContact(Component& other) {
  if (lit_ || other.object().tag() != kDraggerTag) return;
  lit_ = true;
  if (auto* image = object().Get<Image>()) image->color = litColor;
  log::Info("demo dot lit " + std::to_string(index));
}

void BuildDemoScene(Engine& e) {
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<Canvas>();
  auto disc = Sprite::Create(MakeDiscTexture(128));

  SceneObject& bg = AddImage(e, canvas, "Background", {0, 0}, {0, 0}, kCream);
  bg.SetAnchors({0, 0}, {1, 1});

  // A row of coloured discs that the dragged sprite lights.
  for (int i = 0; i < 5; ++i) {
    SceneObject& dot = AddImage(e, canvas, ("Dot" + std::to_string(i)).c_str(), {-360.f + 180.f * i, -420}, {110, 110},
                                kPalette[i], disc);
    // Half the disc's 110, so the collider reaches the visible rim; a change to the dot's size
    // needs a change here.
    dot.Add<CircleCollider2D>().radius = 55;
    dot.Add<DemoDot>().index = i;
  }

  SceneObject& title = e.CreateObject("Title", &canvas);
  title.SetAnchoredPosition({0, 560});
  title.SetAnchoredSize({900, 160});
  Text& label = title.Add<Text>();
  label.text = "新手教程";
  label.fontSize = 120;
  label.bold = true;
  label.color = Color::Bytes(90, 60, 50);

  SceneObject& pulse = AddImage(e, canvas, "Pulse", {0, 120}, {300, 300}, Color::Bytes(255, 140, 170), disc);
  pulse.Add<Pulse>();

  AddCountingButton(e, canvas);
  AddThemeToggles(e, canvas, bg.Require<Image>(), disc);
  AddScrollView(e, canvas);

  SceneObject& follower = AddImage(e, canvas, "Follower", {0, -150}, {150, 150}, Color::Bytes(60, 70, 90), disc);
  follower.Require<Image>().pointerTarget = false;  // it sits under the finger: presses go to what lies below
  follower.Add<FollowPointer>();

  Text& hint = AddLabel(e, canvas, "Hint", {-50, -570}, {700, 80}, "拖动它划过圆点", 44, kInk);
  hint.alignment = TextAnchor::MiddleLeft;

  // Drawn over the follower, which trails it as a shadow while it is dragged.
  SceneObject& dragger = AddImage(e, canvas, "Dragger", {-470, -570}, {100, 100}, Color::Bytes(30, 120, 130), disc);
  dragger.SetTag(kDraggerTag);
  // Contact needs the centres within 45 + 55 = 100. The sprite starts about 186 from the nearest
  // dot, 110 across and 150 down, so no dot lights before a drag.
  auto& collider = dragger.Add<CircleCollider2D>();
  collider.radius = 45;
  collider.mover = true;
  dragger.Add<DragSprite>();
  AddLabel(e, dragger, "Label", {0, 0}, {100, 100}, "拖我", 34, Color::White());
  log::Info("demo scene built");
}

}  // namespace engine::demo
