// gen_sounds: synthesises the game's sound effects and background tunes as WAV.
//
//   gen_sounds [output dir]        (default assets/Sounds)
//
// Writes one file per sound effect, named after the effect (Click.wav,
// CollectCash.wav, ...), and three loopable background tunes under BG/
// (BG1.wav to BG3.wav). Everything is mono, 16-bit, 22050 Hz, made from
// oscillators, noise and envelopes; the noise is our own generator with a
// fixed seed, so the output is the same byte for byte on every run.
//
// The music player's four fixed effects reuse the effect files:
//   hit          -> HitBat.wav        swing weapon  -> Whoosh.wav
//   grab         -> GrabBat.wav       collect cash  -> CollectCash.wav
//
// A tune loops without a seam: notes are written round the end of the
// buffer, so a tail that rings past the last bar lands at its start.
// Prints each file's length and size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/wav_writer.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// xorshift32: the same numbers everywhere, unlike the standard distributions.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Waves of a phase in cycles.
float Sine(double ph) { return static_cast<float>(std::sin(2 * kPi * ph)); }
float Triangle(double ph) {
  double f = ph - std::floor(ph);
  return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}
float Square(double ph, double duty = 0.5) { return ph - std::floor(ph) < duty ? 0.6f : -0.6f; }

// Attack then exponential decay with time constant `decay`, all in seconds.
float Env(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

// A tone whose pitch glides from f0 to f1 over its length.
void Tone(Buffer& b, double start, double length, double f0, double f1, float level, double attack, double decay,
          const std::function<float(double)>& wave) {
  int s = Frames(start), n = Frames(length);
  double ph = 0;
  for (int i = 0; i < n && s + i < static_cast<int>(b.size()); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / length);
    ph += f / kRate;
    b[s + i] += level * Env(t, attack, decay) * wave(ph);
  }
}

// Noise through a one-pole low-pass whose corner moves from c0 to c1 Hz.
void Hiss(Buffer& b, double start, double length, double c0, double c1, float level, double attack, double decay,
          uint32_t seed, bool highPass = false) {
  Noise noise(seed);
  int s = Frames(start), n = Frames(length);
  float low = 0;
  for (int i = 0; i < n && s + i < static_cast<int>(b.size()); ++i) {
    double t = static_cast<double>(i) / kRate;
    double c = c0 + (c1 - c0) * (t / length);
    float a = static_cast<float>(1 - std::exp(-2 * kPi * c / kRate));
    float x = noise.Next();
    low += a * (x - low);
    float y = highPass ? x - low : low;
    b[s + i] += level * Env(t, attack, decay) * y;
  }
}

// Peak to `peak`, with 3 ms fades at both ends so nothing clicks.
void Finish(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::abs(v));
  if (m > 0)
    for (float& v : b) v *= peak / m;
  int fade = std::min<int>(Frames(0.003), static_cast<int>(b.size()) / 2);
  for (int i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / fade;
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
}

// ---- effects ----

Buffer CollectCash() {
  Buffer b(Frames(0.45));
  auto wave = [](double ph) { return Square(ph, 0.25) * 0.7f + Sine(ph) * 0.5f; };
  Tone(b, 0.0, 0.09, Midi(83), Midi(83), 0.6f, 0.002, 0.05, wave);    // B5
  Tone(b, 0.07, 0.38, Midi(88), Midi(88), 0.7f, 0.002, 0.12, wave);   // E6
  Tone(b, 0.07, 0.38, Midi(100), Midi(100), 0.15f, 0.002, 0.06, Sine);
  Finish(b, 0.8f);
  return b;
}

Buffer GrabBat() {
  Buffer b(Frames(0.22));
  Hiss(b, 0, 0.22, 800, 3000, 0.5f, 0.01, 0.05, 11);
  Tone(b, 0, 0.12, 180, 320, 0.7f, 0.003, 0.04, Triangle);
  Finish(b, 0.75f);
  return b;
}

Buffer HitBat() {
  Buffer b(Frames(0.32));
  Tone(b, 0, 0.3, 140, 45, 1.0f, 0.001, 0.07, Sine);
  Hiss(b, 0, 0.08, 6000, 1500, 0.8f, 0.0005, 0.015, 22, true);
  Hiss(b, 0, 0.25, 900, 300, 0.5f, 0.001, 0.05, 23);
  Finish(b, 0.9f);
  return b;
}

Buffer AIDead() {
  Buffer b(Frames(0.75));
  int n = static_cast<int>(b.size());
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = 420 * std::exp(-t * 2.2) * (1 + 0.04 * std::sin(2 * kPi * 9 * t));
    ph += f / kRate;
    b[i] = Square(ph, 0.4) * Env(t, 0.01, 0.3);
  }
  Finish(b, 0.7f);
  return b;
}

