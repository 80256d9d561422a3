/*
 * Opens a stereo float device and registers a render-phase step that tops up its queue from the
 * audio core. The device, rate and timing sit in a shared State that the step holds only weakly,
 * so the step does nothing once the owner is gone or the device is closed.
 */
#include "platform/desktop/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "platform/audio/audio_core.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/log.h"

namespace vb {
namespace {

#if defined(__linux__)
void Silent(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a card ALSA writes a dozen lines of its own to stderr while SDL
// probes it; our one warning says the same. Loaded here before SDL does, and
// kept, so the handler is in place whenever SDL reaches ALSA.
void QuietAlsa() {
#if defined(__linux__)
  static bool done = false;
  // One try per process: the flag is set before loading, so a missing library is not looked for
  // again.
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&Silent);
#endif
}

}  // namespace

struct SdlAudio::State {
  SDL_AudioDeviceID device = 0;
  bool subsystemUp = false;
  int rate = 0;
  double frameSeconds = 1.0 / 60;  // smoothed
  std::vector<float> buffer;

  void Pump(float dt) {
    if (!device) return;
    // A running average, so one slow frame moves the lead only a little: from 16.7 ms, a 100 ms
    // frame gives 25 ms.
    if (dt > 0) frameSeconds = frameSeconds * 0.9 + dt * 0.1;
    AudioCore& core = AudioCore::Get();
    // The listener's pause is heard at once, not after the queued lead.
    if (AudioListener::pause()) SDL_ClearQueuedAudio(device);
    if (!core.AnyPlaying()) return;
    // At 60 frames a second 2.5 frames are 41.7 ms, raised to 50 ms, or 2400 sample frames at
    // 48000 Hz; at 30 it is 83 ms, or 4000.
    double lead = std::clamp(2.5 * frameSeconds, 0.05, 0.25);
    auto target = static_cast<Uint32>(lead * rate);
    // SDL counts bytes; a stereo float frame takes 8.
    Uint32 queued = SDL_GetQueuedAudioSize(device) / (2 * sizeof(float));
    if (queued >= target) return;
    int frames = static_cast<int>(target - queued);
    buffer.resize(2 * static_cast<size_t>(frames));
    core.Render(buffer.data(), frames, rate);
    if (SDL_QueueAudio(device, buffer.data(), static_cast<Uint32>(buffer.size() * sizeof(float))) != 0)
      Debug::LogWarning(std::string("Audio: queue refused: ") + SDL_GetError());
  }
};

SdlAudio::SdlAudio() : state_(std::make_shared<State>()) {}

// No engine is at hand here, so a step still registered stays there and finds its weak pointer
// expired.
SdlAudio::~SdlAudio() { CloseDevice(); }

bool SdlAudio::Open(Engine& engine) {
  if (state_->device) return true;
  auto silent = [](const std::string& why) {
    Debug::LogWarning("Audio: no output device (" + why + "); running silent");
    return false;
  };
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
  state_->subsystemUp = true;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  // Only the rate may differ from the request. Pump relies on float stereo when it converts bytes
  // to frames, and mixes at the rate obtained.
  state_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!state_->device || have.freq <= 0) {
    // Copied before CloseDevice, whose SDL calls could replace the message.
    std::string why = SDL_GetError();
    CloseDevice();
    return silent(why.empty() ? "none opened" : why);
  }
  state_->rate = have.freq;
  // SDL opens devices paused; nothing queued would play without this.
  SDL_PauseAudioDevice(state_->device, 0);
  AudioCore::Get().SetOutputOpen(true);
  std::weak_ptr<State> weak = state_;
  systemId_ = engine.AddSystem(FramePhase::Render, [weak] {
    if (auto s = weak.lock()) s->Pump(Engine::Current()->unscaledDeltaTime());
  });
  engineSerial_ = engine.serial();
  const char* driver = SDL_GetCurrentAudioDriver();
  Debug::Log(std::string("Audio: ") + (driver ? driver : "?") + ", " + std::to_string(have.freq) + " Hz");
  return true;
}

void SdlAudio::Close(Engine& engine) {
  // The id means something only to the engine that issued it, so the serial must match before it
  // is used.
  if (systemId_ && engine.serial() == engineSerial_) engine.RemoveSystem(systemId_);
  systemId_ = 0;
  CloseDevice();
}

// Can run repeatedly, as when the destructor follows Close: each part is undone only if it is up,
// then marked down. It also cleans up an Open that failed halfway.
void SdlAudio::CloseDevice() {
  if (state_->device) {
    SDL_CloseAudioDevice(state_->device);
    AudioCore::Get().SetOutputOpen(false);
  }
  state_->device = 0;
  if (state_->subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state_->subsystemUp = false;
}

bool SdlAudio::isOpen() const { return state_->device != 0; }
int SdlAudio::rate() const { return state_->rate; }

}  // namespace vb
