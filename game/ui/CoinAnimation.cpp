/*
 * Pulses a coin and collects it by polling: while ifCoin is unset, a tick tests the held pointer
 * against the coin's rectangle and calls OnPointerEnter on a hit. That call sets ifCoin first, so
 * later ticks return early and a pointer still held adds no second coin. Counting and saving
 * happen in the same call; only the destruction waits for the flight.
 */
#include "game/ui/CoinAnimation.h"

#include <algorithm>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/tween/Tween.h"
#include "game/round/Events.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UIButtonMng.h"

namespace game {

void CoinAnimation::BeforeFirstTick() {
  // The level flow, above this layer, takes the coin away at the next result.
  round::coinShown.Raise(*this);
  image = object().Get<engine::Image>();
}

void CoinAnimation::Tick() {
  if (ifCoin) return;
  t += engine().time().deltaTime();
  // At t = 0.5 the scale is 0.75. The clamp stops a late frame, say t = 1.03, from overshooting
  // the end scale before the swap reverses the direction.
  const float s = engine::Lerp(maximum, minimum, std::clamp(t, 0.0f, 1.0f));
  object().SetLocalScale({s, s, 1});
  if (t >= 1) {
    t = 0;
    std::swap(maximum, minimum);
  }
  const engine::Input& input = engine().input();
  if (input.pointerHeld() && engine::ContainsScreenPoint(object(), input.pointerPosition(), engine::CameraOf(object())))
    OnPointerEnter();
}

void CoinAnimation::OnPointerEnter() {
  ifCoin = true;
  Data::AddCoin(1);
  GameManager::Instance->RefreshCoin();
  if (image) {
    image->sprite = coinSprite;
    object().SetLocalScale({0.1f, 0.1f, 0.1f});
    image->ApplyNativeSize();
  } else {
    engine::log::Error("CoinAnimation: " + object().Path() + " has no image");
  }
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayCoinMusic();
  UIButtonMng::Instance->ShowCoinPanel();
  // The coin may be destroyed by its holder during the flight, so the callback tests a Ref instead
  // of keeping a pointer.
  engine::Ref<engine::SceneObject> coin(object());
  engine::tween::AnchorPos(object(), UIButtonMng::Instance->vector2, kFlightSeconds).OnComplete([coin] {
    if (coin) coin->engine().Destroy(*coin);
  });
  DataManager::SaveGameInfo();
  engine::trace::Emit("coin", {{"coin", Data::coin}});
}

}  // namespace game
