/*
 * Advances the playing clip states by the frame's delta time and writes their curve values onto
 * the object and its descendants. Play picks one state and stops the rest, Tick moves its time and
 * handles looping or finishing, and Apply poses the targets; Sample goes straight to Apply without
 * touching time. A finished state keeps its end time, so playing it again from the start needs its
 * time set back first.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "engine/render/Graphic.h"

namespace engine {

// The returned reference points into a vector, so a later AddClip that grows it leaves the
// reference dangling. Replacing a clip of the same name builds a fresh state, which is stopped.
AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  assert(clip && "AddClip needs a clip");
  if (defaultClip.empty()) defaultClip = clip->name;
  for (auto& s : states_)
    if (s.name() == clip->name) {
      s = AnimationState(std::move(clip));
      return s;
    }
  states_.push_back(AnimationState(std::move(clip)));
  return states_.back();
}

AnimationState* Animation::State(std::string_view name) {
  for (auto& s : states_)
    if (s.name() == name) return &s;
  return nullptr;
}

const AnimationState* Animation::State(std::string_view name) const {
  return const_cast<Animation*>(this)->State(name);
}

AnimationState& Animation::operator[](std::string_view name) {
  AnimationState* s = State(name);
  assert(s && "no clip of that name");
  return *s;
}

bool Animation::Play() {
  if (defaultClip.empty()) {
    log::Error("animation on " + object().Path() + " has no default clip");
    return false;
  }
  return Play(defaultClip);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = State(name);
  if (!target) {
    log::Error("animation on " + object().Path() + " has no clip \"" + std::string(name) + "\"");
    return false;
  }
  for (auto& s : states_) s.playing_ = false;
  // Callers may write any time before playing, so it is brought into the clip here: with length
  // 0.45, a time of 2 starts at 0.45.
  target->time = std::clamp(target->time, 0.0f, target->length());
  target->playing_ = true;
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) s.playing_ = false;
}

bool Animation::IsPlaying() const {
  for (auto& s : states_)
    if (s.playing_) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = State(name);
  return s && s->playing_;
}

void Animation::Sample(std::string_view name) {
  if (AnimationState* s = State(name)) {
    // Holds the clip for the whole pose, since a hook run by it may replace the state.
    auto clip = s->clip_;
    Apply(*clip, s->time);
  }
}

void Animation::BeforeFirstTick() {
  if (playAutomatically) Play();
}

void Animation::Tick() {
  const float dt = engine().time().deltaTime();
  // By index: a pose may switch objects on or off, whose hooks may add clips here.
  for (std::size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.playing_) continue;
    const float length = s.length();
    s.time += dt * s.speed;
    if (s.clip_->loop) {
      s.time = std::fmod(s.time, length);
      // fmod keeps the sign of the time, so backwards play needs the shift: with length 0.5, time
      // 0.1 and a step of -0.3 give -0.2, which becomes 0.3.
      if (s.time < 0) s.time += length;
    } else if (s.speed > 0 && s.time >= length) {
      s.time = length;
      // Clearing the flag does not skip the Apply below, so the end pose is still written in this
      // last tick.
      s.playing_ = false;
    } else if (s.speed < 0 && s.time <= 0) {
      s.time = 0;
      s.playing_ = false;
    }
    auto clip = s.clip_;  // the state may move while the pose is applied
    Apply(*clip, s.time);
  }
}

void Animation::Apply(const AnimationClip& clip, float time) {
  for (const AnimationCurve& curve : clip.curves) {
    SceneObject* target = curve.path.empty() ? &object() : object().FindChild(curve.path);
    if (!target) {
      // The insert succeeds only the first time for this clip and path, so a missing child is
      // logged once, not every frame.
      if (reported_.insert(clip.name + "/" + curve.path).second)
        log::Error("clip \"" + clip.name + "\" on " + object().Path() + ": no child \"" + curve.path + "\"");
      continue;
    }
    const float v = curve.Evaluate(time);
    switch (curve.property) {
      case AnimatedProperty::AnchoredX:
        // Each curve drives one axis and reads the other back, so separate x and y curves on one
        // object combine.
        target->SetAnchoredPosition({v, target->anchoredPosition().y});
        break;
      case AnimatedProperty::AnchoredY:
        target->SetAnchoredPosition({target->anchoredPosition().x, v});
        break;
      case AnimatedProperty::ScaleX: {
        Vec3 s = target->localScale();
        target->SetLocalScale({v, s.y, s.z});
        break;
      }
      case AnimatedProperty::ScaleY: {
        Vec3 s = target->localScale();
        target->SetLocalScale({s.x, v, s.z});
        break;
      }
      case AnimatedProperty::Rotation:
        target->SetLocalRotation(v);
        break;
      case AnimatedProperty::Alpha:
        if (Graphic* g = target->Get<Graphic>())
          g->color.a = v;
        else if (reported_.insert(clip.name + "/" + curve.path + "#alpha").second)
          log::Error("clip \"" + clip.name + "\": " + target->Path() + " has no drawn element to fade");
        break;
      case AnimatedProperty::Active:
        // Values from 0.5 up count as on; SetActive is called only when the flag changes.
        if (target->activeSelf() != (v >= 0.5f)) target->SetActive(v >= 0.5f);
        break;
    }
  }
}

}  // namespace engine
