/*
 * Runs a world of game objects one frame at a time: Step moves the time on, then calls input,
 * starts, triggers, updates, delayed calls, routines, late updates, tweens, destroys, scene
 * changes and rendering in that order. The engine owns the objects through shared pointers, and
 * callers get plain ones. Destroy and LoadScene only record a request, which is carried out near
 * the end of the frame, so objects stay valid while callbacks run. Callbacks may change the
 * engine's lists, so most loops over them walk a snapshot or an index range fixed beforehand.
 */
#include "platform/engine/engine.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/trace.h"
#include "platform/storage/player_prefs.h"

namespace vb {
namespace {
// The engine that ran last: construction, Step, pause changes, Shutdown and destruction each set
// it, so callbacks reach their own engine even when several exist.
Engine* g_current = nullptr;

// Walks a copy of the component list, so a callback may add or remove components. One added
// meanwhile is not visited, and one destroyed meanwhile is skipped.
template <class F>
void ForEachBehaviour(GameObject* go, F&& f) {
  if (go->behaviourCount() == 0) return;
  auto comps = go->components();
  for (auto& c : comps)
    if (auto* b = dynamic_cast<MonoBehaviour*>(c.get()); b && !c->destroyed()) f(b);
}

// Lists a parent before its children and includes inactive objects.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* ch : go->transform()->children()) CollectSubtree(ch->gameObject(), out);
}
}  // namespace

Engine* Engine::Current() { return g_current; }

// Remembers the engine that was current, so that a nested engine can give the place back when it
// is destroyed.
Engine::Engine(Clock* clock) : clock_(clock), previous_(g_current) {
  static uint64_t serials = 0;
  // Tells engines apart even when a new one is placed at the address of a destroyed one.
  serial_ = ++serials;
  g_current = this;
  startReal_ = lastReal_ = clock_->Now();
  startWall_ = clock_->WallSeconds();
}

// Routines stop before the objects they work on go away, and services are cleared last so that
// OnDestroy can still reach them.
Engine::~Engine() {
  g_current = this;
  for (auto& r : routines_) r->Stop();
  routines_.clear();
  for (GameObject* root : RootObjects()) DestroyNow(root);
  objects_.clear();
  behaviours_.clear();
  services_.clear();
  g_current = previous_;
}

// With first, the system goes ahead of those already registered; since RunSystems filters by
// phase, this matters only among systems of its own phase. The returned id is what RemoveSystem
// takes.
int Engine::AddSystem(FramePhase phase, std::function<void()> fn, bool first) {
  System s{nextSystemId_, phase, std::move(fn)};
  if (first)
    systems_.insert(systems_.begin(), std::move(s));
  else
    systems_.push_back(std::move(s));
  return nextSystemId_++;
}

void Engine::RemoveSystem(int id) {
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; }),
                 systems_.end());
}

void Engine::RunSystems(FramePhase phase) {
  // Systems may add or remove systems as they run; such a change takes effect from the next call
  // of RunSystems.
  auto snapshot = systems_;
  for (auto& s : snapshot)
    if (s.phase == phase) s.fn();
}

void Engine::Run(int frames) {
  // A negative count runs until quit is requested. The request is looked at between frames, so the
  // frame that makes it is completed.
  for (int i = 0; (frames < 0 || i < frames) && !quitRequested_; ++i) Step();
}

// Bounds a frame's time: with maximumDeltaTime at 0.1, a stall of 2 s counts as 0.1 s, and a
// negative difference counts as 0.
float Engine::CappedStep(double raw) const {
  return static_cast<float>(std::clamp(raw, 0.0, static_cast<double>(maximumDeltaTime)));
}

// Foretells unscaledTime_ after the next Step, with the same cap. A ManualClock has not advanced
// yet, so its step is added here; with another clock the result is the value as if Step ran now.
double Engine::UpcomingUnscaledTime() {
  double now = clock_->Now();
  if (auto* manual = dynamic_cast<ManualClock*>(clock_)) now += manual->Step();
  return unscaledTime_ + CappedStep(now - lastReal_);
}

