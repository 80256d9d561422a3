#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/wav_reader.h"
#include "platform/audio/wav_writer.h"
#include "platform/engine/engine.h"

using namespace vb;

// The desktop device's work per block: 1024 stereo frames at 48 kHz (21 ms
// of sound) from `voices` sources at 22050 Hz through mixer groups. Target:
// 32 voices well under 1 ms, so mixing never costs a frame noticeably.
static void BM_MixBlock(benchmark::State& state) {
  ManualClock clock;
  Engine engine(&clock);
  auto mixer = MakeGameAudioMixer();
  auto group = mixer->FindMatchingGroups("SFX")[0];
  std::vector<float> tone(22050 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * std::sin(0.05f * static_cast<float>(i));
  auto clip = AudioClip::Create("Tone", 1, 22050, tone);
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->set_clip(clip);
    s->loop = true;
    s->outputAudioMixerGroup = group;
    s->Play();
  }
  AudioCore::Get().SetOutputOpen(true);
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    AudioCore::Get().Render(out.data(), 1024, 48000);
    benchmark::DoNotOptimize(out.data());
  }
  AudioCore::Get().SetOutputOpen(false);
  state.SetItemsProcessed(state.iterations() * 1024 * state.range(0));
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32);

// Reading a background tune from memory: 8 s of 22050 Hz 16-bit mono.
static void BM_ReadWav(benchmark::State& state) {
  auto clip = Resources::Load<AudioClip>("Sounds/BG/BG1");
  if (!clip) {
    state.SkipWithError("no BG1");
    return;
  }
  std::vector<uint8_t> bytes = WriteWav16(*clip);
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(ReadWav(bytes, "BG1", error));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadWav);
