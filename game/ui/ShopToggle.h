#pragma once
// One clipper entry of the shop. The entry's object carries a Toggle (a
// member of the shop's toggle group); its child 0 shows the entry's icon.
// A locked entry shows the scene's locked icon and cannot be chosen with
// the pointer, though code may still turn its toggle on. The unlocked look
// (ChangeToggle) is the clipper's icon at 100 x 100 in white, and the
// toggle taking presses again; an entry never turns back to locked.
//
// Turning the toggle on makes the entry's clipper (`mouse`, a skin under
// the clippers' container) the one in play: MouseManager's `mouseRect`.
//
// Lifecycle: OnCreate (the entry's creation, at the shop's first opening) takes
// the toggle and the icon, makes a still-locked toggle non-interactable and
// listens to the toggle. ChangeToggle may run before that (a clipper won
// after a haircut while the shop was never opened); the entry then starts
// unlocked.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Toggle.h"

namespace game {

class MouseManager;

/// Makes `clipper` the clipper in play (MouseManager's `mouseRect`); the one
/// it replaces is hidden if it still shows. The new one shows at the next press.
void ChooseClipper(MouseManager& mouseManager, const engine::Ref<engine::SceneObject>& clipper);

class ShopToggle : public engine::Component {
 public:
  /// Layout size of an unlocked entry's icon.
  static constexpr engine::Vec2 kIconSize{100, 100};

  /// The clipper's icon, shown once the entry is unlocked.
  std::shared_ptr<engine::Sprite> mouseIcon;
  /// The clipper in the play area that this entry stands for.
  engine::Ref<engine::SceneObject> mouse;

  /// Takes the toggle and the icon image; a locked entry's toggle refuses presses.
  void OnCreate() override;

  /// Gives the entry its unlocked look and lets the pointer choose it.
  void ChangeToggle();
  /// The toggle's listener: turned on, the entry's clipper becomes the one in play.
  void OnChooseToggle(bool value);

  /// The entry's toggle (on its own object).
  engine::Toggle& GetToggle();
  /// False once the entry shows as unlocked.
  bool locked() const { return isLock; }

 private:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Toggle> toggle;
  bool isLock = true;
  bool listening_ = false;
};

}  // namespace game