void Engine::Step() {
  g_current = this;
  if (auto* manual = dynamic_cast<ManualClock*>(clock_)) manual->Advance(manual->Step());
  double now = clock_->Now();
  double raw = now - lastReal_;
  // Takes the uncapped time, so what the cap cuts off is dropped and not made up in later frames.
  lastReal_ = now;
  ++frameCount_;
  unscaledDeltaTime_ = CappedStep(raw);
  // timeScale_ acts on game time alone; at 0, time_ stands still while unscaledTime_ goes on.
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;

  input_.BeginFrame();
  RunSystems(FramePhase::Input);
  RunStarts();
  RunTriggers();
  {
    // The snapshot shares ownership, so each behaviour outlives the loop. One created during it
    // has not started and waits for RunStarts in the next frame.
    auto snapshot = behaviours_;
    for (auto& b : snapshot)
      if (b->started_ && !b->destroyed() && b->isActiveAndEnabled()) b->Update();
  }
  RunDelayedCalls();
  RunRoutines();
  {
    auto snapshot = behaviours_;
    for (auto& b : snapshot)
      if (b->started_ && !b->destroyed() && b->isActiveAndEnabled()) b->LateUpdate();
  }
  RunSystems(FramePhase::Tweens);
  // Destroys and scene changes wait until all update callbacks are over and come before rendering,
  // which therefore sees the new scene.
  ProcessDestroys();
  AdvanceAsyncLoads();
  ApplyPendingSceneLoad();
  RunSystems(FramePhase::Render);
}

// --- lifecycle ---------------------------------------------------------------

GameObject* Engine::NewGameObject(const std::string& name) {
  std::shared_ptr<GameObject> go(new GameObject());
  go->set_name(name);
  go->scene_ = buildingScene_ >= 0 ? buildingScene_ : activeScene_;
  objects_.push_back(go);
  go->transform_ = go->AddComponent<Transform>();
  // The returned pointer doesn't own the object; objects_ keeps it until DestroyNow.
  return go.get();
}

void Engine::OnComponentAttached(GameObject* go, Component* c) {
  // Held weakly, so a destroyed collider needs no sign-off; RunTriggers drops it from the list.
  if (dynamic_cast<Collider*>(c)) colliders_.push_back(c->weak_from_this());
  auto* b = dynamic_cast<MonoBehaviour*>(c);
  if (!b) return;
  ++go->behaviourCount_;
  behaviours_.push_back(std::static_pointer_cast<MonoBehaviour>(b->shared_from_this()));
  pendingStart_.push_back(behaviours_.back());
  if (buildingScene_ >= 0) return;  // the whole scene wakes once it is assembled
  // On an inactive object Awake is put off until AwakeAndEnable runs at its first activation.
  if (go->activeInHierarchy()) {
    // Set before the call, so an Awake that switches its own object off and on doesn't run a
    // second time.
    b->awoken_ = true;
    b->Awake();
    // Awake may have disabled the behaviour or switched the object off, so the state is tested
    // afresh.
    if (b->enabled() && !b->destroyed() && go->activeInHierarchy()) b->OnEnable();
  }
}

void Engine::AwakeAndEnable(GameObject* go) {
  ForEachBehaviour(go, [&](MonoBehaviour* b) {
    // Tested for each behaviour, because the Awake of an earlier one may have switched the object
    // off.
    if (!go->activeInHierarchy()) return;
    if (!b->awoken_) {
      b->awoken_ = true;
      b->Awake();
    }
    if (b->enabled() && go->activeInHierarchy()) b->OnEnable();
  });
}

