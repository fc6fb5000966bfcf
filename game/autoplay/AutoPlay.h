#pragma once
// --autoplay: the game plays itself through the ordinary pointer path, the
// way a player's finger (or a --replay script) would: pointer down, moves,
// up, one event a frame in the input phase.
//
// It waits until a customer is ready to be cut, strokes over uncut true hair
// while keeping its clipper clear of false hair, lifts the finger so that the
// cut is judged, waits a little, and repeats. When the win panel shows its
// buttons it watches the panel for a while (the stars, the hearts), then
// takes a free clipper when one is offered, watches the advertisement on
// every other later offer (the first, the third, ...), and presses the next
// button. Now and then, while a customer waits, it opens the settings
// fold-out, the collection or the shop and uses them as a player would. It
// only reads the scene to plan its strokes and presses (through a
// Look function); it never calls the game. Its random source is its own,
// seeded from the run's seed, so the game's draws are the same with and
// without it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchScript.h"
#include "engine/io/Random.h"
#include "engine/math/Math.h"

namespace game {

/// The win panel's buttons that take a press now, as screen points; none
/// while the panel is closed.
struct AutoPlayPanel {
  std::optional<engine::Vec2> freeSkin;  // the offered clipper, free
  std::optional<engine::Vec2> watchAd;   // the offered clipper, for an advertisement
  std::optional<engine::Vec2> next;      // on to the next customer
};

/// What autoplay sees of the clipper shop while it is open, in screen pixels;
/// a position is set only where a tap would press that control now.
struct AutoPlayShop {
  bool open = false;
  /// An unlock runs: its mask covers the shop.
  bool busy = false;
  /// Where the pages are: 0 the epic page, 1 the common page.
  float page = 0;
  /// The page tabs, epic (0) and common (1).
  std::optional<engine::Vec2> tabs[2];
  /// The middle of the pages' view, where swipes start.
  std::optional<engine::Vec2> view;
  /// The buy button, while it takes presses (some clipper is locked).
  std::optional<engine::Vec2> buy;
  std::optional<engine::Vec2> close;
  /// The unlocked clippers that can be chosen on the page shown, by number.
  std::vector<std::pair<int, engine::Vec2>> clippers;
  /// The clipper whose entry is on, -1 when none is.
  int chosen = -1;
};

/// What autoplay sees of the scene, in screen pixels.
struct AutoPlayBoard {
  /// A customer has arrived and waits to be cut.
  bool ready = false;
  /// Uncut true-hair dots (to cut) and false-hair dots (to spare).
  std::vector<engine::Vec2> cut;
  std::vector<engine::Vec2> keep;
  /// The distance at which the clipper under the finger touches a dot.
  float reach = 0;
  /// Where the finger may go: the clipper sits under it only there.
  engine::Rect area{{-1e9f, -1e9f}, {2e9f, 2e9f}};
  /// Collectible coins on the play area, not yet collected.
  std::vector<engine::Vec2> coins;
  AutoPlayPanel panel;
  /// Where the settings button and its fold-out's sound and vibration
  /// switches can be pressed now; nullopt where one cannot.
  std::optional<engine::Vec2> settings, sound, vibration;
  /// The collection: its button on the HUD (while a customer waits), and,
  /// while it is open, the middle of its scroll view and its close button.
  std::optional<engine::Vec2> collection, collectionView, collectionClose;
  /// The HUD's shop button (while a customer waits), and the shop.
  std::optional<engine::Vec2> shop;
  AutoPlayShop shopPanel;
};

/// What the game scene shows autoplay: ready while a customer is on screen,
/// the haircut is not over and no panel is open; the customer's uncut dots by
/// kind; the reach of the clipper in use (its trigger circle plus a dot's);
/// the win panel's buttons (SeeWinPanel); the HUD's buttons, and the
/// collection and the shop while they are open.
AutoPlayBoard LookAtGameScene(engine::Engine& engine);

class ShopPanelManager;
/// What autoplay sees of the open shop (SeeShop(...).open is false while it is closed).
AutoPlayShop SeeShop(const engine::Engine& engine, const ShopPanelManager& shop);

class ScreenshotManager;
/// What autoplay sees of the win panel: each of its three buttons that is
/// shown and takes presses, at its centre on the screen.
AutoPlayPanel SeeWinPanel(const ScreenshotManager& panel);

/// How a stroke is planned: speeds in pixels a frame, pauses in frames.
struct AutoPlayStyle {
  float minSpeed = 18, maxSpeed = 36;
  int minDots = 6, maxDots = 24;  // true-hair dots aimed at per stroke
  int minPause = 20, maxPause = 45;
  int minTouchPause = 6, maxTouchPause = 14;     // after a stroke of one point (the last stray hairs)
  float margin = 8;                              // kept between the clipper's reach and a false-hair dot
  int minPanelPause = 130, maxPanelPause = 170;  // frames spent looking at a new win panel
  /// Every this many customers the settings fold-out is opened, both
  /// switches flipped and flipped back, and the fold-out closed (0: never).
  int settingsEvery = 4;
  /// Every this many customers the haircut is clumsy: the strokes go over
  /// the hair to keep, which ends in a loss (0: never).
  int clumsyEvery = 7;
  /// Every this many customers (counted from the third) the collection is
  /// opened, scrolled to its end and closed (0: never).
  int collectionEvery = 5;
  /// Every this many customers (counted from the second) the shop is opened,
  /// its pages switched by a tab and by a swipe, a clipper bought with the
  /// advertisement button while one is locked, an unlocked one chosen, and
  /// the shop closed (0: never).
  int shopEvery = 6;
};

/// The finger's path for one stroke, one point a frame (the first is where it
/// goes down), inside the board's area, every point of the way at least
/// reach + `clearance` from every false-hair dot, and each true-hair dot it
/// aims at within reach. Empty when no true-hair dot can be reached so.
std::vector<engine::Vec2> PlanAutoPlayStroke(const AutoPlayBoard& board, float clearance, const AutoPlayStyle& style,
                                             engine::Random& random);

/// The finger's path to a coin: down at the side of the board's area level
/// with it (the nearer side first), straight in, then held on it for a few
/// frames; every point of the way at least reach + `clearance` from every
/// hair dot, so the stroke cuts nothing. Empty when neither side is clear.
std::vector<engine::Vec2> PlanAutoPlayCoinStroke(const AutoPlayBoard& board, engine::Vec2 coin, float clearance,
                                                 const AutoPlayStyle& style, engine::Random& random);

/// Where to tap when no stroke is safe: within reach of true hair, touching
/// the fewest false-hair dots (then the most true ones); nullopt when there
/// is no true hair in the area.
std::optional<engine::Vec2> PlanAutoPlayTap(const AutoPlayBoard& board);

class AutoPlay : public engine::System {
 public:
  using Look = std::function<AutoPlayBoard(engine::Engine&)>;

