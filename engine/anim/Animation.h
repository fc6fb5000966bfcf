#pragma once
// Clip animation: a component that plays named keyframe clips on its object
// and the object's descendants (see AnimationClip.h for what a clip moves).
//
// Each clip added has a state: its time, its speed (negative plays it
// backwards) and its read-only length. Play(name) plays a clip from its
// current time; Play() plays the default clip (the first one added unless
// set). So to run a clip backwards from its end:
//
//   AnimationState& s = animation["pop"];
//   s.time = s.length();
//   s.speed = -1;
//   animation.Play();
//
// Clips advance and apply their pose in the frame tick (Tick), so a
// disabled component, or one whose object is inactive, pauses where it is
// and resumes when enabled again. A clip that is not looped finishes when
// its time reaches the end it runs towards: it applies that end's pose (the
// pose at the length going forwards, at 0 going backwards), keeps its time
// there and stops. Destroying the component leaves its objects in the pose
// they last had.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationState {
 public:
  /// Seconds into the clip; kept within [0, length] while it plays.
  float time = 0;
  /// Clip seconds per second; negative runs backwards, 0 holds.
  float speed = 1;

  const std::string& name() const { return clip_->name; }
  float length() const { return clip_->length; }
  bool playing() const { return playing_; }
  const AnimationClip& clip() const { return *clip_; }

 private:
  friend class Animation;
  explicit AnimationState(std::shared_ptr<const AnimationClip> clip) : clip_(std::move(clip)) {}

  std::shared_ptr<const AnimationClip> clip_;
  bool playing_ = false;
};

class Animation : public Copyable<Animation> {
 public:
  /// The clip Play() plays; the first clip added when left empty.
  std::string defaultClip;
  /// Plays the default clip before the component's first frame tick.
  bool playAutomatically = false;

  /// Adds a clip with time 0 and speed 1 (replacing a clip of the same name).
  AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip);
  /// The state of a clip, or nullptr when there is none of that name.
  AnimationState* State(std::string_view name);
  const AnimationState* State(std::string_view name) const;
  /// The state of a clip that must exist (asserted).
  AnimationState& operator[](std::string_view name);
  std::size_t clipCount() const { return states_.size(); }

  /// Plays the default clip; false with a log line when there is none.
  bool Play();
  /// Plays a clip from its current time and stops the others (they keep
  /// the pose they last applied); false with a log line when it is missing.
  bool Play(std::string_view name);
  /// Stops every clip where it is.
  void Stop();
  /// True while some clip plays.
  bool IsPlaying() const;
  bool IsPlaying(std::string_view name) const;
  /// Applies a clip's pose at its current time now, playing or not.
  void Sample(std::string_view name);

  void BeforeFirstTick() override;
  void Tick() override;

 private:
  void Apply(const AnimationClip& clip, float time);

  std::vector<AnimationState> states_;
  std::set<std::string> reported_;  // missing targets already logged
};

}  // namespace engine
