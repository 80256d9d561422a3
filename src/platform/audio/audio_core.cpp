/*
 * Keeps the list of live sources and moves their voices through time. An open device calls Render,
 * which mixes the voices and then steps them; with none open, a system in the engine's input phase
 * calls Advance, which steps without mixing. Both end in Step and Settle, so looping and ending
 * follow the same rules either way. Sources are raw pointers, added by their constructor and
 * removed by their destructor.
 */
#include "platform/audio/audio_core.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

namespace vb {
namespace {

// Moves a voice on to `to` frames; false when a voice that does not loop
// ran past its end.
bool Settle(double to, double length, bool loop, double& position) {
  // With a length of 1000, moving to 1050 gives position 50 in a loop; without one it returns
  // false and leaves position untouched for the caller to deal with.
  if (to < length) {
    position = to;
    return true;
  }
  if (!loop) return false;
  position = std::fmod(to, length);
  return true;
}

}  // namespace

AudioCore& AudioCore::Get() {
  // Never destroyed: sources that outlive static destruction still find it.
  static AudioCore* core = new AudioCore();
  return *core;
}

void AudioCore::Register(AudioSource* s) { sources_.push_back(s); }

void AudioCore::Unregister(AudioSource* s) { std::erase(sources_, s); }

void AudioCore::AttachToCurrentEngine() {
  Engine* e = Engine::Current();
  // Awake and OnEnable of every source come through here; a second system on the same engine would
  // advance the sources twice per frame.
  if (!e || e->serial() == attachedSerial_) return;
  attachedSerial_ = e->serial();
  uint64_t serial = attachedSerial_;
  e->AddSystem(FramePhase::Input, [this, serial] {
    Engine* now = Engine::Current();
    // Checked on each frame, not at attach time: once a device opens, Render does the advancing,
    // and both together would run sources too fast.
    if (outputOpen_ || !now || now->serial() != serial) return;
    Advance(now->unscaledDeltaTime());
  });
}

float AudioCore::GainOf(const AudioSource& s, float scale) {
  // Volume 0.5, scale 0.8, no group and listener volume 0.5 give 0.2.
  if (s.mute || s.paused_ || AudioListener::pause()) return 0;
  float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
  float group = s.outputAudioMixerGroup ? s.outputAudioMixerGroup->EffectiveGain() : 1.0f;
  return volume * scale * group * AudioListener::volume();
}

std::vector<AudioVoiceInfo> AudioCore::Voices() const {
  std::vector<AudioVoiceInfo> out;
  bool listenerPaused = AudioListener::pause();
  for (AudioSource* s : sources_) {
    auto add = [&](const AudioSource::Voice& v, bool oneShot) {
      AudioVoiceInfo info;
      info.source = s;
      info.clip = v.clip->name();
      info.oneShot = oneShot;
      info.time = static_cast<float>(v.position / v.clip->frequency());
      info.gain = GainOf(*s, v.scale);
      info.paused = s->paused_ || listenerPaused;
      out.push_back(std::move(info));
    };
    if (s->mainPlaying_ && s->main_.clip) add(s->main_, false);
    for (auto& v : s->oneShots_) add(v, true);
  }
  return out;
}

bool AudioCore::AnyPlaying() const {
  if (AudioListener::pause()) return false;
  for (AudioSource* s : sources_)
    if (s->isPlaying()) return true;
  return false;
}

void AudioCore::Step(AudioSource& s, double seconds) {
  if (s.paused_) return;
  if (s.mainPlaying_ && s.main_.clip) {
    const AudioClip& c = *s.main_.clip;
    // The position counts clip frames, so 0.1 s of a 22050 Hz clip moves it by 2205. A finished
    // voice keeps its clip and is rewound.
    if (!Settle(s.main_.position + seconds * c.frequency(), c.samples(), s.loop, s.main_.position)) {
      s.mainPlaying_ = false;
      s.main_.position = 0;
    }
  }
  // The predicate also does the work: Settle writes each one-shot's new position, and only those
  // past their end are erased.
  std::erase_if(s.oneShots_, [seconds](AudioSource::Voice& v) {
    const AudioClip& c = *v.clip;
    return !Settle(v.position + seconds * c.frequency(), c.samples(), false, v.position);
  });
}

void AudioCore::Advance(double seconds) {
  // Written as a negated test so that NaN is refused along with zero and negative times.
  if (!(seconds > 0) || AudioListener::pause()) return;
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) Step(*s, seconds);
}

void AudioCore::Render(float* stereo, int frames, int rate) {
  if (frames <= 0) return;
  // Cleared before the pause check, so a paused listener yields silence and not old buffer
  // contents.
  std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
  if (rate <= 0 || AudioListener::pause()) return;
  for (AudioSource* s : sources_) {
    if (s->paused_) continue;
    auto mix = [&](const AudioSource::Voice& v, bool loop) {
      const AudioClip& c = *v.clip;
      float gain = GainOf(*s, v.scale);
      // Skips only the mixing; Step below still moves a muted voice on.
      if (gain <= 0) return;
      // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device steps by 0.5, so output
      // frame 3 reads position 1.5, halfway between clip frames 1 and 2.
      double step = static_cast<double>(c.frequency()) / rate;
      double length = c.samples();
      bool stereoClip = c.channels() == 2;
      for (int i = 0; i < frames; ++i) {
        // From the start of the block each time, so the rounding of many small
        // steps never drifts from what Advance gives for the same time.
        double p = v.position + i * step;
        if (p >= length) {
          if (!loop) break;
          p = std::fmod(p, length);
        }
        int i0 = static_cast<int>(p);
        float t = static_cast<float>(p - i0);
        // The last frame blends into the first when looping, which keeps the seam smooth;
        // otherwise it blends with itself.
        int i1 = i0 + 1 < c.samples() ? i0 + 1 : (loop ? 0 : i0);
        float l = c.Sample(i0, 0) + (c.Sample(i1, 0) - c.Sample(i0, 0)) * t;
        float r = stereoClip ? c.Sample(i0, 1) + (c.Sample(i1, 1) - c.Sample(i0, 1)) * t : l;
        stereo[2 * i] += l * gain;
        stereo[2 * i + 1] += r * gain;
      }
    };
    if (s->mainPlaying_ && s->main_.clip) mix(s->main_, s->loop);
    for (auto& v : s->oneShots_) mix(v, false);
  }
  // Clamped after all voices are summed: 0.8 and 0.8 come out as 1, while 0.8 and -0.5 still give
  // 0.3.
  for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
  double seconds = static_cast<double>(frames) / rate;
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) Step(*s, seconds);
}

}  // namespace vb
