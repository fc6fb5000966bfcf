/*
 * Plays 16-bit sounds through OpenAL, either on the default output or on a loopback device that
 * renders into a caller's buffer. Both open functions hand the ALC device to a Device first and
 * then call Init, which makes the context and picks the gain scheme; on failure the destructor
 * releases whatever was opened. AL calls act on the current context, so methods call Bind() before
 * them. Id 0 means no buffer or voice, and AL errors stay pending until read, which is why many
 * methods end or begin with alGetError().
 */
#include "engine/platform/openal/AlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"

namespace engine::openal {

namespace {

// Without AL_SOFT_gain_clamp_ex the listener is amplified by this much and
// every voice attenuated by it, which keeps voice gains within [0, 1].
constexpr float kHeadroom = 4;

// A std::string must not be built from null, so a missing name becomes an empty one.
std::string DeviceName(ALCdevice* device) {
  const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER);
  return n ? n : "";
}

}  // namespace

struct Device::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Set on loopback devices; stays null on an output device, where Render does not use it.
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

Device::Device() : handles_(std::make_unique<Handles>()) {}

Device::~Device() {
  // The context must stop being current before it is destroyed, and must be gone before the device
  // closes. Either handle can be null when opening failed partway.
  if (handles_->context) {
    if (alcGetCurrentContext() == handles_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles_->context);
  }
  if (handles_->device) alcCloseDevice(handles_->device);
}

std::unique_ptr<Device> Device::OpenDefault() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log::Warn("audio: no output device opens; the game plays muted");
    return nullptr;
  }
  std::unique_ptr<Device> d(new Device());
  // Ownership passes before Init, so the early return below also closes the device.
  d->handles_->device = device;
  d->name_ = DeviceName(device);
  if (!d->Init(nullptr, true)) return nullptr;
  // No rate was requested, so the one the device really runs at is read back.
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  d->sampleRate_ = rate;
  log::Info("audio: opened \"" + d->name_ + "\" at " + std::to_string(rate) + " Hz");
  return d;
}

std::unique_ptr<Device> Device::OpenLoopback(LoopbackOptions options) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    log::Warn("audio: ALC_SOFT_loopback is missing; no loopback device");
    return nullptr;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatSupported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !formatSupported || !renderSamples) {
    log::Warn("audio: ALC_SOFT_loopback functions are missing; no loopback device");
    return nullptr;
  }
  // A bad rate is replaced rather than refused, so this alone does not make the open fail.
  if (options.sampleRate <= 0) {
    log::Warn("audio: loopback sample rate " + std::to_string(options.sampleRate) + " is invalid; using 48000");
    options.sampleRate = 48000;
  }
  ALCdevice* device = openLoopback(nullptr);
  if (!device) {
    log::Warn("audio: the loopback device does not open");
    return nullptr;
  }
  std::unique_ptr<Device> d(new Device());
  d->handles_->device = device;
  d->handles_->renderSamples = renderSamples;
  d->loopback_ = true;
  d->name_ = DeviceName(device);
  d->sampleRate_ = options.sampleRate;
  if (!formatSupported(device, options.sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    log::Warn("audio: the loopback device cannot render stereo float at " + std::to_string(options.sampleRate) + " Hz");
    return nullptr;
  }
  // Float frames do not clip, and neither HRTF nor the limiter reshapes what
  // a test measures.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               options.sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  // Passing false for useGainClampExtension forces the headroom scheme even where the extension
  // exists.
  if (!d->Init(attributes, options.useGainClampExtension)) return nullptr;
  return d;
}

// Needs handles_->device to be set. Leaves the new context current and fixes maxGain_ and
// gainScale_, which SetGain and CreateVoice rely on.
bool Device::Init(const int* attributes, bool useGainClampExtension) {
  handles_->context = alcCreateContext(handles_->device, attributes);
  if (!handles_->context) {
    log::Warn("audio: no context on \"" + name_ + "\" (ALC error " + std::to_string(alcGetError(handles_->device)) +
              ")");
    return false;
  }
  Bind();
  if (useGainClampExtension && alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) {
    gainClampExt_ = true;
    // The floor of 1 keeps full volume reachable whatever limit is reported.
    maxGain_ = std::max(1.0f, alGetFloat(AL_GAIN_LIMIT_SOFT));
    gainScale_ = 1;
  } else {
    gainClampExt_ = false;
    maxGain_ = kHeadroom;
    gainScale_ = 1 / kHeadroom;
    // The listener gain undoes gainScale_: a requested gain of 2 is set on the voice as 2 * 0.25 =
    // 0.5 and heard as 0.5 * 4 = 2.
    alListenerf(AL_GAIN, kHeadroom);
  }
  alGetError();
  return true;
}

