// clock.h: where the engine's time comes from.
//
// The engine never reads the OS clock itself: it is handed a Clock. The
// desktop game uses RealClock; tests and the headless binary use
// ManualClock and advance it by a fixed step per frame.
// Wall-clock date-times (local time, in seconds since the epoch) are
// injectable the same way, because the ad clocks compare them.
#pragma once

#include <chrono>
#include <cstdint>

namespace vb {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start; never goes back.
  virtual double Now() = 0;
  // Local wall-clock time in seconds since the epoch.
  virtual int64_t WallSeconds() = 0;
};

class RealClock : public Clock {
 public:
  double Now() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  int64_t WallSeconds() override {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(double step = 1.0 / 60.0, int64_t wallStart = 1767225600)
      : step_(step), wall_(wallStart) {}
  double Now() override { return now_; }
  int64_t WallSeconds() override { return wall_ + static_cast<int64_t>(now_); }

  void Advance(double seconds) { now_ += seconds; }
  // The engine advances an auto-stepping clock by its step before each frame.
  double Step() const { return step_; }
  void SetStep(double step) { step_ = step; }
  void SetWall(int64_t secondsSinceEpoch) { wall_ = secondsSinceEpoch - static_cast<int64_t>(now_); }

 private:
  double now_ = 0;
  double step_;
  int64_t wall_;
};

}  // namespace vb