// wasActive is the state in the hierarchy before the switch. Turning on a child under an inactive
// parent changes nothing there, so no callback is sent.
void Engine::OnActiveChanged(GameObject* go, bool wasActive) {
  bool now = go->activeInHierarchy();
  if (now == wasActive || go->destroyed() || buildingScene_ >= 0) return;
  // Only the part of the subtree whose own switches are on changes state.
  std::vector<GameObject*> affected;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    affected.push_back(g);
    for (Transform* ch : g->transform()->children())
      if (ch->gameObject()->activeSelf()) walk(ch->gameObject());
  };
  // The affected objects are gathered before any callback runs, so callbacks that move children
  // can't upset the walk.
  walk(go);
  for (GameObject* g : affected) {
    if (now) {
      AwakeAndEnable(g);
    } else {
      ForEachBehaviour(g, [&](MonoBehaviour* b) {
        if (b->awoken_ && b->enabled()) b->OnDisable();
        // Deactivating the object ends its routines, even those of disabled behaviours; merely
        // disabling a behaviour, in OnBehaviourEnabledChanged, leaves them running.
        StopRoutinesOf(b);
      });
    }
  }
}

void Engine::OnBehaviourEnabledChanged(MonoBehaviour* b, bool on) {
  if (!b->gameObject() || !b->gameObject()->activeInHierarchy() || b->destroyed()) return;
  // Before Awake nothing is sent; AwakeAndEnable later goes by the enabled state it finds.
  if (!b->awoken_) return;
  if (on)
    b->OnEnable();
  else
    b->OnDisable();
}

// The list is taken out first, so behaviours created by a Start wait for the next frame. Those not
// ready go back in front: with A and B pending, B inactive and A's Start creating C, the list
// becomes B, C.
void Engine::RunStarts() {
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  std::vector<std::weak_ptr<MonoBehaviour>> later;
  for (auto& w : pending) {
    auto b = w.lock();
    if (!b || b->destroyed() || b->started_) continue;
    if (!b->awoken_ || !b->isActiveAndEnabled()) {
      later.push_back(w);
      continue;
    }
    b->started_ = true;
    b->Start();
  }
  pendingStart_.insert(pendingStart_.begin(), later.begin(), later.end());
}

// --- destroy -----------------------------------------------------------------

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  // The delay counts in game time, so it stretches with timeScale_ and doesn't run out while that
  // is 0.
  if (delay > 0) {
    timedDestroys_.push_back({obj->weak_from_this(), time_ + delay});
    return;
  }
  if (dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject.");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    std::vector<GameObject*> sub;
    CollectSubtree(go, sub);
    // The whole subtree is marked, but only its top is queued, since DestroyNow takes the children
    // along.
    for (GameObject* g : sub) g->destroyPending_ = true;
  }
  obj->destroyPending_ = true;
  destroyQueue_.push_back(obj->weak_from_this());
}

// Moves due timed destroys into the queue, then empties the queue. The 1e-9 keeps rounding in the
// summed time from delaying a destroy by a frame, and the erase below uses the same test so that
// exactly the due entries leave the list.
void Engine::ProcessDestroys() {
  for (auto& t : timedDestroys_)
    if (time_ + 1e-9 >= t.due)
      if (auto o = t.obj.lock()) Destroy(o.get(), 0);
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [&](const TimedDestroy& t) { return t.obj.expired() || time_ + 1e-9 >= t.due; }),
                       timedDestroys_.end());
  // OnDestroy may destroy more; those go in this same pass.
  for (size_t guard = 0; !destroyQueue_.empty() && guard < 100; ++guard) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& w : queue) {
      auto o = w.lock();
      // An object queued twice, or already gone with its parent, is passed over here.
      if (!o || o->destroyed_) continue;
      if (auto* go = dynamic_cast<GameObject*>(o.get()))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o.get()))
        DestroyComponentNow(c);
    }
  }
}

