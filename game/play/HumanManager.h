#pragma once
// A customer: the component on the root of every customer template.
//
// Before its first tick it assembles itself: a fresh copy of the colour list,
// the meter reset to width 417, the HUD shown, a random face from the game
// manager's catalogue, a hair layout ("Hair/Hair1".."Hair/Hair14") at the
// head group's sibling 1 and, for sex value 1, a moustache layout
// ("Moustache/Moustache1".."5") at Face's sibling 4 (tutorial customers keep
// the layout their template carries and get no moustache), the scores of one
// dot of each kind, two different hair colours on the dots, the dots linked,
// and registration as the clipper controller's current customer. Every draw
// comes from the engine's game random source, in a fixed order, so a seed
// replays the same customers.
//
// What the customer builder hands it: `headGroup`, holding the children
// named "Head", "Body" and "Face" (Face holding "Nose", "Cloth", the eyes
// with EyeMoveWithMouse and the InitSprite parts); a tutorial template's
// hair layout as `hairCountTrans`; the eyebrow and eyelid parents and the
// mouth image. The sibling places assembly gives the layouts it draws are
// their drawing order, not how they are found again. A layout holds its
// false-hair group at child 0 and its true-hair group at child 1, as the
// stored layouts are written.
//
// Later, every tick advances the marker clock and the blink colour that
// uncut true hair shows while the finger is up; the dots call DestroyTrue,
// DestroyFalse and CreatSpriteToProgress as they are cut, the meter calls
// ChangeSpriteByProgress and GetTrueHairLength, and the level flow calls
// DestoryAll at a win. The meter's two calls are virtual, so that a test of
// the meter can stand in for a customer (overriding BeforeFirstTick to skip assembly).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "game/play/Hair.h"
#include "game/state/GameManager.h"

namespace game {

/// A parameterless handler with no result.
using DestroyEventHandler = std::function<void()>;

/// A notification list of handlers, each subscribed by an owner component.
/// Invoking calls every handler subscribed at that moment, in subscription
/// order, even when handlers unsubscribe during the call; a handler whose
/// owner is gone is skipped.
class DestroyEvent {
 public:
  /// Adds a handler (an owner may subscribe more than once).
  void Subscribe(const engine::Component& owner, DestroyEventHandler handler);
  /// Removes the owner's latest subscription; nothing when it has none.
  void Unsubscribe(const engine::Component& owner);
  /// Calls the subscribed handlers.
  void Invoke() const;
  std::size_t Count() const { return entries_.size() - removed_; }
  bool empty() const { return Count() == 0; }

 private:
  struct Entry {
    const engine::Component* owner;  // null once unsubscribed
    std::weak_ptr<char> alive;
    DestroyEventHandler handler;
  };
  // Drops the unsubscribed entries, keeping the order of the rest.
  void Compact();

  // Every true-hair dot of a customer subscribes, and each cut unsubscribes:
  // a removal marks its entry and the list is compacted now and then, so a
  // cut costs the same however much hair is left.
  std::vector<Entry> entries_;
  std::unordered_map<const engine::Component*, std::vector<std::size_t>> byOwner_;  // entry indices, oldest first
  std::size_t removed_ = 0;
};

class HumanManager : public engine::Component {
 public:
  SpriteList eyebrowSprites;
  SpriteList mouths;
  SpriteList eyelidSprites;
  /// Meter change of one true-hair and of one false-hair dot, as fractions of the full width.
  float trueScore = 0;
  float falseScore = 0;
  /// Uncut true-hair dots, each subscribed to be cut at a win.
  DestroyEvent OnDestroyByOther;
  /// Cleared when the first marker flies.
  bool ifFirstHut = true;
  /// Hair colours still free for this customer.
  std::vector<std::string> hairColors;
  /// The head group ("Head", the hair layout, "Body", "Face"), handed by the builder.
  engine::Ref<engine::SceneObject> headGroup;
  /// The hair layout: the one a tutorial template carries (handed by the
  /// builder), else the one assembly draws.
  engine::Ref<engine::SceneObject> hairCountTrans;
  engine::Ref<engine::SceneObject> moustacheCountTrans;
  engine::Ref<engine::SceneObject> eyebrowImageParent;
  /// The mouth image.
  engine::Ref<engine::Image> mouseImage;
  engine::Ref<engine::SceneObject> eyelidImageParent;
  /// Seconds since the last marker.
  float creatSpriteClampTime = 0;
  /// Meter fraction gained by cutting all true hair, and lost by cutting all false hair.
  static constexpr float TRUESCORE = 0.55f;
  static constexpr float FALSESCORE = -2.5f;
  /// Seconds between two markers, at least.
  static constexpr float kMarkerInterval = 0.02f;
  /// The blink runs from `oldColor` to `targetColor` and back, one second each way.
  engine::Color oldColor;
  engine::Color targetColor = engine::Color::White();
  engine::Color newColor;
  float t = 0;
  engine::Ref<engine::SceneObject> moustache;
  /// 0 or 1: picks the clothes, and 1 wears a moustache outside the tutorial.
  std::int32_t sex = 0;
  /// Marker sprites flown to the meter for a true and a false cut.
  std::shared_ptr<engine::Sprite> imageTrue;
  std::shared_ptr<engine::Sprite> imageFalse;

  /// The skin tone assembly drew (0 or 1).
  std::int32_t tone() const { return tone_; }

  /// Assembles the customer.
  void BeforeFirstTick() override;
  /// Advances the marker clock and the blink colour.
  void Tick() override;

  /// Moves the meter by one true-hair dot, unless the haircut is over.
  void DestroyTrue();
  /// Moves the meter by one false-hair dot, unless the haircut is over.
  void DestroyFalse();
  /// Flies a marker from a world point to the meter's fill end; at most one per 0.02 s.
  void CreatSpriteToProgress(engine::Vec2 point, Hair hair);
  /// True when CreatSpriteToProgress would fly a marker now.
  bool MarkerDue() const { return creatSpriteClampTime > kMarkerInterval; }
  /// Cuts every uncut true-hair dot, unless the haircut is over.
  void DestoryAll();
  /// Dot objects in the true-hair groups (a cut dot counts until it is removed).
  virtual std::int32_t GetTrueHairLength();
  /// Shows the expression step of a meter fraction (1/835 to 1) on eyebrows, eyelids and mouth.
  virtual void ChangeSpriteByProgress(float progress);

 private:
  // Assembly, in the order its steps draw from the random source.
  void Assemble();
  void DrawTone(engine::SceneObject& head);
  void DrawFace(engine::SceneObject& head, engine::SceneObject* face);
  void DrawHair(engine::SceneObject& head, engine::SceneObject* face);
  void ShareTheMeter();
  void ColourTheHair();
  engine::Color RandomColor();
  void TraceAssembly() const;
  // The customer's pixels made on a worker before they show.
  void DecodeAhead();

  // The face's images the expression walk finds. Every cut shows its step,
  // so the walk's result is kept while the tree stands still.
  struct FaceImages {
    bool found = false;
    std::uint64_t treeVersion = 0;
    const engine::SceneObject* eyebrowParent = nullptr;
    const engine::SceneObject* eyelidParent = nullptr;
    std::vector<engine::Ref<engine::Image>> eyebrows, eyelids;
  };
  const FaceImages& FindFaceImages();

  std::int32_t tone_ = 0;
  FaceImages face_;
};

}  // namespace game
