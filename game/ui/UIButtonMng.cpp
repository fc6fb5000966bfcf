/*
 * Switches the HUD between shown and hidden as the round events arrive, and moves the gold panel
 * apart from the fading images. Each panel slide is aimed from the position stored at creation,
 * not from where the panel is now, so interrupted slides do not add up to a drift. The event
 * subscriptions are keyed to this object and are dropped when it is destroyed.
 */
#include "game/ui/UIButtonMng.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "game/round/Events.h"
#include "game/ui/FoldOut.h"

namespace game {

void UIButtonMng::OnCreate() {
  Instance.Claim(this);
  vector2 = goldPanle->anchoredPosition();
  // Shown for each new customer, hidden once the haircut has begun.
  round::customerSetUp.Subscribe(*this, [this] { ShowAllBtn(); });
  round::firstCut.Subscribe(*this, [this] { HideAllBtn(); });
}

void UIButtonMng::OnDestroyed() {
  round::customerSetUp.Unsubscribe(*this);
  round::firstCut.Unsubscribe(*this);
  Instance.Release(this);
}

void UIButtonMng::SetInteractable(bool interactable) {
  for (engine::Button* button : object().GetInChildren<engine::Button>()) button->interactable = interactable;
}

void UIButtonMng::ShowAllBtn() {
  SetInteractable(true);
  foldout::FadeImages(object(), 1, kDuration);
  engine::tween::AnchorPos(*goldPanle, vector2, kDuration);
}

void UIButtonMng::HideAllBtn() {
  // Pixels used as layout units, as everywhere the HUD leaves the screen.
  engine::tween::AnchorPosX(*goldPanle, vector2.x + 0.8f * engine().screenSize().x, kDuration);
  SetInteractable(false);
  foldout::FadeImages(object(), 0, kDuration);
  FadeOutSettingButton(shockBtn);
  FadeOutSettingButton(soundBtn);
}

void UIButtonMng::FadeOutSettingButton(const engine::Ref<engine::Button>& button) {
  engine::SceneObject& obj = button->object();
  // A fold-out that is already closed has nothing to fade.
  if (!obj.activeInTree()) return;
  engine::Ref<engine::SceneObject> ref(obj);
  // The object may be gone when the fade ends half a second later, so the callback tests its Ref
  // first.
  foldout::FadeImages(obj, 0, kDuration, [ref] {
    if (ref) ref->SetActive(false);
  });
}

void UIButtonMng::ShowCoinPanel() {
  // Measured as a distance with a small tolerance, because a tweened position need not equal the
  // target exactly.
  if ((goldPanle->anchoredPosition() - vector2).Length() < 0.00001f) return;
  engine::Ref<engine::SceneObject> panel(*goldPanle);
  const float peekX = vector2.x + 500;
  engine::tween::AnchorPos(*goldPanle, vector2, kDuration).OnComplete([panel, peekX] {
    if (panel) engine::tween::AnchorPosX(*panel, peekX, kDuration);
  });
}

}  // namespace game
