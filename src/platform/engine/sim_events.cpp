/*
 * Queues callbacks and runs them later from the engine's input phase. Post finds the current
 * engine's queue, and Add stamps the item with a due time, an earliest frame and a rising id;
 * Deliver takes out what is due and runs it in order. The batch leaves the queue before its
 * handlers run, so they can post and cancel without disturbing the loop, and cancelledInBatch_
 * carries cancels to items already taken out.
 */
#include "platform/engine/sim_events.h"

#include <algorithm>
#include <exception>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace vb {

SimEvents::SimEvents(Engine& engine) : engine_(engine) {
  system_ = engine_.AddSystem(FramePhase::Input, [this] { Deliver(); }, /*first=*/true);
}

SimEvents::~SimEvents() = default;  // the engine drops its systems with itself

SimEvents* SimEvents::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Service<SimEvents>() : nullptr;
}

uint64_t SimEvents::Post(double delay, std::function<void()> fn, std::weak_ptr<void> owner) {
  SimEvents* q = Current();
  if (!q) return 0;
  // An empty weak_ptr that never pointed anywhere means "no owner".
  bool owned = owner.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(owner);
  return q->Add(delay, std::move(fn), std::move(owner), owned);
}

void SimEvents::Cancel(uint64_t id) {
  if (id == 0) return;
  if (Engine* e = Engine::Current())
    if (auto* q = e->FindService<SimEvents>()) q->Remove(id);
}

uint64_t SimEvents::Add(double delay, std::function<void()> fn, std::weak_ptr<void> owner, bool owned) {
  // Written as a negated test so that NaN becomes 0 too.
  if (!(delay > 0)) delay = 0;
  // An item queued in frame 10 with no delay is eligible from frame 11.
  Item item{engine_.realtimeSinceStartup() + delay, engine_.frameCount() + 1, nextId_++, std::move(fn),
            std::move(owner), owned};
  items_.push_back(std::move(item));
  return items_.back().id;
}

void SimEvents::Remove(uint64_t id) {
  // The id may belong to the batch being delivered, which items_ no longer holds.
  if (delivering_) cancelledInBatch_.push_back(id);
  items_.erase(std::remove_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; }),
               items_.end());
}

void SimEvents::Deliver() {
  const double now = engine_.realtimeSinceStartup();
  const int64_t frame = engine_.frameCount();
  std::vector<Item> due;
  auto keep = std::stable_partition(items_.begin(), items_.end(),
                                    [&](const Item& i) { return !(i.due <= now && i.notBeforeFrame <= frame); });
  due.assign(std::make_move_iterator(keep), std::make_move_iterator(items_.end()));
  items_.erase(keep, items_.end());
  std::stable_sort(due.begin(), due.end(),
                   [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
  delivering_ = true;
  cancelledInBatch_.clear();
  for (Item& i : due) {
    // Tested just before each call, since an earlier handler in the batch may have released the
    // owner.
    if (i.owned && i.owner.expired()) continue;
    if (std::find(cancelledInBatch_.begin(), cancelledInBatch_.end(), i.id) != cancelledInBatch_.end()) continue;
    try {
      i.fn();
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("sim: a delivered event threw: ") + ex.what());
    } catch (...) {
      Debug::LogError("sim: a delivered event threw");
    }
  }
  delivering_ = false;
  cancelledInBatch_.clear();
}

}  // namespace vb
