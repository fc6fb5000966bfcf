#pragma once
// Where the player stands in the game, and the play from one customer to the
// next. Owns the two progress counters, shows them in the level label and the
// row of level dots, exchanges the customer on screen (the old one slides out
// to the left while the next one, created from its template, comes in from
// the right) and routes each customer's result.
//
// A level is five customers: four ordinary ones, then the VIP. `leveldotNum`
// counts the customers already won in the level (4: the VIP is on screen).
// Level 0 is the tutorial, whose customers come from "Human(Next)0".."4";
// every other customer from "Human(Next)".
//
// Lifecycle: OnCreate claims Instance and subscribes to the round's events
// (result, coinShown, winPanelLeft); BeforeFirstTick restores the dots and
// the label for the stored position and exchanges the placeholder `initObj`
// for the first customer, which stands in place at once. The haircut is over
// (ProgressManager::isOver) from each result until the next customer's
// arrival tween completes; only that completion clears it, so nothing is cut
// during an exchange.
//
// Results (GetResult, from the meter through the round's result event, once
// per customer): the coin on screen vanishes; a win cuts the remaining true
// hair into the meter (DestoryAll, before the haircut is marked over) and
// starts ShowWinPanel; a loss shows `loseText` for 2 s and brings a new
// customer for the same position.
//
// The win panel's hand-off. ShowWinPanel waits 0.5 s, turns the meter's
// reading into the star count (stars = ceil(reading x base), base 25 for
// the VIP, else 10; the full score plays the good-result sound), activates
// the win panel `sceenshotPicObj`, plays the photo sound and sets the
// panel's star count (ScreenshotManager::scoreNum). The panel saves, and
// when the player leaves it raises the round's winPanelLeft, which calls
// InitNext(): it advances the counters, lights the dot, applies the label,
// saves and exchanges the customer. The panel's save, before it, stores the stars
// with the position of the customer just won; the save after the advance
// keeps a restart from bringing that customer back to be won again. A scene
// without a win panel (the level loop's own tests) saves and moves on at
// once instead.
//
// Coins: a coin announces itself (the round's coinShown) before its first
// tick and is kept in `coninAnimation`.
// When a customer outside the tutorial has arrived, one time in kCoinChance
// a coin (the template kCoinTemplate) appears under `coinParent` at one of
// CoinSpots() that the customer's hair leaves free, so that a straight
// stroke from the side of the screen reaches it without touching hair. The
// draws come from the game's random source, so a seed replays them.
//
// Scene contract (the game scene's builder wires it):
// - `levelParents`: exactly five children, each with an Animation: child 0
//   (the track) is not driven; children 1 to 3 play "dotAnimation", child 4
//   "bigdotAnimation"; the row itself plays "LevelAnimation". Each is its
//   element's default clip; lighting plays it forwards, clearing backwards
//   from its end.
// - `loseText`, `vipAnimation` (with VIPAnimation) and `sceenshotPicObj`
//   start inactive; `loseText` carries a Text (and may carry images), all
//   faded together.
// - `initObj` stands where customers stand; each customer is created under
//   its parent.
// - `coinParent` covers the same rectangle as the gold panel's parent, so a
//   coin's anchored position and the HUD's `vector2` are in one space; a
//   coin is anchored at its parent's bottom-left corner, like the gold panel.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Random.h"
#include "engine/math/Math.h"
#include "engine/render/Text.h"
#include "game/round/Round.h"
#include "game/state/Instance.h"

namespace game {

class CoinAnimation;

/// Where a coin may appear: points in layout units from the bottom-left of
/// the reference canvas, at both sides of the head and above the touch pad.
const std::vector<engine::Vec2>& CoinSpots();

/// Chooses a coin's spot among CoinSpots(): one whose straight way in from
/// the nearer side of the screen stays at least `clearance` from every hair
/// dot (all in layout units). Draws once from `random`; nullopt (without a
/// draw) when no spot is free.
std::optional<engine::Vec2> ChooseCoinSpot(const std::vector<engine::Vec2>& dots, float canvasWidth, float clearance,
                                           engine::Random& random);

class LevelManager : public engine::Component {
 public:
  /// Current level; 0 is the tutorial level (the round's, stored with the player progress).
  static inline std::int32_t& levelNum = round::levelNum;
  /// Customers already won in the current level, 0 to 4 (4: the VIP is on screen).
  static inline std::int32_t& leveldotNum = round::leveldotNum;
  static inline SingleInstance<LevelManager> Instance;

