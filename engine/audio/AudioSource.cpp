/*
 * Plays a clip through the engine's AudioSystem while keeping a clock of its own in engine time.
 * Play and Stop drive both, and IsPlaying asks the system first, falling back on the clock when
 * there is no system or it has no answer. The clock moves only when someone looks at it, so const
 * calls change its mutable fields.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

std::string Number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// True for equal values and for two NaNs (which never compare equal).
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Copyable<AudioSource>(other), pitch(other.pitch), volume(other.volume), clip_(other.clip_) {}

AudioSystem* AudioSource::system() const { return engine().Get<AudioSystem>(); }

double AudioSource::Now() const { return engine().time().time(); }

float AudioSource::AppliedPitch() const {
  if (pitch > 0 && std::isfinite(pitch)) return pitch;
  // Only the last bad value is remembered, and a good value does not clear it: going from -1 to 1
  // and back to -1 logs once.
  if (!Same(pitch, reportedPitch_)) {
    reportedPitch_ = pitch;
    log::Warn("audio: " + object().Path() + " has pitch " + Number(pitch) + "; it plays at pitch 1");
  }
  return 1;
}

float AudioSource::AppliedVolume() const {
  if (volume >= 0 && std::isfinite(volume)) return volume;
  if (!Same(volume, reportedVolume_)) {
    reportedVolume_ = volume;
    log::Warn("audio: " + object().Path() + " has volume " + Number(volume) + "; it plays silent");
  }
  return 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!clip_) {
    log::Warn("audio: " + object().Path() + " has no clip to play");
    return;
  }
  if (!IsActiveAndEnabled()) {
    log::Warn("audio: " + object().Path() + " is inactive or disabled and does not play " + clip_->name());
    return;
  }
  // The clock starts even when a device will play the sound, so IsPlaying still has an answer if
  // the system returns nullopt.
  clockRunning_ = true;
  clockTime_ = Now();
  clockPosition_ = 0;
  clockPitch_ = AppliedPitch();
  if (AudioSystem* s = system()) s->Play(*this);
}

void AudioSource::Stop() {
  clockRunning_ = false;
  if (AudioSystem* s = system()) s->Stop(*this);
}

void AudioSource::AdvanceClock() const {
  if (!clockRunning_) return;
  const double now = Now();
  // The time since the last look counts at the pitch stored then, and the new pitch applies from
  // here on. Half a second at pitch 2 adds 1 second of clip.
  clockPosition_ += (now - clockTime_) * clockPitch_;
  clockTime_ = now;
  clockPitch_ = AppliedPitch();
  if (!clip_ || clockPosition_ >= clip_->length()) clockRunning_ = false;
}

bool AudioSource::ClockPlaying() const {
  AdvanceClock();
  return clockRunning_;
}

bool AudioSource::IsPlaying() const {
  if (AudioSystem* s = system())
    if (auto playing = s->IsPlaying(*this)) return *playing;
  return ClockPlaying();
}

}  // namespace engine