Buffer PlayerDead() {
  Buffer b(Frames(1.1));
  const double notes[] = {67, 64, 60};  // G4 E4 C4
  for (int k = 0; k < 3; ++k) {
    double start = k * 0.22;
    double len = k == 2 ? 0.85 : 0.3;
    Tone(b, start, len, Midi(notes[k]), Midi(notes[k]) * (k == 2 ? 0.97 : 1.0), 0.7f, 0.01, k == 2 ? 0.35 : 0.12,
         Triangle);
  }
  Finish(b, 0.75f);
  return b;
}

Buffer WaterSplash() {
  Buffer b(Frames(0.8));
  Hiss(b, 0, 0.8, 5000, 400, 0.9f, 0.01, 0.18, 33);
  Noise pick(34);
  for (int k = 0; k < 7; ++k) {  // bubbles: short rising sines
    double start = 0.12 + 0.08 * k + 0.03 * pick.Next();
    double f = 500 + 350 * (pick.Next() + 1);
    Tone(b, start, 0.07, f, f * 1.8, 0.25f, 0.003, 0.025, Sine);
  }
  Finish(b, 0.75f);
  return b;
}

Buffer Buyable() {
  Buffer b(Frames(0.5));
  const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k)
    Tone(b, k * 0.06, 0.5 - k * 0.06, Midi(notes[k]), Midi(notes[k]), 0.5f, 0.003, k == 3 ? 0.15 : 0.07,
         [](double ph) { return Triangle(ph) * 0.7f + Square(ph, 0.5) * 0.2f; });
  Finish(b, 0.75f);
  return b;
}

Buffer Placeable() {
  Buffer b(Frames(0.16));
  Tone(b, 0, 0.16, 520, 900, 0.9f, 0.002, 0.04, Sine);
  Hiss(b, 0, 0.02, 4000, 4000, 0.2f, 0.0005, 0.005, 44, true);
  Finish(b, 0.75f);
  return b;
}

Buffer Whoosh() {
  Buffer b(Frames(0.45));
  // Low-passed minus a lower low-pass: a band that sweeps up, then down.
  Noise noise(55);
  float lowA = 0, lowB = 0;
  int n = static_cast<int>(b.size());
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double x = t / 0.45;
    double centre = 300 + 2200 * std::sin(kPi * x);
    float a = static_cast<float>(1 - std::exp(-2 * kPi * centre * 1.6 / kRate));
    float c = static_cast<float>(1 - std::exp(-2 * kPi * centre * 0.6 / kRate));
    float v = noise.Next();
    lowA += a * (v - lowA);
    lowB += c * (v - lowB);
    b[i] = (lowA - lowB) * static_cast<float>(std::pow(std::sin(kPi * x), 2));
  }
  Finish(b, 0.7f);
  return b;
}

Buffer Click() {
  Buffer b(Frames(0.06));
  Tone(b, 0, 0.06, 2200, 1800, 0.8f, 0.0005, 0.008, Sine);
  Hiss(b, 0, 0.01, 8000, 8000, 0.3f, 0.0002, 0.002, 66, true);
  Finish(b, 0.6f);
  return b;
}

Buffer TwoNotes(double first, double second) {
  Buffer b(Frames(0.2));
  auto wave = [](double ph) { return Triangle(ph) * 0.8f + Sine(2 * ph) * 0.2f; };
  Tone(b, 0, 0.08, Midi(first), Midi(first), 0.6f, 0.002, 0.03, wave);
  Tone(b, 0.07, 0.13, Midi(second), Midi(second), 0.6f, 0.002, 0.04, wave);
  Finish(b, 0.6f);
  return b;
}

// ---- background tunes ----

struct Tune {
  const char* name;
  double bpm;
  int bars;
  int root;                  // MIDI note of the key
  std::vector<int> chords;   // scale degree (0-based) of each bar's chord
  bool minor;
  uint32_t seed;
};

int ScaleNote(int root, bool minor, int degree) {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11};
  static const int minorScale[] = {0, 2, 3, 5, 7, 8, 10};
  int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  int d = degree - octave * 7;
  return root + 12 * octave + (minor ? minorScale[d] : major[d]);
}

// Adds a note at `start` seconds, wrapping round the end of the loop.
void LoopNote(Buffer& b, double start, double length, double freq, float level, double attack, double decay,
              const std::function<float(double)>& wave) {
  int s = Frames(start), n = Frames(length);
  int size = static_cast<int>(b.size());
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    ph += freq / kRate;
    float release = i > n - Frames(0.02) ? static_cast<float>(n - i) / Frames(0.02) : 1.0f;
    b[(s + i) % size] += level * Env(t, attack, decay) * release * wave(ph);
  }
}

