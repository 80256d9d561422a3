// sdl_audio.h: sound out of SDL's own audio device, mixed by our core.
//
//   vb::SdlAudio audio;
//   audio.Open(engine);    // false, with one warning, when there is no device
//   ...                    // each frame's render phase tops up the device
//   audio.Close(engine);
//
// Why SDL's device and not SDL_mixer: the sources, one-shots, mixer groups,
// listener pause and positions live in one place, the core
// (audio/audio_core.h), which the silent device of headless runs and tests
// shares; SDL_mixer would keep a second copy of that state in its channels
// and the two could drift. SDL_mixer's own worth (decoders, effects) we do
// not need for short WAV and OGG clips, and it would be one more package.
//
// No lock and no waiting: at the end of every frame (the engine's render
// phase) the main thread mixes just enough to keep the device's queue about
// two and a half frames deep (50 to 250 ms) and hands it over with
// SDL_QueueAudio; SDL's thread only copies from that queue. Sources thus
// advance by what the device plays, its real time. Nothing is queued while
// nothing plays, so a new sound starts at once; the listener's pause drops
// what is queued, so it is heard at once too (Stop and Pause of one source
// are heard after the lead). A frame slower than the queue leaves a gap of
// silence, not a stall.
//
// Without a device (no sound card, Xvfb, CI, SDL_AUDIODRIVER naming a
// driver that is not there) Open logs one warning and the game runs on the
// silent device. SDL_AUDIODRIVER=dummy gives a device that plays nowhere.
#pragma once

#include <memory>

#include "platform/engine/engine.h"

namespace vb {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open(Engine& engine);
  void Close(Engine& engine);
  bool isOpen() const;
  int rate() const;

 private:
  struct State;
  void CloseDevice();
  std::shared_ptr<State> state_;  // shared with the engine's render step
  int systemId_ = 0;
  uint64_t engineSerial_ = 0;
};

}  // namespace vb