// Works in passes over the subtree: every OnDisable comes before the first OnDestroy, so an
// OnDestroy in the parent still finds its children undestroyed.
void Engine::DestroyNow(GameObject* go) {
  if (go->destroyed_) return;
  auto keep = go->shared_from_this();
  std::vector<GameObject*> sub;
  CollectSubtree(go, sub);
  for (GameObject* g : sub) {
    if (!g->activeInHierarchy()) continue;
    ForEachBehaviour(g, [&](MonoBehaviour* b) {
      if (b->awoken_ && b->enabled()) b->OnDisable();
    });
  }
  for (GameObject* g : sub) {
    ForEachBehaviour(g, [&](MonoBehaviour* b) {
      StopRoutinesOf(b);
      // A behaviour that never awoke gets no OnDestroy.
      if (b->awoken_) b->OnDestroy();
    });
  }
  for (GameObject* g : sub) {
    // Flags are set after the callbacks, because ForEachBehaviour skips destroyed components and
    // would leave them uncalled.
    g->destroyed_ = true;
    for (auto& c : g->components_) c->destroyed_ = true;
  }
  // Only the top needs unlinking; the links below it lie within the destroyed subtree.
  if (Transform* p = go->transform()->parent()) {
    auto& c = p->children_;
    c.erase(std::remove(c.begin(), c.end(), go->transform()), c.end());
    go->transform()->parent_ = nullptr;
  }
  // One sweep by flag removes the whole subtree from the engine's lists.
  auto dead = [](const auto& o) { return o->destroyed_; };
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead), behaviours_.end());
}

void Engine::DestroyComponentNow(Component* c) {
  // The erases below may drop the last other reference to the component, so this one holds it
  // until the end.
  auto keep = c->shared_from_this();
  GameObject* go = c->gameObject();
  if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
    if (go->activeInHierarchy() && b->awoken_ && b->enabled()) b->OnDisable();
    StopRoutinesOf(b);
    if (b->awoken_) b->OnDestroy();
  }
  c->destroyed_ = true;
  // The count must match the list, as ForEachBehaviour skips an object whose count is 0.
  if (dynamic_cast<MonoBehaviour*>(c)) --go->behaviourCount_;
  auto& comps = go->components_;
  comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [c](auto& p) { return p.get() == c; }),
                    behaviours_.end());
}

// Scene -1 exempts an object from ActivateScene, which tests roots alone; hence the whole tree is
// marked from its root, even when a child is passed.
void Engine::DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  go->transform()->root()->gameObject()->scene_ = -1;
  std::vector<GameObject*> sub;
  CollectSubtree(go->transform()->root()->gameObject(), sub);
  for (GameObject* g : sub) g->scene_ = -1;
}

// --- triggers ----------------------------------------------------------------

