#pragma once
// The collection screen: the love-star total, a vertical bar that climbs past
// a column of entries, and one unlocked entry per love level reached, with
// the photo stored for that level and a customer name.
//
// Scene contract (the collection's builder makes it): the component sits on
// the screen's root, which the HUD's collection button activates and the
// screen's close button deactivates. `progress` is the bar (pivot at its
// bottom). The bar's parent has the entry column as child 0; entry i is child
// i of the column and carries its background Image; its child 0 is the
// frame; the frame's child 0 is the photo (an Image whose three children are
// the locked decorations) and its child 1 the name (a Text whose one child is
// its lock). The column holds an entry for every love level (twelve).
//
// Lifecycle. Opening (OnActivate): RefreshProgress, ShowHuman, `isSchedule`
// on, the clipper in play hidden, the customer's animation paused. Closing
// (OnDeactivate): `isSchedule` off, the customer's animation goes on; the
// clipper shows again at the next press in play. Every opening recomputes
// the screen and reads again each photo whose file changed since (or that
// could not be read before), so wins since the last opening show; a photo
// whose file is as it was keeps its texture. The photos are decoded at the
// size they are shown, ahead of the opening on the photo worker
// (DataManager::PrepareTexture), and keep their pixels while the screen is
// closed: at most one shown-size picture per entry, which the opening holds
// anyway, and no decoding in the frame that opens it.
//
// Bar height: 35 + 4 x stars up to 50 stars; past 50, 235 per threshold
// reached plus the share of the way to the next, so threshold k sits at
// 235 k, level with the column's 235-unit pitch. A count past the last
// threshold that play can reach shows the full collection.
//
// A photo that is missing or unreadable leaves its entry's locked picture in
// place (with the entry's name and colour), logs the file, and touches no
// file; a later opening shows it once it is there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Files.h"
#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/round/Round.h"

namespace game {

class ScheduleManager : public engine::Component {
 public:
  /// True while the collection screen is shown; the clipper ignores the pointer meanwhile.
  static inline bool& isSchedule = round::collectionShown;

  /// The bar's width in layout units.
  static constexpr float kBarWidth = 40;
  /// The bar's height at zero love stars.
  static constexpr float kBarStub = 35;
  /// Layout units between two thresholds on the bar (the column's pitch).
  static constexpr float kThresholdPitch = 235;
  /// Where the name moves when its entry unlocks (onto its plate).
  static constexpr engine::Vec2 kUnlockedNamePosition{0, -50};

  /// The progress bar; its height follows the love stars.
  engine::Ref<engine::SceneObject> progress;
  /// Shows the love-star total.
  engine::Ref<engine::Text> loveNum;
  /// The background colour of an unlocked entry.
  engine::Color unLockColor = engine::Color::White();

  /// The opening.
  void OnActivate() override;
  /// The closing: play input and the customer's animation come back.
  void OnDeactivate() override;

  /// The bar's height in layout units for a love-star count.
  static float BarHeight(std::int32_t loveStar);
  /// Gives an entry its unlocked look: background `color`, the name on its
  /// plate with its lock hidden, and, when `photo` is set, the photo in white
  /// with its locked decorations hidden.
  static void UnlockEntry(engine::SceneObject& entry, std::shared_ptr<engine::Sprite> photo, const std::string& name,
                          engine::Color color);

  /// Entries unlocked at the last opening: the love level (the highest one
  /// for a count past the last threshold play can reach), 0 below the first.
  std::int32_t unlocked() const { return unlocked_; }

 private:
  /// The love-star number and the bar's height.
  void RefreshProgress();
  /// Fills the unlocked entries.
  void ShowHuman();
  /// The entry column: child 0 of the bar's parent.
  engine::SceneObject* Column() const;
  void SetCustomerAnimation(bool enabled);
  /// Keeps each entry's locked photo as the scene made it, to show again
  /// for a photo gone missing.
  void KeepLockedPhotos();

  // The photo image's sprite and colour of each entry as the scene made it.
  struct LockedPhoto {
    std::shared_ptr<engine::Sprite> sprite;
    engine::Color color;
  };
  std::vector<LockedPhoto> lockedPhotos_;
  /// Photo `n` (1, 2, ...): the one read before while its file is the same,
  /// else read now; null when it cannot be read.
  std::shared_ptr<engine::Sprite> Photo(std::int32_t n);

  // Each photo as last read, with the stamp its file had then.
  struct ReadPhoto {
    std::shared_ptr<engine::Sprite> sprite;
    engine::files::FileStamp stamp;
  };
  std::vector<ReadPhoto> photos_;
  std::int32_t unlocked_ = 0;
};

}  // namespace game
