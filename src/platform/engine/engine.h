// engine.h: the engine the game's components run on.
//
// A small engine with the semantics the game was designed against: game
// objects with components and lifecycle calls (object.h), routines that
// wait and resume (routine.h), delayed calls by name, a time scale, scenes
// by build index, input (input.h), trigger volumes (collider.h), and the
// stored settings, log, events and random numbers of the other headers.
//
//   vb::ManualClock clock(1.0 / 60);          // tests and --headless
//   vb::Engine engine(&clock);
//   engine.AddScene(0, "Boot", [](vb::Engine&) { ...make objects... });
//   vb::SceneManager::LoadScene(0);
//   engine.Run(120);                          // 120 frames, 2 s of game time
//
// One frame, always in this order:
//   1. input            queued platform events become this frame's state, then the
//                       input-phase systems in registration order: first the
//                       simulated platform's deliveries (sim_events.h: SDK events,
//                       dialog answers, all due by real time), then the UI's event
//                       system (ui/event_system.h: layout, then pointer, key and
//                       text events to UI controls), registered when the first
//                       canvas wakes
//   2. first-frame      Start of behaviours that have not started yet
//   3. triggers         enter and leave calls of trigger volumes
//   4. every-frame      Update
//   5. routines         delayed calls that fell due, then routines whose wait is over
//   6. after-frame      LateUpdate
//   7. tweens           systems registered for the tween phase
//   8. end of frame     deferred destroys, then a requested scene change
//   9. render           systems registered for the render phase (meshing, drawing)
//
// Time: deltaTime is the unscaled step (capped at maximumDeltaTime) times
// the time scale read at the start of the frame, so a change of time scale
// takes effect from the next frame. The clock is injected; game code never
// reads the OS clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/screen_area.h"

