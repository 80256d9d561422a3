// monkey.h: the seeded monkey player of the soak runs.
//
//   vb::Monkey monkey(engine, seed);
//   for (...) { monkey.BeforeFrame(); engine.Step(); }
//
// Before each frame it may start one action: a tap on an active, interactable
// control picked from the UI tree (the simulated ads' and dialogs' buttons
// included) by a finger or the mouse, a slider or drop-down set, a key held
// for some frames (the game's keys), a mouse click or a finger's tap, hold or
// drag anywhere, a walk onto a reward zone, the app put in the background (as
// a phone: the pause, seconds or minutes of real time without a frame, the
// resume, all before the frame), text typed into the focused field; most
// frames it
// waits. Its draws come from its own stream (never the game's Random), so the
// same seed gives the same actions at the same frames.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace vb {

class Monkey {
 public:
  Monkey(Engine& engine, uint32_t seed);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  void BeforeFrame();
  // The last action started, for failure reports ("tap /Canvas/Gameplay/build").
  const std::string& lastAction() const { return last_; }
  int64_t actions() const { return actions_; }
  // Lets go of held keys (before the run's end checks).
  void Release();

 private:
  double Real() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  void TapControl();
  void SetValue();
  void PressKey();
  void ClickAnywhere();
  void WalkIntoZone();
  void Type();
  void Background();
  void RunUIActions();

  Engine& engine_;
  std::mt19937 rng_;
  std::string last_;
  int64_t actions_ = 0;
  int uiSystem_ = 0;
  // Input for later frames: frames to wait, then the event.
  std::vector<std::pair<int, InputEvent>> later_;
  // Slider and drop-down values to set in the coming input step.
  struct SetAction {
    std::string path;
    double value;
  };
  std::vector<SetAction> pendingSets_;
};

}  // namespace vb