void Engine::RunTriggers() {
  std::vector<Collider*> cols;
  // Clearing out dead entries first lets the loop below use the locked pointers without a null
  // test.
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                  [](const std::weak_ptr<Object>& w) {
                                    auto o = w.lock();
                                    return !o || o->destroyed();
                                  }),
                   colliders_.end());
  for (auto& w : colliders_) {
    auto* c = static_cast<Collider*>(static_cast<Component*>(w.lock().get()));
    if (c->enabled && c->gameObject()->activeInHierarchy()) cols.push_back(c);
  }
  std::vector<std::pair<Collider*, Collider*>> now;
  for (size_t i = 0; i < cols.size(); ++i) {
    // Starting at i + 1 gives each pair once, in the order of colliders_. That order is kept
    // between frames, so old and new pairs can be compared as ordered pairs.
    for (size_t j = i + 1; j < cols.size(); ++j) {
      Collider *a = cols[i], *b = cols[j];
      if (!a->isTrigger && !b->isTrigger) continue;
      if (a->gameObject() == b->gameObject()) continue;
      Vector3 amin, amax, bmin, bmax;
      a->Bounds(amin, amax);
      b->Bounds(bmin, bmax);
      // Touching counts as overlap: boxes spanning 0 to 1 and 1 to 2 on an axis meet there.
      bool overlap = amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
                     amin.z <= bmax.z && amax.z >= bmin.z;
      if (overlap) now.emplace_back(a, b);
    }
  }
  auto send = [](Collider* self, Collider* other, bool enter) {
    ForEachBehaviour(self->gameObject(), [&](MonoBehaviour* b) {
      // Being awake is enough; a disabled behaviour is told as well.
      if (!b->awoken_) return;
      if (enter)
        b->OnTriggerEnter(other);
      else
        b->OnTriggerExit(other);
    });
  };
  // Compares through weak pointers, so a new collider at the address of a freed one isn't taken
  // for it.
  auto had = [&](Collider* a, Collider* b) {
    for (auto& p : triggerPairs_) {
      auto pa = p.first.lock(), pb = p.second.lock();
      if (pa.get() == a && pb.get() == b) return true;
    }
    return false;
  };
  std::vector<std::pair<std::weak_ptr<Object>, std::weak_ptr<Object>>> next;
  for (auto& [a, b] : now) {
    next.emplace_back(a->weak_from_this(), b->weak_from_this());
    if (!had(a, b)) {
      send(a, b, true);
      send(b, a, true);
    }
  }
  for (auto& p : triggerPairs_) {
    auto pa = p.first.lock(), pb = p.second.lock();
    if (!pa || !pb || pa->destroyed() || pb->destroyed()) continue;
    auto* a = static_cast<Collider*>(static_cast<Component*>(pa.get()));
    auto* b = static_cast<Collider*>(static_cast<Component*>(pb.get()));
    bool still = std::any_of(now.begin(), now.end(), [&](auto& q) { return q.first == a && q.second == b; });
    // An exit is sent when the boxes part or a collider is disabled. If an object was deactivated
    // or destroyed, the pair is dropped without one.
    if (!still && a->gameObject()->activeInHierarchy() && b->gameObject()->activeInHierarchy()) {
      send(a, b, false);
      send(b, a, false);
    }
  }
  // Replaced only after all messages are sent, so the tests above compare with the previous frame
  // throughout.
  triggerPairs_ = std::move(next);
}

// --- delayed calls and routines ----------------------------------------------

void Engine::RunDelayedCalls() {
  // The count is fixed here, so calls added during the pass wait for a later frame. Entries are
  // erased only after the loop, which keeps the indexes valid.
  size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    // Calls may add calls; index, don't hold references across them.
    for (int guard = 0; guard < 10000; ++guard) {
      DelayedCall& c = delayed_[i];
      if (c.cancelled) break;
      // The token is tested first because owner is a plain pointer that may be used only while it
      // is alive.
      if (c.alive.expired() || c.owner->destroyed()) {
        c.cancelled = true;
        break;
      }
      if (frameCount_ < c.notBeforeFrame || time_ + 1e-6 < c.due) break;
      // Copied, because the call may add to delayed_ and so move the entry being run.
      auto fn = c.fn;
      if (c.repeat > 0) {
        // Counted from the due time and not from now, so late frames don't shift the rhythm. The
        // entry is updated before the call, which may then cancel itself.
        c.due += c.repeat;
      } else {
        c.cancelled = true;
      }
      fn();
      if (delayed_[i].repeat <= 0) break;
    }
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& c) { return c.cancelled; }),
                 delayed_.end());
}

// A null name stands for all the owner's calls. They are only marked, so this may be used from
// inside a running delayed call.
void Engine::CancelDelayedCalls(MonoBehaviour* owner, const std::string* name) {
  for (auto& c : delayed_)
    if (c.owner == owner && (!name || c.name == *name)) c.cancelled = true;
}

bool Engine::HasDelayedCall(const MonoBehaviour* owner, const std::string* name) const {
  for (auto& c : delayed_)
    if (!c.cancelled && c.owner == owner && (!name || c.name == *name)) return true;
  return false;
}

std::shared_ptr<RoutineState> Engine::StartRoutine(MonoBehaviour* owner, Routine routine) {
  // From here the coroutine handle belongs to this function, so a refusal must destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return nullptr;
  if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy() || owner->destroyed()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                      (owner->gameObject() ? owner->gameObject()->name() : std::string()) + "' is inactive!");
    h.destroy();
    return nullptr;
  }
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  h.promise().state = s.get();
  s->owner = owner;
  s->gameCursor = time_;
  s->realCursor = realtimeSinceStartup();
  routines_.push_back(s);
  // Runs the routine's first part at once, before the caller gets the state back.
  s->Resume();
  return s;
}