// The current context is shared by the whole process, so another Device may have replaced it since
// the last call. Comparing first avoids a needless switch.
void Device::Bind() const {
  if (alcGetCurrentContext() != handles_->context) alcMakeContextCurrent(handles_->context);
}

// Fills `out` with interleaved stereo, two floats per frame. An output device plays by itself and
// yields silence here.
void Device::Render(std::span<float> out) {
  if (!loopback_) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  Bind();
  handles_->renderSamples(handles_->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
  // An odd last float belongs to no whole frame: with 1025 floats, 512 frames fill 1024 and the
  // last is zeroed.
  if (out.size() % 2) out.back() = 0;
}

// `samples` counts values across both channels, so 5 samples in stereo are refused as an
// incomplete frame. Returns 0 on failure.
BufferId Device::CreateBuffer(std::span<const std::int16_t> samples, int channels, int sampleRate) {
  if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.empty() || samples.size() % channels) {
    log::Warn("audio: cannot upload " + std::to_string(samples.size()) + " samples of " + std::to_string(channels) +
              " channel(s) at " + std::to_string(sampleRate) + " Hz");
    return 0;
  }
  Bind();
  // Drops an older error so that the check below concerns this upload. One check covers both
  // calls, because AL keeps the first error until it is read.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size_bytes()), sampleRate);
  if (ALenum e = alGetError(); e != AL_NO_ERROR) {
    log::Warn("audio: buffer upload failed (AL error " + std::to_string(e) + ")");
    // If alBufferData failed, the generated buffer still exists and would leak.
    if (alIsBuffer(id)) alDeleteBuffers(1, &id);
    return 0;
  }
  return id;
}

// Detach the buffer from its voices first, by SetBuffer(voice, 0) or DeleteVoice: AL does not
// delete a buffer in use, and the error is dropped here.
void Device::DeleteBuffer(BufferId buffer) {
  if (!buffer) return;
  Bind();
  ALuint id = buffer;
  alDeleteBuffers(1, &id);
  alGetError();
}

VoiceId Device::CreateVoice() {
  Bind();
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (ALenum e = alGetError(); e != AL_NO_ERROR) {
    log::Warn("audio: no voice left on the device (AL error " + std::to_string(e) + ")");
    return 0;
  }
  // Sounds of a 2D game: no distance attenuation, no panning.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0, 0, 0);
  alSourcef(id, AL_ROLLOFF_FACTOR, 0);
  // A source's maximum gain defaults to 1, which would cap louder voices despite the extension.
  // The headroom scheme stays within 1 and needs no change.
  if (gainClampExt_) alSourcef(id, AL_MAX_GAIN, maxGain_);
  return id;
}

void Device::DeleteVoice(VoiceId voice) {
  if (!voice) return;
  Bind();
  ALuint id = voice;
  alSourceStop(id);
  alDeleteSources(1, &id);
  alGetError();
}

// Leaves the voice stopped, so Play must follow to hear the new buffer. Buffer 0 detaches the
// present one.
void Device::SetBuffer(VoiceId voice, BufferId buffer) {
  if (!voice) return;
  Bind();
  // AL refuses a new buffer on a playing source.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  alGetError();
}

void Device::SetGain(VoiceId voice, float gain) {
  if (!voice) return;
  Bind();
  // std::clamp would pass NaN through. Infinity also becomes silence, not maxGain_.
  if (!std::isfinite(gain)) gain = 0;
  // In the headroom scheme a gain of 6 is clamped to 4 and sent as 4 * 0.25 = 1, the top of the
  // voice range.
  alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, maxGain_) * gainScale_);
}

void Device::SetPitch(VoiceId voice, float pitch) {
  if (!voice) return;
  Bind();
  // Written as !(pitch > 0) so that NaN is caught along with zero and negatives; each falls back
  // to normal speed.
  if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1;
  alSourcef(voice, AL_PITCH, pitch);
}

void Device::Play(VoiceId voice) {
  if (!voice) return;
  Bind();
  // alSourcePlay on a playing source restarts it from the beginning; on a
  // paused one it goes on where it was held.
  alSourcePlay(voice);
  alGetError();
}

void Device::Stop(VoiceId voice) {
  if (!voice) return;
  Bind();
  alSourceStop(voice);
  // Rewinding returns the source to its initial state, so the next Play starts at the beginning.
  alSourceRewind(voice);
}

void Device::Pause(VoiceId voice) {
  if (!voice) return;
  Bind();
  // Has an effect on a playing voice only; Play then resumes it from the held position.
  alSourcePause(voice);
  alGetError();
}

bool Device::IsPlaying(VoiceId voice) const {
  if (!voice) return false;
  Bind();
  // Preset so that a failed query reads as not playing. A paused voice also gives false.
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace engine::openal
