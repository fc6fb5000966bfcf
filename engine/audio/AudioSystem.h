#pragma once
// Owns the output device and gives every AudioSource that plays a voice on it.
//
// Add one to the engine (engine.AddSystem(AudioSystem::OpenDefault())). With
// no device (none opens, or Muted()) sources stay silent and their IsPlaying
// follows engine time. Each clip is uploaded once, the first time it plays,
// and freed when the last reference to it is gone. At the end of every frame
// the pitch and volume fields of playing sources are pushed to the device.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/openal/AlDevice.h"

namespace engine {

class AudioClip;
class AudioSource;

class AudioSystem : public System {
 public:
  /// Plays through `device`; nullptr plays muted.
  explicit AudioSystem(std::unique_ptr<openal::Device> device);
  ~AudioSystem() override;

  /// A system on the default output device, muted when none opens.
  static std::unique_ptr<AudioSystem> OpenDefault();
  /// A system without a device.
  static std::unique_ptr<AudioSystem> Muted() { return std::make_unique<AudioSystem>(nullptr); }

  bool muted() const { return !device_; }
  /// The device, or nullptr when muted.
  openal::Device* device() const { return device_.get(); }
  /// Voices in use (one per source that has played).
  std::size_t VoiceCount() const { return voices_.size(); }
  /// Clips uploaded to the device.
  std::size_t BufferCount() const { return buffers_.size(); }

  /// Holds every playing voice where it is (the app went out of sight), or
  /// lets those voices go on from there; sounds started meanwhile play.
  void Suspend(bool suspended);
  bool suspended() const { return suspended_; }

  /// Pushes source settings at the end of the frame and frees unused clips.
  void Run(Phase phase, Engine& engine) override;
  void OnComponentDestroyed(Component& component) override;

  // Used by AudioSource.
  /// Starts the source's clip from its beginning on its voice.
  void Play(AudioSource& source);
  /// Stops the source's voice.
  void Stop(AudioSource& source);
  /// The device's playing state of the source, or nullopt when it has no working voice.
  std::optional<bool> IsPlaying(const AudioSource& source) const;

 private:
  struct Voice {
    openal::VoiceId id = 0;
    std::uint64_t clip = 0;  // id of the bound clip, 0 for none
    float gain = -1;         // last pushed values
    float pitch = -1;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    openal::BufferId id = 0;
  };

  /// The device buffer of a clip, uploaded on first use; 0 when the upload fails.
  openal::BufferId BufferFor(const std::shared_ptr<AudioClip>& clip);
  void PushSettings(const AudioSource& source, Voice& voice);
  void FreeUnusedBuffers();

  std::unique_ptr<openal::Device> device_;
  std::unordered_map<const Component*, Voice> voices_;  // keys are AudioSources
  std::unordered_map<std::uint64_t, Buffer> buffers_;
  std::vector<openal::VoiceId> held_;  // voices paused by Suspend
  bool suspended_ = false;
};

}  // namespace engine