  /// Plays with its own random source from `seed`, reading the scene through `look`.
  AutoPlay(std::uint64_t seed, Look look, AutoPlayStyle style = {});

  void Run(engine::Phase phase, engine::Engine& engine) override;

  /// Strokes made so far.
  int strokes() const { return strokes_; }
  /// Presses of the win panel's next button so far, and of its offers.
  int nextPresses() const { return panels_; }
  int offersTaken() const { return offersTaken_; }
  /// Customers seen so far, and how many of them were cut clumsily.
  int customers() const { return customers_; }
  int clumsy() const { return clumsyCount_; }
  /// Taps on the settings button and its switches so far.
  int settingTaps() const { return settingTaps_; }
  /// Collection rounds finished so far.
  int collectionVisits() const { return collectionVisits_; }
  /// Shop rounds finished so far, presses of its buy button, clippers chosen.
  int shopVisits() const { return shopVisits_; }
  int shopBuys() const { return shopBuys_; }
  int shopChoices() const { return shopChoices_; }

  /// Keeps every pointer event fed from now on, stamped with its frame, so
  /// that a run can be written out as a touch script (--record).
  void Record() { recording_ = true; }
  /// The events kept since Record(), in the order fed.
  const std::vector<engine::TouchEvent>& recorded() const { return recorded_; }

 private:
  void Begin(engine::Engine& engine);
  /// Plays the win panel; false when it shows no buttons.
  bool OnPanel(engine::Engine& engine, const AutoPlayPanel& panel);
  void Tap(engine::Engine& engine, engine::Vec2 at);
  void Feed(engine::Engine& engine, engine::TouchEvent::Kind kind, engine::Vec2 at);
  // The next tap of a settings round; false when the round is over.
  bool TapSetting(engine::Engine& engine, const AutoPlayBoard& board);
  // The next step of a collection round; false when there is none.
  bool VisitCollection(engine::Engine& engine, const AutoPlayBoard& board);
  // The next step of a shop round; false when there is none.
  bool VisitShop(engine::Engine& engine, const AutoPlayBoard& board);
  // A swipe over the shop's pages towards page `page`.
  void Swipe(engine::Engine& engine, engine::Vec2 middle, int page);

  engine::Random random_;
  Look look_;
  AutoPlayStyle style_;
  std::vector<engine::Vec2> path_;
  std::size_t next_ = 0;
  bool down_ = false;
  bool quick_ = false;  // the touch down now is a haircut's one-point stroke
  int wait_ = 0;
  bool wasReady_ = false;
  int strokes_ = 0;
  // The panel on screen: seen (and looked at), whether its offer is taken, done.
  bool onPanel_ = false;
  bool takeOffer_ = false;
  bool offerPressed_ = false;
  int laterOffers_ = 0;  // offers for an advertisement seen so far
  int panels_ = 0;
  int offersTaken_ = 0;
  int customers_ = 0;
  bool clumsy_ = false;
  int clumsyCount_ = 0;
  // The settings round's taps still to make: 's' settings, 'a' sound, 'v' vibration.
  std::string settingRound_;
  int tapTries_ = 0;
  int settingTaps_ = 0;
  int collectionStep_ = 0;  // 0: no round; 1 open, 2 to 5 swipes, 6 close
  int collectionTries_ = 0;
  int collectionVisits_ = 0;
  // The shop round: its step, looks at the current step, the page it waits
  // for, whether an unlock was seen, whether the other page was looked at
  // for a clipper to choose, and the close button's presses.
  enum class ShopStep {
    None,
    Open,
    Tab,
    TabSettle,
    Swipe,
    SwipeSettle,
    Buy,
    Unlock,
    Choose,
    ChooseSettle,
    Close,
    Gone
  };
  ShopStep shopStep_ = ShopStep::None;
  int shopTries_ = 0;
  int shopPage_ = 0;
  bool shopUnlockSeen_ = false;
  bool shopOtherPage_ = false;
  int shopCloses_ = 0;
  int shopVisits_ = 0;
  int shopBuys_ = 0;
  int shopChoices_ = 0;
  bool recording_ = false;
  std::vector<engine::TouchEvent> recorded_;
};

}  // namespace game
