/*
 * Plays one clip at a time: Play stops the previous one, then records the start time and pitch
 * from which isPlaying works out the end. The enable, disable and destroy callbacks go through the
 * same Play and Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"

namespace engine {

void AudioSource::Play() {
  Stop();
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  playedPitch_ = std::max(pitch, 0.01f);
  startTime_ = scene().clock().time();
  ++playCount_;
  Trace::Event("sound_started", {{"object", gameObject().IdInScene()}, {"clip", clip->name()}});
  channel_ = AudioDevice::Play(*clip, playedPitch_, volume, loop);
}

void AudioSource::Stop() {
  if (channel_ >= 0) AudioDevice::Stop(channel_);
  channel_ = -1;
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  // A 2 second clip at pitch 0.5 lasts 4 seconds. playedPitch_ is the pitch at the start, held at
  // 0.01 or more so this never divides by zero.
  return scene().clock().time() - startTime_ < static_cast<double>(clip->length() / playedPitch_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

BOTFORGE_REGISTER_COMPONENT(AudioSource, Field("clip", &AudioSource::clip), Field("loop", &AudioSource::loop),
                            Field("playOnAwake", &AudioSource::playOnAwake), Field("pitch", &AudioSource::pitch),
                            Field("volume", &AudioSource::volume));

}  // namespace engine
