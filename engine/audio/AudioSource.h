#pragma once
// A component that plays one clip at a pitch and a volume.
//
//   source.SetClip(clip); source.pitch = 1.5f; source.volume = 1.5f; source.Play();
//
// Play restarts the clip from its beginning, also while it plays. pitch
// scales the playback rate (and so shortens the sound); volume scales its
// amplitude, and values above 1 are really louder. Changes to pitch and
// volume reach a playing sound at the end of the frame.
//
// With an AudioSystem that has a device, IsPlaying is the device's own state.
// Without one (muted, or no system at all) nothing is heard, but IsPlaying
// still follows the clip: true for its length divided by the pitch, measured
// in engine time from Play. Deactivating or disabling the source stops it.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Copyable<AudioSource> {
 public:
  /// Playback-rate factor; must be > 0 (anything else plays at 1, with a log line).
  float pitch = 1;
  /// Amplitude factor, 0 = silent; negative or not a number plays silent, with a log line.
  float volume = 1;

  AudioSource() = default;
  /// Copies the clip, pitch and volume; the copy is not playing.
  AudioSource(const AudioSource& other);

  /// Sets the clip; a different clip stops what plays, the same clip changes nothing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  /// Plays the clip from its beginning (a log line and nothing else when
  /// there is no clip or the source is inactive or disabled).
  void Play();
  /// Stops the clip.
  void Stop();
  /// True while the clip plays.
  bool IsPlaying() const;

  /// The pitch that is applied: `pitch`, or 1 when it is not a positive number.
  float AppliedPitch() const;
  /// The volume that is applied: `volume`, or 0 when it is negative or not a number.
  float AppliedVolume() const;

  void OnDeactivate() override { Stop(); }

 private:
  friend class AudioSystem;

  AudioSystem* system() const;
  double Now() const;
  /// Brings the engine-time clock up to now; a pitch change counts from the
  /// moment it is first seen here (Play and IsPlaying look).
  void AdvanceClock() const;
  bool ClockPlaying() const;

  std::shared_ptr<AudioClip> clip_;
  // The engine-time clock: clip seconds played up to clockTime_, at clockPitch_.
  mutable bool clockRunning_ = false;
  mutable double clockTime_ = 0;
  mutable double clockPosition_ = 0;
  mutable float clockPitch_ = 1;
  // Bad values already reported, so a bad field logs once, not every frame.
  mutable float reportedPitch_ = 1;
  mutable float reportedVolume_ = 1;
};

}  // namespace engine