Buffer MakeTune(const Tune& tune) {
  double beat = 60.0 / tune.bpm;
  double bar = 4 * beat;
  Buffer b(Frames(bar * tune.bars));
  Noise rng(tune.seed);
  for (int k = 0; k < tune.bars; ++k) {
    int degree = tune.chords[k % tune.chords.size()];
    double t0 = k * bar;
    // Bass: root on each beat, fifth on the off-beats of beats 2 and 4.
    for (int q = 0; q < 4; ++q) {
      int note = ScaleNote(tune.root - 24, tune.minor, degree + (q % 2 ? 4 : 0));
      LoopNote(b, t0 + q * beat, beat * 0.9, Midi(note), 0.35f, 0.005, beat * 0.5, Triangle);
    }
    // Pad: the triad, held for the bar.
    for (int c = 0; c < 3; ++c) {
      int note = ScaleNote(tune.root - 12, tune.minor, degree + 2 * c);
      LoopNote(b, t0, bar, Midi(note), 0.09f, 0.08, bar * 0.8,
               [](double ph) { return Sine(ph) * 0.7f + Triangle(ph) * 0.3f; });
    }
    // Hi-hat tick on the eighths (a short burst of high noise, as a tone of noise).
    for (int e = 0; e < 8; ++e) {
      Noise hat(tune.seed * 31 + static_cast<uint32_t>(k * 8 + e));
      LoopNote(b, t0 + e * beat / 2, 0.03, 1, e % 2 ? 0.03f : 0.05f, 0.001, 0.008,
               [&hat](double) { return hat.Next(); });
    }
    // Melody: eighths on chord tones with a passing note now and then, a rest
    // sometimes, and the bar's last note held so phrases breathe.
    int step = 0;
    for (int e = 0; e < 8; ++e) {
      float r = rng.Next();
      if (r < -0.7f && e != 0) continue;  // rest
      int offset = (rng.Next() > 0.6f) ? 1 : 0;
      step = std::clamp(step + static_cast<int>(std::lround(rng.Next() * 2)), -1, 4);
      int note = ScaleNote(tune.root, tune.minor, degree + 2 * step + offset);
      double len = e == 7 ? beat : beat / 2;
      LoopNote(b, t0 + e * beat / 2, len * 0.95, Midi(note), 0.22f, 0.005, len * 0.6,
               [](double ph) { return Square(ph, 0.3) * 0.5f + Triangle(ph) * 0.5f; });
    }
  }
  // Peak only: no fades, the loop must stay seamless.
  float m = 0;
  for (float v : b) m = std::max(m, std::abs(v));
  for (float& v : b) v *= 0.6f / m;
  return b;
}

bool Write(const std::filesystem::path& path, const std::string& name, Buffer samples) {
  auto clip = vb::AudioClip::Create(name, 1, kRate, std::move(samples));
  std::string error;
  if (!clip || !vb::SaveWavFile(path.string(), *clip, error)) {
    std::fprintf(stderr, "gen_sounds: %s\n", clip ? error.c_str() : "empty sound");
    return false;
  }
  std::printf("%-28s %6.2f s %8ju bytes\n", path.string().c_str(), clip->length(),
              static_cast<uintmax_t>(std::filesystem::file_size(path)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? argv[1] : "assets/Sounds";
  std::error_code ec;
  std::filesystem::create_directories(out / "BG", ec);
  if (ec) {
    std::fprintf(stderr, "gen_sounds: cannot make %s: %s\n", (out / "BG").string().c_str(), ec.message().c_str());
    return 1;
  }
  struct Effect {
    const char* name;
    Buffer (*make)();
  } effects[] = {
      {"CollectCash", CollectCash},
      {"GrabBat", GrabBat},
      {"HitBat", HitBat},
      {"AIDead", AIDead},
      {"PlayerDead", PlayerDead},
      {"WaterSplash", WaterSplash},
      {"Buyable", Buyable},
      {"Placeable", Placeable},
      {"Whoosh", Whoosh},
      {"Click", Click},
      {"Next", [] { return TwoNotes(76, 81); }},  // E5 up to A5
      {"Back", [] { return TwoNotes(81, 76); }},  // and down
  };
  bool ok = true;
  for (auto& e : effects) ok = Write(out / (std::string(e.name) + ".wav"), e.name, e.make()) && ok;

  const Tune tunes[] = {
      {"BG1", 120, 4, 72, {0, 4, 5, 3}, false, 101},  // C major: I V vi IV
      {"BG2", 96, 4, 69, {0, 5, 2, 6}, true, 202},    // A minor: i VI III VII
      {"BG3", 132, 4, 65, {0, 3, 4, 0}, false, 303},  // F major: I IV V I
  };
  for (auto& t : tunes) ok = Write(out / "BG" / (std::string(t.name) + ".wav"), t.name, MakeTune(t)) && ok;
  return ok ? 0 : 1;
}