namespace vb {

enum class FramePhase { Input, Tweens, Render };

class Engine {
 public:
  // An auto-stepping ManualClock is advanced by its step before each frame.
  explicit Engine(Clock* clock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  // Distinct for every engine made in this process.
  uint64_t serial() const { return serial_; }

  // One frame; see the order above.
  void Step();
  // Frames until `frames` have run or the app quits; frames < 0 = until quit.
  void Run(int frames);
  bool quitRequested() const { return quitRequested_; }

  // The app's lifecycle, as a phone's. The app is paused while it is in the
  // background or while a screen of the platform's own covers it (a
  // full-screen ad, a system dialog, the browser it opened); behaviours hear
  // OnApplicationPause at each change between paused and running, so a
  // return from the background under an ad still on screen raises nothing.
  // Frames are the caller's business: a phone runs none in the background
  // (the desktop blocks while minimised, a script's `background` skips
  // them), while a covered app keeps running them, since the cover is drawn
  // by the app's own overlay here.
  void SetPaused(bool inBackground);
  // Counted: each Cover is undone by one Uncover.
  void CoverApp();
  void UncoverApp();
  bool paused() const { return paused_; }
  bool inBackground() const { return inBackground_; }
  int covers() const { return covers_; }
  // The screen's sleep setting (Screen::sleepTimeout); the desktop keeps its
  // screen saver off while it is SleepTimeout::NeverSleep.
  int sleepTimeout = -2;
  void RequestQuit() { quitRequested_ = true; }
  // Sends OnApplicationQuit and saves the stored settings; once.
  void Shutdown();
  // Called for the phase, in registration order (`first`: before those
  // already there); gives an id for removal.
  int AddSystem(FramePhase phase, std::function<void()> fn, bool first = false);
  void RemoveSystem(int id);

  // Time.
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() { return clock_->Now() - startReal_; }
  // The unscaled time the next Step reaches if it begins now: the clock's
  // step, capped at maximumDeltaTime as Step caps it. Scripts time input by it.
  double UpcomingUnscaledTime();
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void set_timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int64_t frameCount() const { return frameCount_; }
  float maximumDeltaTime = 0.2f;
  Clock* clock() const { return clock_; }
  int64_t WallSeconds() { return clock_->WallSeconds(); }
  // Local wall-clock time in seconds since the epoch, to the clock's
  // precision: the wall time read once at start plus the monotonic time
  // since, so it never goes back within a run (the ad clocks compare it).
  double WallNow() { return static_cast<double>(startWall_) + (clock_->Now() - startReal_); }

  // Scenes.
  using SceneBuilder = std::function<void(Engine&)>;
  void AddScene(int buildIndex, const std::string& name, SceneBuilder build);
  bool LoadScene(int buildIndex);
  bool LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  int SceneIndexOf(const std::string& name) const;
  int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
  // Runs a requested load now, between frames (start-up).
  void ApplyPendingSceneLoad();

  // Objects.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  GameObject* FindByName(const std::string& name, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag) const;
  // "/Canvas/Gameplay/build": a root by name, then children by name.
  GameObject* FindByPath(const std::string& path) const;
  std::vector<GameObject*> RootObjects() const;
  size_t objectCount() const { return objects_.size(); }

  InputState& input() { return input_; }

  // One T per engine for the kinds above the engine (the UI's event system):
  // made on first use with T(Engine&), destroyed with the engine after its objects.
  template <class T>
  T& Service() {
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>(*this);
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  std::string dataDir;
  int screenWidth = 1280;
  int screenHeight = 720;
  // The safe area and what ad views cover (screen_area.h); the desktop's safe area is the whole window.
  ScreenArea screenArea;

  // Internal: used by objects, behaviours and routines.
  GameObject* NewGameObject(const std::string& name);
  void Destroy(Object* obj, float delay);
  void DontDestroyOnLoad(Object* obj);
  void OnComponentAttached(GameObject* go, Component* c);
  void OnActiveChanged(GameObject* go, bool wasActive);
  void OnBehaviourEnabledChanged(MonoBehaviour* b, bool on);
  void StopRoutinesOf(MonoBehaviour* b);
  std::shared_ptr<RoutineState> StartRoutine(MonoBehaviour* owner, Routine routine);
  struct DelayedCall {
    MonoBehaviour* owner;
    std::weak_ptr<Object> alive;
    std::string name;
    double due;
    int64_t notBeforeFrame;
    float repeat;  // <= 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  void AddDelayedCall(DelayedCall call) { delayed_.push_back(std::move(call)); }
  void CancelDelayedCalls(MonoBehaviour* owner, const std::string* name);
  bool HasDelayedCall(const MonoBehaviour* owner, const std::string* name) const;

 private:
  struct SceneEntry {
    int index;
    std::string name;
    SceneBuilder build;
  };
  struct System {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  struct PendingAsync {
    int index;
    std::shared_ptr<AsyncOperation> op;
  };

  void UpdatePaused();
  void RunSystems(FramePhase phase);
  float CappedStep(double raw) const;
  void AwakeAndEnable(GameObject* go);
  void RunStarts();
  void RunTriggers();
  void RunDelayedCalls();
  void RunRoutines();
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ActivateScene(int index);
  void AdvanceAsyncLoads();
  const SceneEntry* FindScene(int index) const;

  Clock* clock_;
  Engine* previous_;
  uint64_t serial_;
  double startReal_ = 0;
  int64_t startWall_ = 0;
  double lastReal_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  int64_t frameCount_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool paused_ = false;
  bool inBackground_ = false;
  int covers_ = 0;

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<std::shared_ptr<MonoBehaviour>> behaviours_;
  std::vector<std::weak_ptr<MonoBehaviour>> pendingStart_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<DelayedCall> delayed_;
  std::vector<std::weak_ptr<Object>> destroyQueue_;
  struct TimedDestroy {
    std::weak_ptr<Object> obj;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<std::pair<std::weak_ptr<Object>, std::weak_ptr<Object>>> triggerPairs_;
  // Every collider attached and not yet destroyed, so triggers need not scan all objects.
  std::vector<std::weak_ptr<Object>> colliders_;

  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int buildingScene_ = -1;
  int pendingScene_ = -1;
  std::vector<PendingAsync> asyncLoads_;
  std::vector<System> systems_;
  int nextSystemId_ = 1;
  InputState input_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

// Static facades over the current engine, as game code reads them.
class Time {
 public:
  static float deltaTime() { return Engine::Current()->deltaTime(); }
  static float unscaledDeltaTime() { return Engine::Current()->unscaledDeltaTime(); }
  static float time() { return static_cast<float>(Engine::Current()->time()); }
  static double timeAsDouble() { return Engine::Current()->time(); }
  static float unscaledTime() { return static_cast<float>(Engine::Current()->unscaledTime()); }
  static float realtimeSinceStartup() { return static_cast<float>(Engine::Current()->realtimeSinceStartup()); }
  static float timeScale() { return Engine::Current()->timeScale(); }
  static void set_timeScale(float s) { Engine::Current()->set_timeScale(s); }
  static int64_t frameCount() { return Engine::Current()->frameCount(); }
};

class SceneManager {
 public:
  static bool LoadScene(int buildIndex) { return Engine::Current()->LoadScene(buildIndex); }
  static bool LoadScene(const std::string& name) { return Engine::Current()->LoadScene(name); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int i) { return Engine::Current()->LoadSceneAsync(i); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& n) {
    return Engine::Current()->LoadSceneAsync(n);
  }
  static int GetActiveSceneIndex() { return Engine::Current()->activeSceneIndex(); }
  static std::string GetActiveSceneName() { return Engine::Current()->activeSceneName(); }
};

class Application {
 public:
  static void Quit() { Engine::Current()->RequestQuit(); }
  static const std::string& persistentDataPath() { return Engine::Current()->dataDir; }
  // Hands the address to the system browser: logged as "Open URL: ADDRESS",
  // then given to the installed opener (the desktop's, or the simulated
  // browser); without one only the log line is written.
  static void OpenURL(const std::string& url);
  static std::vector<std::string>& openedURLs();
  using URLOpener = std::function<void(const std::string&)>;
  // Gives the opener that was installed; an empty one removes it.
  static URLOpener SetURLOpener(URLOpener opener);
};

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width() { return Engine::Current()->screenWidth; }
  static int height() { return Engine::Current()->screenHeight; }
  static int sleepTimeout() { return Engine::Current()->sleepTimeout; }
  static void set_sleepTimeout(int t) { Engine::Current()->sleepTimeout = t; }
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current()->FindObjectsOfType<T>(includeInactive);
}

}  // namespace vb