void Engine::StopRoutinesOf(MonoBehaviour* b) { b->StopAllCoroutines(); }

void Engine::RunRoutines() {
  // A routine started during the pass has already run its first part and takes its next step in
  // the next frame.
  auto snapshot = routines_;
  for (auto& r : snapshot) {
    if (r->done || r->stopped) continue;
    r->Step();
  }
  auto ended = [](const std::shared_ptr<RoutineState>& r) { return r->done || r->stopped; };
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), ended), routines_.end());
  // The owners' lists hold the ended routines as well and are cleared by the same test.
  for (auto& b : behaviours_) b->routines_.erase(std::remove_if(b->routines_.begin(), b->routines_.end(), ended),
                                                 b->routines_.end());
}

// --- pause and quit ----------------------------------------------------------

void Engine::SetPaused(bool inBackground) {
  inBackground_ = inBackground;
  UpdatePaused();
}

// Covers are counted: after two covers and one uncover the app is still paused.
void Engine::CoverApp() {
  ++covers_;
  UpdatePaused();
}

void Engine::UncoverApp() {
  // An uncover without a cover is ignored, so the count can't fall below 0 and swallow a later
  // cover.
  if (covers_ > 0) --covers_;
  UpdatePaused();
}

// Callbacks are sent only when the combined state changes, and they also reach awoken behaviours
// that are disabled or inactive. Saving comes after them, so preferences they write on pause are
// kept.
void Engine::UpdatePaused() {
  g_current = this;
  const bool paused = inBackground_ || covers_ > 0;
  if (paused_ == paused) return;
  paused_ = paused;
  if (Trace::enabled())
    TracePiece("app").Event(paused ? "Paused" : "Resumed", {{"background", inBackground_}, {"covers", covers_}});
  auto snapshot = behaviours_;
  for (auto& b : snapshot)
    if (b->awoken_ && !b->destroyed()) b->OnApplicationPause(paused);
  // Phones kill paused apps without warning.
  if (paused) PlayerPrefs::Save();
}

// Acts on the first call only, and saves after the quit callbacks so that what they store is
// included.
void Engine::Shutdown() {
  g_current = this;
  if (shutDown_) return;
  shutDown_ = true;
  auto snapshot = behaviours_;
  for (auto& b : snapshot)
    if (b->awoken_ && !b->destroyed()) b->OnApplicationQuit();
  PlayerPrefs::Save();
}

// --- scenes ------------------------------------------------------------------

void Engine::AddScene(int buildIndex, const std::string& name, SceneBuilder build) {
  scenes_.push_back({buildIndex, name, std::move(build)});
}

// Points into scenes_, so the result is good only until another scene is added.
const Engine::SceneEntry* Engine::FindScene(int index) const {
  for (auto& s : scenes_)
    if (s.index == index) return &s;
  return nullptr;
}

int Engine::SceneIndexOf(const std::string& name) const {
  for (auto& s : scenes_)
    if (s.name == name) return s.index;
  return -1;
}

std::string Engine::activeSceneName() const {
  const SceneEntry* s = FindScene(activeScene_);
  return s ? s->name : std::string();
}

// Only notes the request; the switch comes at the end of the frame, and a later request in the
// same frame replaces it.
bool Engine::LoadScene(int buildIndex) {
  if (!FindScene(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list.");
    return false;
  }
  pendingScene_ = buildIndex;
  return true;
}

bool Engine::LoadScene(const std::string& name) {
  int i = SceneIndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: not in the build list.");
    return false;
  }
  return LoadScene(i);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!FindScene(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list.");
    // Marked done, so that code waiting for the operation doesn't wait forever.
    op->isDone = true;
    return op;
  }
  asyncLoads_.push_back({buildIndex, op});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  // An unknown name becomes index -1, for which the other overload logs the error and returns a
  // finished operation.
  return LoadSceneAsync(SceneIndexOf(name));
}

