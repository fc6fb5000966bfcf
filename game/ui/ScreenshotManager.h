#pragma once
// The win panel: the photo of the finished haircut, the love stars it earns,
// the hearts that fly for them, the threshold photo for the collection, the
// save, and then the clipper offer and the way on to the next customer.
//
// LevelManager's ShowWinPanel activates the panel 0.5 s after a win and then
// sets `scoreNum`, the win's star count. Every activation runs the whole
// sequence (StartTakePhoto) again:
//   0.5 s  the clipper hides; at the end of that frame the square of
//          0.7 x W pixels at (0.15 x W, 0.38 x H) is read into the photo
//          (the mask is up, the body hidden, so neither is in it);
//   +0.1 s the body grows in, GetSkinIcon chooses the offer, the images fade
//          in, the counter counts up to the stars over 1 s; the love stars are
//          added; a love threshold passed stores the photo as collection
//          picture number GetLoveNum() (encoded and written on the photo
//          worker from the capture on, done before the save below, which
//          names it); the collection button's love fill
//          moves to the new love percent over 5 s; progress is saved; the
//          buttons show (CheckFirstADS);
//   +0.5 s the hearts, one per star, grow at random places and fly to the
//          heart target, each arrival vibrating and playing the love sound.
// The offer (the first one free, later ones for a rewarded advertisement) is
// granted by GetSkin, which saves at once; NextLevel closes the panel and
// asks for the next customer (the round's winPanelLeft event, which the
// level manager takes), once per win, whatever the order in which the
// advertisement's reports and the next button come. The watch button asks
// for one advertisement at a time: from its press until the first report
// it is dimmed and takes no press.
//
// Scene contract (the game scene's builder wires it):
// - the component is on the panel object, which starts inactive and carries
//   the panel's rotation; its child 0 is the body (active in the scene),
//   everything drawn of the card lies under it; the images under the body
//   that are active at the first activation fade together;
// - `mask` blocks the screen below the panel: an invisible image drawn
//   before the panel object, so the photo taken under it is not dimmed;
// - `heartObj` is an inactive image under the panel object, anchored at its
//   bottom-left corner, so a clone's anchored position is a screen point in
//   layout units; `heartTarget` lies under the body;
// - `skinIcon` and `getSkinPanel` hold the clipper's icon image at child 1;
//   they and the three buttons start inactive;
// - `scheduleBtnImg` is the collection button's love fill; `shopToggles[k]`
//   is the shop's entry of clipper k, `mouse` the clippers' container.

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Random.h"
#include "engine/io/Texture.h"
#include "engine/render/Graphic.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "game/state/LevelProgress.h"
#include "game/state/SaveFile.h"

namespace game {

class ShopToggle;

class ScreenshotManager : public engine::Component {
 public:
  /// True until the player has taken the free first clipper skin (stored in
  /// game/state/LevelProgress.h).
  static inline bool& firstGetSkin = progress::firstGetSkin;

  /// Seconds from the activation to the capture, and from it to the award.
  static constexpr float kCaptureDelay = 0.5f;
  static constexpr float kShowDelay = 0.1f;
  /// The capture square: from (0.15 x W, 0.38 x H), 0.7 x W on each side.
  static constexpr float kPhotoLeft = 0.15f, kPhotoBottom = 0.38f, kPhotoSide = 0.7f;
  /// The hearts' random range (fractions of the screen, used as layout
  /// units), their scale range and flight.
  static constexpr float kHeartLow = 0.3f, kHeartHigh = 0.7f;
  static constexpr float kHeartMinScale = 0.3f, kHeartMaxScale = 1.8f;
  static constexpr float kHeartGrow = 0.5f, kHeartFlight = 1;
  /// Seconds of the love fill's move.
  static constexpr float kLoveFill = 5;

  /// The win's star count (a whole number), set by ShowWinPanel.
  float scoreNum = 0;
  /// The capture rectangle in screen pixels (from the bottom-left), set at each capture.
  engine::Rect mRect;
  /// Shows the captured photo.
  engine::Ref<engine::RawImage> photo;
  /// The heart every flying heart is a copy of.
  engine::Ref<engine::SceneObject> heartObj;
  /// Where the hearts fly: the heart target's world position, taken at creation.
  engine::Vec2 heartTargetPoint;
  engine::Ref<engine::SceneObject> heartTarget;
  /// The collection button's love fill.
  engine::Ref<engine::Image> scheduleBtnImg;
  /// The clipper offered after this win.
  std::int32_t skinNum = 0;
  /// The shop's entries, entry k for clipper k.
  std::vector<engine::Ref<ShopToggle>> shopToggles;
  engine::Ref<engine::Animation> dotAnimation;
  /// The star counter.
  engine::Ref<engine::Text> starText;
  /// Blocks the screen below the panel while it is active.
  engine::Ref<engine::SceneObject> mask;
  /// The drawn elements under the body, faded together.
  std::vector<engine::Ref<engine::Graphic>> images;
  engine::Ref<engine::Button> firstADSBtn;
  engine::Ref<engine::Button> nextADSBtn;
  engine::Ref<engine::Button> nextLevelBtn;
  engine::Ref<engine::SceneObject> skinIcon;
  engine::Ref<engine::SceneObject> getSkinPanel;
  /// The clippers' container: child k is clipper k.
  engine::Ref<engine::SceneObject> mouse;

  /// Takes the heart target's place and the images under the body.
  void OnCreate() override;
  /// Blocks the screen, hides the body and starts StartTakePhoto.
  void OnActivate() override;
  /// Binds the three buttons.
  void BeforeFirstTick() override;
  /// Resets the panel for its next activation.
  void OnDeactivate() override;

  /// Shows the offer and the buttons.
  void CheckFirstADS();
  /// The next button: the interstitial "level_win", then NextLevel at once.
  void ToNextLevel();
  /// Closes the panel and brings the next customer; once per win.
  void NextLevel();
  /// Animates the panel away and switches it off.
  void HidePanel();

  /// The photo of the current win (null before the first capture).
  const std::shared_ptr<engine::Texture>& photoTexture() const { return photoTexture_; }
  /// Flying hearts released so far by this panel.
  int heartsReleased() const { return heartsReleased_; }

 private:
  engine::Routine StartTakePhoto();
  // The capture square on the screen now (the height comes from the width).
  engine::Rect PhotoRect() const;
  void Capture();
  void Award();
  void ReleaseHearts();
  void GetSkinIcon();
  void FirstGetSkin();
  void WatchADS();
  // The first report of the watch button's advertisement: the button takes
  // presses again where it is still on offer.
  void AdAnswered();
  void GetSkin();
  /// The grant itself: unlocks clipper `skin` in the list and the shop, makes
  /// it the clipper in play and saves.
  void Grant(std::int32_t skin);
  engine::SceneObject& Body() const;

  std::shared_ptr<engine::Texture> photoTexture_;
  // The collection photo this win stores, encoded and written off the frame
  // from the capture on; the award waits for it before saving progress.
  std::future<FileStatus> photoStored_;
  std::int32_t photoLevel_ = 0;
  float counter_ = 0;
  // Which activation of the panel a rewarded advertisement's reports belong
  // to, and whether that activation has moved on already.
  std::uint64_t showing_ = 0;
  bool movedOn_ = false;
  // The watch button's advertisement has had no report yet; the button
  // takes no press meanwhile, on this showing of the panel or a later one.
  bool adWaiting_ = false;
  int heartsReleased_ = 0;
  // Where the hearts appear and how big they grow is decoration: it draws
  // from its own source, so the game's draws are the same however many fly.
  engine::Random random_;
};

}  // namespace game
