/*
 * Keeps one device voice per source that has played and one device buffer per clip, and does
 * nothing audible without a device. Play creates the voice, binds the clip's buffer and pushes the
 * settings before starting it; the end-of-frame Run pushes later changes and then frees buffers
 * whose clip is gone.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Log.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<openal::Device> device) : device_(std::move(device)) {}

AudioSystem::~AudioSystem() {
  if (!device_) return;
  // Voices first: AL frees no buffer that a source still holds.
  for (auto& [source, voice] : voices_) device_->DeleteVoice(voice.id);
  for (auto& [id, buffer] : buffers_) device_->DeleteBuffer(buffer.id);
}

std::unique_ptr<AudioSystem> AudioSystem::OpenDefault() {
  return std::make_unique<AudioSystem>(openal::Device::OpenDefault());
}

void AudioSystem::Run(Phase phase, Engine&) {
  if (phase != Phase::EndOfFrame || !device_) return;
  for (auto& [key, voice] : voices_) {
    // The cast holds because Play is the only place that adds keys, and it adds AudioSources.
    PushSettings(static_cast<const AudioSource&>(*key), voice);
  }
  FreeUnusedBuffers();
}

void AudioSystem::Suspend(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  if (!device_) return;
  if (suspended) {
    // Only voices playing now are recorded, so ones that had already finished stay silent on
    // resume.
    held_.clear();
    for (auto& [key, voice] : voices_)
      if (device_->IsPlaying(voice.id)) {
        device_->Pause(voice.id);
        held_.push_back(voice.id);
      }
    return;
  }
  for (openal::VoiceId id : held_) device_->Play(id);
  held_.clear();
}

void AudioSystem::OnComponentDestroyed(Component& component) {
  auto it = voices_.find(&component);
  if (it == voices_.end()) return;
  if (device_) device_->DeleteVoice(it->second.id);
  // Drops the deleted id so that resuming does not play it.
  std::erase(held_, it->second.id);
  voices_.erase(it);
}

openal::BufferId AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers_.find(clip->id());
  if (it != buffers_.end()) return it->second.id;
  // A failed upload is remembered as 0 so that it is logged once, not at every play.
  const openal::BufferId id = device_->CreateBuffer(clip->samples(), clip->channels(), clip->sampleRate());
  // The entry's clip reference is weak, so the cache does not keep a clip alive by itself.
  buffers_.emplace(clip->id(), Buffer{clip, id});
  return id;
}

void AudioSystem::PushSettings(const AudioSource& source, Voice& voice) {
  const float gain = source.AppliedVolume();
  const float pitch = source.AppliedPitch();
  // The stored values start at -1, which no applied volume or pitch can equal, so a new voice gets
  // both; after that only changes reach the device.
  if (gain != voice.gain) device_->SetGain(voice.id, voice.gain = gain);
  if (pitch != voice.pitch) device_->SetPitch(voice.id, voice.pitch = pitch);
}

void AudioSystem::Play(AudioSource& source) {
  if (!device_ || !source.clip()) return;
  auto [it, added] = voices_.try_emplace(&source);
  Voice& voice = it->second;
  // Creation is tried only when the entry is new; an id of 0 stays in the map and later plays
  // return early.
  if (added) voice.id = device_->CreateVoice();
  if (!voice.id) return;
  if (voice.clip != source.clip()->id()) {
    const openal::BufferId buffer = BufferFor(source.clip());
    device_->SetBuffer(voice.id, buffer);
    // A failed upload leaves 0 here, so IsPlaying gives nullopt instead of a device state.
    voice.clip = buffer ? source.clip()->id() : 0;
  }
  if (!voice.clip) return;
  PushSettings(source, voice);
  device_->Play(voice.id);
}

void AudioSystem::Stop(AudioSource& source) {
  auto it = voices_.find(&source);
  if (it != voices_.end() && device_) device_->Stop(it->second.id);
}

std::optional<bool> AudioSystem::IsPlaying(const AudioSource& source) const {
  auto it = voices_.find(&source);
  if (!device_ || it == voices_.end() || !it->second.clip) return std::nullopt;
  return device_->IsPlaying(it->second.id);
}

void AudioSystem::FreeUnusedBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (!it->second.clip.expired()) {
      ++it;
      continue;
    }
    for (auto& [source, voice] : voices_)
      if (voice.clip == it->first) {
        // Unbinds first because AL does not delete a buffer still attached to a source. Clearing
        // the voice's clip makes its next Play bind again.
        device_->SetBuffer(voice.id, 0);
        voice.clip = 0;
      }
    device_->DeleteBuffer(it->second.id);
    it = buffers_.erase(it);
  }
}

}  // namespace engine