  /// Seconds of a customer exchange (the slide-out, and the slide-in during play).
  static constexpr float LOADNEWHUMANTIME = 1.0f;
  /// Seconds between a win and the win panel.
  static constexpr float kWinPanelDelay = 0.5f;
  // How long the VIP banner's art decoded ahead stays in memory unshown
  // (10 s: the win panel before it, sat on a while).
  static constexpr std::uint64_t kVipArtKeptFrames = 600;
  /// Seconds the loss message grows and fades.
  static constexpr float kLoseSeconds = 2;
  /// One arrived customer in this many (outside the tutorial) brings a coin.
  static constexpr int kCoinChance = 3;
  /// Resource path of the collectible coin.
  static constexpr const char* kCoinTemplate = "Coin";
  /// Layout units kept between a hair dot and a coin's way in (the clipper
  /// under the finger, a dot's radius and a margin).
  static constexpr float kCoinClearance = 100;

  /// The collectible coin on screen, if any (it registers itself).
  engine::Ref<CoinAnimation> coninAnimation;
  /// The row of level dots.
  engine::Ref<engine::SceneObject> levelParents;
  /// The level label.
  engine::Ref<engine::Text> levelText;
  /// The win panel; inactive while playing.
  engine::Ref<engine::SceneObject> sceenshotPicObj;
  /// The loss message; inactive while playing.
  engine::Ref<engine::SceneObject> loseText;
  /// The VIP arrival animation; inactive while playing.
  engine::Ref<engine::SceneObject> vipAnimation;
  /// The placeholder customer the scene loads with.
  engine::Ref<engine::SceneObject> initObj;
  /// Where coins appear.
  engine::Ref<engine::SceneObject> coinParent;

  /// The customer template for a position: "Human(Next)", or on the tutorial
  /// "Human(Next)" + the position.
  static std::string TemplatePath(std::int32_t level, std::int32_t dot);

  /// Claims Instance and takes the round's results, coins and the win panel's hand-off.
  void OnCreate() override;
  /// Restores the dots and the label, then brings the first customer.
  void BeforeFirstTick() override;
  void OnDestroyed() override;

  /// Takes the result of the customer on screen (true: a win). Virtual so
  /// that a test of the meter can stand in for the level manager.
  virtual void GetResult(bool trueorfalse);
  /// A win: the remaining true hair is cut into the meter, the haircut ends,
  /// ShowWinPanel starts.
  void LevelUp();
  /// A loss: the haircut ends, EyeReturn starts.
  void LevelAgain();
  /// After a win, when the player leaves the win panel: lights the dot of the
  /// customer won, advances the position, applies the label, exchanges the
  /// customer. Virtual so that a test of the win panel can stand in for it.
  virtual void InitNext();
  /// The exchange during play: the customer on screen out, the next one in.
  void LoadOtherHuman();

 private:
  void Init();
  void InitHuman();
  /// The label rule on the current position: "Level    N" (four spaces),
  /// `bossName` with the VIP's sound and animation, or "新手教程" on the
  /// tutorial's first four customers.
  void ApplyLevelLabel();
  void Exchange(engine::SceneObject& old, float arrivalSeconds);
  void DecodeVipArtAhead();
  void Arrived(engine::SceneObject& customer, bool tutorial);
  void MaybePlaceCoin(engine::SceneObject& customer);
  engine::Routine EyeReturn();
  engine::Routine ShowWinPanel();

  // Star bases of an ordinary customer and of the VIP; the VIP's label.
  const std::int32_t oneScore = 10;
  const std::int32_t bossScroe = 25;
  const std::string bossName = "VIP";
};

}  // namespace game
