#pragma once
// The engine: the scene tree, the frame loop and the services components use.
//
// One frame (Step), in order:
//   input -> UI pointer events -> queued main-thread work (host messages) ->
//   physics step and trigger contacts -> before-first-tick (BeforeFirstTick drain)
//   -> frame ticks (Tick) -> routines (waits of seconds, next frame) ->
//   tweens -> render -> end-of-frame routines (captures) -> timed destroys
//   that are due -> deferred destruction -> a requested scene load.
// The before-first-tick drain also runs before each of the first four phases, so a
// component activated late in a frame (or by a pointer event or a host
// message) gets its BeforeFirstTick before any input, pointer event, host message or
// trigger contact can reach it.
// Each phase walks a snapshot of the components registered when it began.
// Systems (input, UI, physics, tweens, render, audio) plug into their phase.
//
// Everything here runs on the main thread except MainThreadQueue::Post.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/Random.h"

namespace engine {

enum class Phase { Input, UiEvents, Physics, Tweens, Render, EndOfFrame };

/// A service that runs in one or more phases of every frame.
class System {
 public:
  virtual ~System() = default;
  /// Runs the system's part of the phase.
  virtual void Run(Phase phase, Engine& engine) = 0;
  /// The engine is about to destroy this component (after OnDestroyed).
  virtual void OnComponentDestroyed(Component&) {}
};

/// Hands work from any thread to the main thread; drained once per frame.
class MainThreadQueue {
 public:
  /// Queues `work` to run on the main thread during the next frame. Safe from any thread.
  void Post(std::function<void()> work);
  /// Runs everything queued so far, in order (main thread).
  void Drain();
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> items_;
};

/// Builds a scene or a template: creates objects under `root` (a scene's
/// builder gets the engine and creates roots itself, with `root` null).
using SceneBuilder = std::function<void(Engine&)>;
using TemplateBuilder = std::function<void(SceneObject& root)>;

struct EngineConfig {
  Vec2 screenSize{1080, 1920};
  std::uint64_t seed = 0x5eed;
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- scene tree ---
  /// Creates an object as the last child of `parent` (nullptr: a root).
  /// Active by default; its components' hooks run as they are added.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Destroys an object (and its subtree) at the end of the frame, or after
  /// `delay` seconds. The timed destroy is owned by the engine.
  void Destroy(SceneObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  /// A deep copy of a live object under `parent`, keeping its world placement.
  /// References inside the copied subtree point into the copy.
  SceneObject& Copy(const SceneObject& original, SceneObject* parent);
  /// Keeps a root object alive across scene loads.
  void KeepAcrossLoads(SceneObject& object);
  /// The first active object with this name, searching every root in order.
  SceneObject* Find(std::string_view name) const;
  /// Root objects, in order.
  std::vector<SceneObject*> Roots() const;
  /// A count that moves whenever an object is added, removed, moved or turns
  /// active or inactive in the tree, or a component is added or destroyed:
  /// what a search found stays true while it stands still.
  std::uint64_t treeVersion() const { return treeVersion_; }
  /// Calls `f` on every component of type T under every active root, in root
  /// order then pre-order (active objects only, enabled or not). Until it
  /// returns, the root list and the walked child lists may not change
  /// (asserted), callbacks included.
  template <class T, class F>
  void Broadcast(F&& f) {
    ++rootWalkers_;
    std::vector<std::unique_ptr<SceneObject::WalkGuard>> guards;
    std::vector<T*> found;
    for (auto& root : roots_) {
      guards.push_back(std::make_unique<SceneObject::WalkGuard>(*root));
      for (T* t : root->GetInChildren<T>()) found.push_back(t);
    }
    for (T* t : found) f(*t);
    guards.clear();
    --rootWalkers_;
  }

  /// While a BuildScope lives, objects and components are created without
  /// running hooks; when the outermost scope ends, every pending creation
  /// hook runs (pre-order), then every activation hook. Scene and template
  /// builders run inside one, so they can set fields after Add.
  class BuildScope {
   public:
    explicit BuildScope(Engine& engine);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

  // --- templates and scenes ---
  /// Registers a template under a resource path ("Props/Lamp").
  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  /// Makes an instance of a template as the last child of `parent`; nullptr
  /// (with a log line) when no template has that path.
  SceneObject* Instantiate(std::string_view path, SceneObject* parent);
  /// Registers the scene with this index.
  void RegisterScene(int index, SceneBuilder builder);
  /// Asks for the scene with `index` to replace the current one at the end
  /// of this frame (objects kept across loads stay).
  void LoadScene(int index);
  /// Loads a scene right now (start-up and tests).
  void LoadSceneNow(int index);
  int currentScene() const { return currentScene_; }

  // --- services ---
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  /// The game's seedable random source.
  Random& random() { return random_; }
  MainThreadQueue& mainThread() { return queue_; }
  Camera& mainCamera() { return camera_; }
  const Camera& mainCamera() const { return camera_; }
  Vec2 screenSize() const { return config_.screenSize; }
  bool headless() const { return config_.headless; }
  /// Changes the logical screen size; canvases re-lay themselves out.
  void SetScreenSize(Vec2 size);

  /// Adds a system; the engine owns it.
  template <class S>
  S& AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systems_.push_back(std::move(system));
    systemsByType_[typeid(S)] = &ref;
    return ref;
  }
  template <class S, class... Args>
  S& EmplaceSystem(Args&&... args) {
    return AddSystem(std::make_unique<S>(std::forward<Args>(args)...));
  }
  /// The system of type S, or nullptr.
  template <class S>
  S* Get() const {
    auto it = systemsByType_.find(typeid(S));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // --- frame ---
  /// Runs one frame of `dt` seconds.
  void Step(float dt);
  /// Frames run so far.
  std::uint64_t frameCount() const { return time_.frameCount(); }
  /// Asks for this frame to be drawn even when headless.
  void RequestPicture() { pictureRequested_ = true; }
  /// True when this frame must be drawn (a window, a capture, a waiter).
  bool NeedsPicture() const;
  /// Asks the program to end.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- routines (used by Component) ---
  /// Starts a routine of `owner`, which must be on an object active in the
  /// tree (enabled or not); 0, with a log line, otherwise.
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopRoutines(Component& owner);
  std::size_t RoutineCount() const { return routines_.Count(); }

 private:
  friend class SceneObject;
  friend class Component;

  struct TimedDestroy {
    double when;
    std::uint64_t order;  // asked for before any later one
    Ref<SceneObject> object;
    Ref<Component> component;
  };
  // Timed destroys asked with the same delay fall due in the order asked, so
  // each delay has its queue and a frame takes only what is due off the fronts.
  struct TimedLane {
    float delay;
    std::deque<TimedDestroy> queue;
  };
  void AddTimedDestroy(float delay, Ref<SceneObject> object, Ref<Component> component);

  // Hook dispatch.
  void Reconcile(SceneObject& subtreeRoot);
  void ReconcileMany(const std::vector<SceneObject*>& roots);
  void TouchDuringBuild(SceneObject& object) { buildTouched_.emplace_back(object); }
  void DeactivateSubtree(SceneObject& root);
  // Runs the hooks that follow from `object`'s active-in-tree state, which was
  // `wasActiveInTree` before its own flag or its parent changed.
  void ApplyActivation(SceneObject& object, bool wasActiveInTree);
  void DispatchActivate(Component& c);
  void DispatchDeactivate(Component& c);
  void UpdateActiveInTree(SceneObject& root);
  // Frees a component's update slot, if it has one.
  void LeaveUpdateOrder(Component& c);
  // Copies a component's ticking flag into its update slot.
  void MirrorTicking(Component& c);
  void QueueStart(Component& c);
  void RunStartDrain();
  void RunUpdates();
  void RunTimedDestroys();
  void RunDeferredDestruction();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  // A component's end: it is doomed, disabled, its routines stop, OnDestroyed.
  void EndComponent(Component& c);
  // After EndComponent: the systems forget it and its handles read as gone.
  void ForgetComponent(Component& c);
  void FinalizeObject(SceneObject& object);
  void RunSystems(Phase phase);
  std::unique_ptr<SceneObject> DetachFromParent(SceneObject& object);
  void AttachToParent(std::unique_ptr<SceneObject> object, SceneObject* parent);
  SceneObject& CopyTree(const SceneObject& original, SceneObject* parent, CopyMap& map,
                        std::vector<std::pair<const Component*, Component*>>& pairs);

  EngineConfig config_;
  Time time_;
  Input input_;
  Random random_;
  MainThreadQueue queue_;
  Camera camera_;

  std::vector<SceneObject*> roots_;  // owned, as a scene object owns its children
  // The update order. A slot is nulled when its component leaves (disabled,
  // destroyed, tickless) and the list is compacted once enough are null;
  // `ticking` mirrors the component's flag so that an idle one is skipped
  // without reaching into it.
  struct UpdateSlot {
    Component* component;
    bool ticking;
  };
  std::vector<UpdateSlot> updateOrder_;
  std::size_t freedUpdateSlots_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<Ref<SceneObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
  std::vector<TimedLane> timedLanes_;
  std::uint64_t timedDestroysAsked_ = 0;
  RoutineScheduler routines_;
  int rootWalkers_ = 0;  // engine broadcasts walking the root list now
  std::uint64_t treeVersion_ = 0;
  int buildDepth_ = 0;
  std::vector<Ref<SceneObject>> buildTouched_;  // objects whose hooks wait for the build's end
  bool inDestruction_ = false;

  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::map<int, SceneBuilder> scenes_;
  int currentScene_ = -1;
  int pendingScene_ = -1;

  std::vector<std::unique_ptr<System>> systems_;
  std::map<std::type_index, System*> systemsByType_;
  bool pictureRequested_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