// Starting from 0, progress goes to 0.3, 0.6 and 0.9 in three frames. It then stays at 0.9 until
// allowSceneActivation is on.
void Engine::AdvanceAsyncLoads() {
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
    AsyncOperation& op = *it->op;
    // Loading finishes its first 90% on its own; the rest is activation.
    op.progress = std::min(0.9f, op.progress + 0.3f);
    if (op.progress >= 0.9f && op.allowSceneActivation) {
      pendingScene_ = it->index;
      // Applied at once, so isDone turns true only after the scene is built and awake.
      ApplyPendingSceneLoad();
      op.progress = 1;
      op.isDone = true;
      it = asyncLoads_.erase(it);
    } else {
      ++it;
    }
  }
}

void Engine::ApplyPendingSceneLoad() {
  if (pendingScene_ < 0) return;
  int index = pendingScene_;
  // Cleared beforehand, so a LoadScene called while the new scene wakes is kept as a fresh
  // request.
  pendingScene_ = -1;
  ActivateScene(index);
}

void Engine::ActivateScene(int index) {
  const SceneEntry* entry = FindScene(index);
  if (!entry) return;
  for (GameObject* root : RootObjects())
    if (root->scene_ != -1) Destroy(root, 0);
  // The old scene goes completely before the new one is built, so its OnDestroy calls come before
  // any new Awake.
  ProcessDestroys();
  activeScene_ = index;
  // New objects are appended to objects_, so those from this index on are the ones the builder
  // made.
  size_t first = objects_.size();
  // While this is set, attaching components and switching objects on or off sends no callbacks.
  buildingScene_ = index;
  entry->build(*this);
  buildingScene_ = -1;
  // Everything in the scene exists and is set up before anything wakes.
  std::vector<std::weak_ptr<Object>> made;
  // The list is fixed before waking; objects created by an Awake are not in it, since they wake as
  // their components are attached.
  for (size_t i = first; i < objects_.size(); ++i) made.push_back(objects_[i]);
  for (auto& w : made)
    if (auto o = w.lock(); o && !o->destroyed())
      AwakeAndEnable(static_cast<GameObject*>(o.get()));
}

// --- finding -----------------------------------------------------------------

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->transform()->parent()) out.push_back(o.get());
  return out;
}

// With several matches, the one created first is returned.
GameObject* Engine::FindByName(const std::string& name, bool includeInactive) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name() == name && (includeInactive || o->activeInHierarchy())) return o.get();
  return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// Empty parts are skipped, so "/SimDialogs//review" is looked up as "SimDialogs", then "review".
// The first root with a matching name is taken; if its children don't match, another root of that
// name isn't tried.
GameObject* Engine::FindByPath(const std::string& path) const {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  if (parts.empty()) return nullptr;
  GameObject* cur = nullptr;
  for (GameObject* r : RootObjects())
    if (r->name() == parts[0]) {
      cur = r;
      break;
    }
  for (size_t k = 1; cur && k < parts.size(); ++k) {
    Transform* t = cur->transform()->Find(parts[k]);
    cur = t ? t->gameObject() : nullptr;
  }
  return cur;
}

// --- application -------------------------------------------------------------

std::vector<std::string>& Application::openedURLs() {
  static std::vector<std::string> urls;
  return urls;
}

namespace {
Application::URLOpener& Opener() {
  static Application::URLOpener opener;
  return opener;
}
}  // namespace

// Returns the opener that was set, so a temporary one can put it back.
Application::URLOpener Application::SetURLOpener(URLOpener opener) {
  URLOpener was = std::move(Opener());
  Opener() = std::move(opener);
  return was;
}

// The address is recorded and logged even when no opener is set.
void Application::OpenURL(const std::string& url) {
  openedURLs().push_back(url);
  Debug::Log("Open URL: " + url);
  if (Opener()) Opener()(url);
}

}  // namespace vb
