// audio_core.h: the mixing core every audio device shares.
//
//   auto& core = vb::AudioCore::Get();
//   for (auto& v : core.Voices()) ...      // what plays, where, how loud
//   core.Render(buffer, frames, 48000);    // a device: mix stereo and advance
//
// Every AudioSource registers here. The core owns the rules: how a voice
// advances (in frames of its clip, resampled to the device's rate), when it
// loops or ends, and its gain (source volume x mixer group decibels as
// linear x listener volume, 0 when muted or paused).
//
// Devices. The desktop one (desktop/sdl_audio.h) calls SetOutputOpen(true)
// and then Render: sources advance by the frames the device asks for, which
// is the device's real time. Otherwise the core runs its silent device: on
// every engine that has sources, at the start of each frame (the input
// phase), every source advances by the engine's unscaled frame time and
// nothing is heard. Either way the state is the same, so a headless run and
// the tests see what a player would hear.
//
// Main thread only: the desktop device mixes on the main thread and queues
// the samples for SDL's own thread, so no lock is ever taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vb {

class AudioSource;
class Engine;

struct AudioVoiceInfo {
  AudioSource* source = nullptr;
  std::string clip;      // the clip's name
  bool oneShot = false;
  float time = 0;        // seconds into the clip
  float gain = 0;        // linear, 0 while unheard
  bool paused = false;   // by the source or the listener
};

class AudioCore {
 public:
  static AudioCore& Get();

  // Every voice of every source, paused ones too, in registration order.
  std::vector<AudioVoiceInfo> Voices() const;
  bool AnyPlaying() const;

  // Silent device: advances every source by `seconds` of device time.
  void Advance(double seconds);
  // Mixes `frames` stereo frames (interleaved, overwritten) at `rate` Hz and
  // advances every source by them. Samples are clamped to -1..1.
  void Render(float* stereo, int frames, int rate);

  // While an output device is open the silent device stands still.
  void SetOutputOpen(bool open) { outputOpen_ = open; }
  bool outputOpen() const { return outputOpen_; }

  // Internal: used by AudioSource.
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  // Starts the silent device on the current engine, once per engine.
  void AttachToCurrentEngine();
  static float GainOf(const AudioSource& s, float scale);

 private:
  AudioCore() = default;
  void Step(AudioSource& s, double seconds);

  std::vector<AudioSource*> sources_;
  bool outputOpen_ = false;
  uint64_t attachedSerial_ = 0;
  std::vector<float> scratch_;
};

}  // namespace vb
