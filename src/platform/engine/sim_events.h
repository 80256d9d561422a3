// sim_events.h: the delivery point of the simulated platform pieces.
//
// A simulated SDK never answers inside the call that asked: it queues the
// answer here, due after a delay of real time (the engine's
// realtimeSinceStartup: unscaled, it runs on at time scale 0 and while the
// app is paused). Items are delivered on the main thread at the start of
// the input phase of a later frame (never the frame they were queued in),
// in order of due time, then queueing order. A handler that throws is
// caught and logged at error level; the others still run.
//
//   vb::SimEvents::Post(0.5, [this] { Loaded(); });      // in 0.5 s of real time
//   uint64_t id = vb::SimEvents::Post(30, [this] { Refresh(); }, life_);
//   vb::SimEvents::Cancel(id);
//
// The queue is one per engine (Engine::Service) and its system is put
// first in the input phase. With no engine, Post does nothing and gives 0.
// An item posted with an owner token is skipped once the token is gone, so
// a sim that dies with items queued is never called back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vb {

class Engine;

class SimEvents {
 public:
  explicit SimEvents(Engine& engine);
  ~SimEvents();
  SimEvents(const SimEvents&) = delete;
  SimEvents& operator=(const SimEvents&) = delete;

  // The current engine's queue, made on first use; nullptr without an engine.
  static SimEvents* Current();
  // Negative delays count as 0. Gives an id for Cancel (0 when there is no engine).
  static uint64_t Post(double delay, std::function<void()> fn, std::weak_ptr<void> owner = {});
  static void Cancel(uint64_t id);

  uint64_t Add(double delay, std::function<void()> fn, std::weak_ptr<void> owner = {}, bool owned = false);
  void Remove(uint64_t id);
  // Delivers what is due; the engine's input phase calls it.
  void Deliver();
  size_t pending() const { return items_.size(); }

 private:
  struct Item {
    double due;
    int64_t notBeforeFrame;
    uint64_t id;
    std::function<void()> fn;
    std::weak_ptr<void> owner;
    bool owned;
  };
  Engine& engine_;
  int system_ = 0;
  uint64_t nextId_ = 1;
  std::vector<Item> items_;
  // Ids cancelled while their batch is being delivered.
  std::vector<uint64_t> cancelledInBatch_;
  bool delivering_ = false;
};

}  // namespace vb
