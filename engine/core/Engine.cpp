/*
 * Runs the scene tree, the component hooks and the frame loop. A change of activity first rewrites
 * the activeInTree_ flags, then dispatches hooks from a list collected beforehand, because a hook
 * may itself change the tree. While buildDepth_ is above zero, touched objects are only noted, and
 * the outermost BuildScope reconciles them when it ends. Destroy marks and queues its target, and
 * Step carries that out near the end of the frame, followed by a requested scene load. Step fixes
 * the order of all phases, with a start drain between the early ones.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

// Waits of seconds compare accumulated float steps; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-5;

// Gives Refs, not raw pointers, because the hooks run from this list may destroy components
// further down it. An inactive object ends the walk for its whole branch.
void CollectPreOrder(SceneObject& root, std::vector<Ref<Component>>& out) {
  if (!root.activeInTree()) return;
  for (auto& c : root.components()) out.emplace_back(c.get());
  for (auto& child : root.children()) CollectPreOrder(*child, out);
}

// Takes inactive objects too and puts children before parents, the order OnDeactivate needs. The
// pointers are raw, so the caller must wrap them in Refs before any hook runs.
void CollectPostOrder(SceneObject& root, std::vector<Component*>& out) {
  for (auto& child : root.children()) CollectPostOrder(*child, out);
  for (auto& c : root.components()) out.push_back(c.get());
}

}  // namespace

// ---------------------------------------------------------------- queue

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(work));
}

// The batch is swapped out under the lock and run outside it, so work may call Post without
// deadlock. What it posts waits for the next Drain.
void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(items_);
  }
  for (auto& work : batch) work();
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

// ---------------------------------------------------------------- engine

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) { camera_.screenSize = config.screenSize; }

// Systems outlive the roots because ForgetComponent still calls them for every component destroyed
// here. They are then removed newest first.
Engine::~Engine() {
  routines_.Clear();
  ++buildDepth_;  // no hooks of new objects while tearing down
  while (!roots_.empty()) DestroyNow(*roots_.back());
  while (!systems_.empty()) systems_.pop_back();
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
  SceneObject& ref = *object;
  AttachToParent(std::move(object), parent);
  // AttachToParent leaves this flag alone, so it is worked out here from the object's own flag and
  // its parent's.
  ref.activeInTree_ = ref.activeSelf_ && (parent ? parent->activeInTree_ : true);
  if (buildDepth_ > 0) TouchDuringBuild(ref);
  return ref;
}

std::unique_ptr<SceneObject> Engine::DetachFromParent(SceneObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  assert((object.parent_ ? object.parent_->walkers_ : rootWalkers_) == 0 &&
         "child list changed while an engine search walks it");
  assert(object.walkers_ == 0 && "object moved while an engine search walks it");
  const std::ptrdiff_t index = object.FindInSiblings();
  assert(index >= 0);
  // The list holds plain pointers that it owns, so ownership moves into a unique_ptr before the
  // entry is erased. Dropping the returned pointer deletes the object.
  std::unique_ptr<SceneObject> owned(list[static_cast<std::size_t>(index)]);
  list.erase(list.begin() + index);
  ++treeVersion_;
  object.parent_ = nullptr;
  return owned;
}

void Engine::AttachToParent(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  object->parent_ = parent;
  assert((parent ? parent->walkers_ : rootWalkers_) == 0 && "child list changed while an engine search walks it");
  ++treeVersion_;
  auto& list = parent ? parent->children_ : roots_;
  // The index is right when the object is added. Erasing an earlier sibling shifts the list
  // without rewriting this, hence a hint.
  object->siblingHint_ = list.size();
  list.push_back(object.get());
  // Released only after push_back has succeeded; if that throws, the unique_ptr still frees the
  // object.
  object.release();  // the list owns it now
}

std::vector<SceneObject*> Engine::Roots() const {
  std::vector<SceneObject*> out;
  for (SceneObject* r : roots_) out.push_back(r);
  return out;
}

// Searches depth first, parent before children, and gives nullptr when nothing matches. An
// inactive object hides its whole subtree, even descendants whose own flag is on.
SceneObject* Engine::Find(std::string_view name) const {
  SceneObject* found = nullptr;
  std::function<bool(SceneObject&)> visit = [&](SceneObject& o) {
    if (!o.activeInTree_) return false;
    if (o.name_ == name) {
      found = &o;
      return true;
    }
    for (auto& c : o.children_)
      if (visit(*c)) return true;
    return false;
  };
  for (auto& r : roots_)
    if (visit(*r)) break;
  return found;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  // LoadSceneNow checks the flag on roots only, so a child is made a root first; otherwise it
  // would go down with its parent.
  if (object.parent_) object.SetParent(nullptr, true);
  object.keptAcrossLoads_ = true;
}

// ---------------------------------------------------------------- hooks

void Engine::UpdateActiveInTree(SceneObject& root) {
  bool parentActive = root.parent_ ? root.parent_->activeInTree_ : true;
  // Sets flags only and runs no hooks. The parent is written before the recursion because each
  // child reads its parent's new value.
  root.activeInTree_ = root.activeSelf_ && parentActive;
  ++treeVersion_;
  for (auto& child : root.children_) UpdateActiveInTree(*child);
}

void Engine::Reconcile(SceneObject& subtreeRoot) {
  if (buildDepth_ > 0) {
    TouchDuringBuild(subtreeRoot);
    return;
  }
  ReconcileMany({&subtreeRoot});
}

void Engine::ReconcileMany(const std::vector<SceneObject*>& roots) {
  // Refs are taken before the first hook, since an OnCreate may destroy one of the roots. The raw
  // pointers are not used after the first collection.
  std::vector<Ref<SceneObject>> rootRefs(roots.begin(), roots.end());
  // Creation hooks first, for every subtree, in pre-order.
  std::vector<Ref<Component>> pending;
  for (SceneObject* r : roots) CollectPreOrder(*r, pending);
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c || c->created_ || c->doomed_ || !c->object_->activeInTree_) continue;
    // Set before the call, so a nested reconcile started from inside OnCreate does not create the
    // component twice.
    c->created_ = true;
    c->OnCreate();
  }
  // Then activation hooks, in pre-order, for what is still active.
  pending.clear();
  // Collected afresh, because creation hooks may have added components or switched objects on or
  // off.
  for (auto& r : rootRefs)
    if (r) CollectPreOrder(*r, pending);
  for (auto& ref : pending) {
    Component* c = ref.get();
    // A component may already be activated here, for example when an OnCreate enabled it through
    // SetEnabled; activating it again would give it a second update slot.
    if (!c || !c->created_ || c->doomed_ || !c->enabled_ || c->activated_ || !c->object_->activeInTree_) continue;
    DispatchActivate(*c);
  }
}

// The caller has already changed the flag or parent that turns the subtree off. The flags are
// rewritten before any hook, so every OnDeactivate sees the whole subtree as it now stands.
void Engine::DeactivateSubtree(SceneObject& root) {
  std::vector<Component*> comps;
  CollectPostOrder(root, comps);
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  UpdateActiveInTree(root);
  for (auto& ref : refs) {
    Component* c = ref.get();
    // An earlier hook may have switched this object on again; its components are then left
    // running.
    if (!c || c->object_->activeInTree_) continue;
    // Deactivation stops the routines of every component, enabled or not.
    StopRoutines(*c);
    if (c->activated_) DispatchDeactivate(*c);
  }
}

void Engine::ApplyActivation(SceneObject& object, bool wasActiveInTree) {
  // Only a change of the combined state matters. Switching on a child under an inactive parent
  // gives false before and false now, so nothing runs until the parent turns active.
  bool nowActive = object.activeSelf_ && (object.parent_ ? object.parent_->activeInTree_ : true);
  if (nowActive && !wasActiveInTree) {
    UpdateActiveInTree(object);
    Reconcile(object);
  } else if (!nowActive && wasActiveInTree) {
    DeactivateSubtree(object);
  }
}

void Engine::DispatchActivate(Component& c) {
  // Flag and slot are set before OnActivate, so a component that disables itself inside the hook
  // is deactivated properly and gives its slot back.
  c.activated_ = true;
  if (!c.tickless_) {
    c.updateSlot_ = updateOrder_.size();
    updateOrder_.push_back({&c, c.ticking_});
  }
  // Queued on each activation until BeforeFirstTick has run, because the drain drops a component
  // that is inactive when its turn comes.
  if (!c.started_) QueueStart(c);
  c.OnActivate();
}

void Engine::LeaveUpdateOrder(Component& c) {
  // Its slot, not a search: destroying a big subtree stays linear.
  if (c.updateSlot_ < updateOrder_.size() && updateOrder_[c.updateSlot_].component == &c) {
    // Nulled, not erased, so every other component's updateSlot_ stays right. A second call finds
    // the slot no longer its own and does not count it twice.
    updateOrder_[c.updateSlot_].component = nullptr;
    ++freedUpdateSlots_;
  }
}

void Engine::MirrorTicking(Component& c) {
  // The slot must be checked for ownership: a component without a slot still holds 0 or an old
  // index, which may now belong to another component.
  if (c.updateSlot_ < updateOrder_.size() && updateOrder_[c.updateSlot_].component == &c)
    updateOrder_[c.updateSlot_].ticking = c.ticking_;
}

void Engine::DispatchDeactivate(Component& c) {
  // Flag and slot go before the hook, so a component enabled again inside OnDeactivate can
  // activate cleanly and take a new slot at the end.
  c.activated_ = false;
  LeaveUpdateOrder(c);
  c.OnDeactivate();
}

void Engine::QueueStart(Component& c) {
  // Keeps one entry per component when it is disabled and enabled again before the drain.
  if (c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void Engine::RunStartDrain() {
  // Components activated by a BeforeFirstTick land in the fresh queue and are handled by the next
  // pass, so the drain ends only when a pass queues nothing.
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    for (Component* c : batch) {
      c->startQueued_ = false;
      // One that was deactivated while waiting is skipped without being marked started; its next
      // activation queues it again.
      if (c->started_ || c->doomed_ || !c->activated_) continue;
      c->started_ = true;
      c->BeforeFirstTick();
    }
  }
}

void Engine::RunUpdates() {
  // Compacting renumbers every later slot, so it waits until a quarter is
  // free: a frame that removes a few components out of thousands stays cheap.
  if (freedUpdateSlots_ * 4 > updateOrder_.size()) {
    // With 100 slots, 25 free ones give 100 > 100 and nothing happens, while 26 give 104 and
    // compact. The order of the rest is kept, and each component must then learn its new index.
    std::erase_if(updateOrder_, [](const UpdateSlot& s) { return s.component == nullptr; });
    for (std::size_t i = 0; i < updateOrder_.size(); ++i) updateOrder_[i].component->updateSlot_ = i;
    freedUpdateSlots_ = 0;
  }
  // Slots only ever get nulled or appended while the ticks run, so the
  // snapshot's index i is still slot i of the live order.
  const std::size_t n = updateOrder_.size();
  std::vector<Component*> snapshot;
  snapshot.reserve(n);
  for (const UpdateSlot& slot : updateOrder_) snapshot.push_back(slot.component);
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = snapshot[i];
    if (!c) continue;
    if (updateOrder_[i].component == c && !updateOrder_[i].ticking) continue;  // idle: not even touched
    // The snapshot can name components switched off by an earlier Tick, so the state is tested
    // again. One disabled and enabled again before its turn still ticks once here, at its old
    // place, as its new slot lies past n.
    if (!c->activated_ || !c->started_ || c->doomed_ || !c->ticking_) continue;
    c->Tick();
    // The base Tick sets tickless_, so the slot is freed after that first call, and
    // DispatchActivate gives no new one.
    if (c->tickless_) LeaveUpdateOrder(*c);
  }
}

// ---------------------------------------------------------------- build scopes

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) { ++engine_.buildDepth_; }

Engine::BuildScope::~BuildScope() {
  // The depth is already zero when the hooks run below, so objects that hooks create are
  // reconciled directly and not noted for a later scope.
  if (--engine_.buildDepth_ > 0) return;
  // Hooks run for the top-most touched objects only; their subtrees cover the rest.
  std::vector<Ref<SceneObject>> touched;
  touched.swap(engine_.buildTouched_);
  std::unordered_set<const SceneObject*> set;
  for (auto& ref : touched)
    if (ref) set.insert(ref.get());
  std::vector<SceneObject*> tops;
  std::unordered_set<const SceneObject*> seen;
  for (auto& ref : touched) {
    SceneObject* o = ref.get();
    if (!o || !seen.insert(o).second) continue;
    bool covered = false;
    // If A, its child B and an unrelated C were touched, B finds A among its ancestors and is
    // dropped, leaving A and C. Without this, subtrees would be collected twice.
    for (SceneObject* a = o->parent_; a && !covered; a = a->parent_) covered = set.count(a) > 0;
    // Inactive objects need nothing now; ApplyActivation reconciles them when they turn active.
    if (!covered && o->activeInTree_) tops.push_back(o);
  }
  if (!tops.empty()) engine_.ReconcileMany(tops);
}

// ---------------------------------------------------------------- destruction

void Engine::AddTimedDestroy(float delay, Ref<SceneObject> object, Ref<Component> component) {
  // Lanes match on the exact delay. Asked at time 10 and 10.5 with delay 2, the entries fall due
  // at 12 and 12.5, so appending keeps the lane sorted.
  auto lane =
      std::find_if(timedLanes_.begin(), timedLanes_.end(), [&](const TimedLane& l) { return l.delay == delay; });
  if (lane == timedLanes_.end()) lane = timedLanes_.insert(lane, TimedLane{delay, {}});
  // Time only grows, so the back of a lane is the latest due.
  lane->queue.push_back({time_.time() + delay, timedDestroysAsked_++, std::move(object), std::move(component)});
}

void Engine::Destroy(SceneObject& object, float delay) {
  if (delay > 0) {
    AddTimedDestroy(delay, object, {});
    return;
  }
  // Repeated requests in one frame queue the object once. Its components are not doomed yet and go
  // on ticking until the deferred pass.
  if (object.doomed_) return;
  object.doomed_ = true;
  doomedObjects_.emplace_back(object);
}

void Engine::Destroy(Component& component, float delay) {
  if (delay > 0) {
    AddTimedDestroy(delay, {}, component);
    return;
  }
  if (component.doomed_) return;
  // Unlike a doomed object's components, this one gets no further Tick from here on, though its
  // OnDeactivate waits for the deferred pass.
  component.doomed_ = true;
  ++treeVersion_;
  doomedComponents_.emplace_back(component);
}

void Engine::RunTimedDestroys() {
  // An entry due at 2.0 is taken when the clock reads 1.999995, since the margin lifts it to
  // 2.000005.
  const double now = time_.time() + kTimeEpsilon;
  std::vector<TimedDestroy> due;
  for (TimedLane& lane : timedLanes_)
    while (!lane.queue.empty() && !(lane.queue.front().when > now)) {
      due.push_back(std::move(lane.queue.front()));
      lane.queue.pop_front();
    }
  // Empty lanes are dropped, so a run of different delays does not make the search in
  // AddTimedDestroy ever longer.
  std::erase_if(timedLanes_, [](const TimedLane& l) { return l.queue.empty(); });
  // What falls due in one frame goes in the order it was asked for.
  std::sort(due.begin(), due.end(), [](const TimedDestroy& a, const TimedDestroy& b) { return a.order < b.order; });
  // Each entry names an object or a component; a target already gone reads as null and is skipped.
  // Destroy only marks it, and Step runs the deferred pass right after this.
  for (auto& t : due) {
    if (SceneObject* o = t.object.get()) Destroy(*o);
    if (Component* c = t.component.get()) Destroy(*c);
  }
}

void Engine::RunDeferredDestruction() {
  // Hooks may doom more while a pass runs. The lists are swapped out first, so such additions go
  // to the next pass, still in this frame.
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(doomedComponents_);
    for (auto& ref : comps)
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    std::vector<Ref<SceneObject>> objects;
    objects.swap(doomedObjects_);
    for (auto& ref : objects)
      if (SceneObject* o = ref.get()) DestroyNow(*o);
  }
}

void Engine::EndComponent(Component& c) {
  // Marked first, so hooks that call SetEnabled or StartRoutine on this component can no longer
  // activate it or start a routine.
  c.doomed_ = true;
  ++treeVersion_;
  if (c.activated_) DispatchDeactivate(c);
  StopRoutines(c);
  // OnDestroyed pairs with OnCreate: a component whose object was never active gets neither.
  if (c.created_ && !c.destroyed_) {
    c.destroyed_ = true;
    c.OnDestroyed();
  }
}

void Engine::ForgetComponent(Component& c) {
  for (auto& s : systems_) s->OnComponentDestroyed(c);
  // The start queue holds raw pointers, so the entry must go before the component's memory does.
  std::erase(startQueue_, &c);
  c.Expire();
}

void Engine::DestroyComponentNow(Component& c) {
  EndComponent(c);
  ForgetComponent(c);
  SceneObject& owner = *c.object_;
  // Looked up after the hooks, which may have changed the list. Erasing the entry deletes c, so
  // nothing may use it afterwards.
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != owner.components_.end()) owner.components_.erase(it);
  ++treeVersion_;
}

void Engine::DestroyNow(SceneObject& object) {
  Ref<SceneObject> ref(object);
  object.doomed_ = true;
  // The subtree is deactivated first (children before parents), then destroyed.
  if (object.activeInTree_) {
    // Its own flag must go off first, as DeactivateSubtree works out the new state from it.
    object.activeSelf_ = false;
    DeactivateSubtree(object);
  }
  // A deactivation hook may have destroyed this object already; the Ref shows that without
  // touching it.
  if (!ref) return;
  // The object stays attached during its OnDestroyed hooks, so they can still reach its parent.
  // Only then is it taken out and deleted.
  FinalizeObject(object);
  auto owned = DetachFromParent(object);
  owned.reset();
}

void Engine::FinalizeObject(SceneObject& object) {
  // Descendants end before their parent. The size is read on every turn, so a child that a hook
  // appends is finalized too.
  for (std::size_t i = 0; i < object.children_.size(); ++i) FinalizeObject(*object.children_[i]);
  // Every component's hooks end before any is forgotten, so an OnDestroyed
  // still finds its neighbours.
  for (auto& c : object.components_) EndComponent(*c);
  for (auto& c : object.components_) ForgetComponent(*c);
  object.Expire();
}

// ---------------------------------------------------------------- copies

SceneObject& Engine::CopyTree(const SceneObject& original, SceneObject* parent, CopyMap& map,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
  SceneObject& copy = CreateObject(original.name_, parent);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.templatePath_ = original.templatePath_;
  copy.activeSelf_ = original.activeSelf_;
  copy.anchoredPosition_ = original.anchoredPosition_;
  copy.localZ_ = original.localZ_;
  copy.anchoredSize_ = original.anchoredSize_;
  copy.anchorMin_ = original.anchorMin_;
  copy.anchorMax_ = original.anchorMax_;
  copy.pivot_ = original.pivot_;
  copy.localRotation_ = original.localRotation_;
  copy.localScale_ = original.localScale_;
  // CreateObject worked the flag out before activeSelf_ was copied. It must be right before the
  // children are made, since they read it from their parent.
  UpdateActiveInTree(copy);
  map.Add(&original, &copy);
  for (auto& c : original.components_) {
    if (c->doomed_) continue;
    // The copy carries over what its copy constructor takes; it starts unattached with fresh hook
    // state, so its OnCreate runs anew.
    std::unique_ptr<Component> cc = c->Copy();
    if (!cc) {
      const Component& kind = *c;
      log::Error(std::string("cannot copy a component of type ") + typeid(kind).name() + " on " + original.Path());
      assert(false && "component type cannot be copied: derive it from Copyable<T>");
      continue;
    }
    Component* raw = cc.get();
    map.Add(c.get(), raw);
    // References cannot be remapped yet, as they may point at objects copied later in the walk.
    pairs.emplace_back(c.get(), raw);
    copy.Attach(std::move(cc));
  }
  for (auto& child : original.children_)
    if (!child->doomed_) CopyTree(*child, &copy, map, pairs);
  return copy;
}

SceneObject& Engine::Copy(const SceneObject& original, SceneObject* parent) {
  // Holds back the hooks until the function returns, so OnCreate sees the final placement and
  // references that already point into the copy.
  BuildScope scope(*this);
  CopyMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  const SceneObject::WorldPlacement world = original.worldPlacement();
  SceneObject& copy = CopyTree(original, parent, map, pairs);
  // The copied local values were relative to the original's parent; under another parent they
  // would put the copy somewhere else.
  copy.SetWorldPlacement(world);
  for (auto& [from, to] : pairs) to->RemapReferences(map);
  return copy;
}

// ---------------------------------------------------------------- templates and scenes

void Engine::RegisterTemplate(std::string path, TemplateBuilder builder) {
  // Registering a path again replaces its builder.
  templates_[std::move(path)] = std::move(builder);
}

bool Engine::HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

SceneObject* Engine::Instantiate(std::string_view path, SceneObject* parent) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    log::Error("no template at resource path \"" + std::string(path) + "\"");
    return nullptr;
  }
  BuildScope scope(*this);
  auto slash = path.rfind('/');
  // The name is the last part of the path: "Props/Lamp" gives "Lamp", and a path without a slash
  // is used whole.
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  SceneObject& root = CreateObject(name, parent);
  it->second(root);
  // Set after the builder but before the scope ends, so creation hooks can already read it.
  root.templatePath_ = std::string(path);
  return &root;
}

void Engine::RegisterScene(int index, SceneBuilder builder) { scenes_[index] = std::move(builder); }

// Only notes the index; Step loads it after deferred destruction. A later request in the same
// frame replaces this one, and a negative index counts as no request.
void Engine::LoadScene(int index) { pendingScene_ = index; }

void Engine::LoadSceneNow(int index) {
  // Looked up before anything is destroyed, so an unknown index leaves the current scene as it
  // was.
  auto it = scenes_.find(index);
  if (it == scenes_.end()) {
    log::Error("no scene with index " + std::to_string(index));
    return;
  }
  // Everything not kept across loads goes, with its hooks.
  std::vector<Ref<SceneObject>> doomed;
  // Collected first because DestroyNow changes roots_, and as Refs because one object's hooks may
  // destroy another.
  for (auto& r : roots_)
    if (!r->keptAcrossLoads_) doomed.emplace_back(r);
  for (auto& ref : doomed)
    if (SceneObject* o = ref.get()) DestroyNow(*o);
  currentScene_ = index;
  BuildScope scope(*this);
  it->second(*this);
}

void Engine::SetScreenSize(Vec2 size) {
  // The camera keeps its own copy of the size, so both are updated before any canvas lays itself
  // out.
  config_.screenSize = size;
  camera_.screenSize = size;
  for (auto& r : roots_)
    if (Canvas* c = r->Get<Canvas>()) c->Layout();
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  // From here the coroutine handle is owned by this function: it goes to the scheduler or must be
  // destroyed by hand. An id of 0 means nothing was started.
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  // A disabled component may start one; an inactive or doomed one may not.
  if (!owner.object_ || !owner.object_->activeInTree_ || owner.doomed_) {
    log::Warn("routine not started: its owner on " + owner.object().Path() + " is inactive");
    handle.destroy();
    return 0;
  }
  return routines_.Start(owner, handle, time_);
}

void Engine::StopRoutine(Component& owner, RoutineId id) { routines_.Stop(owner, id); }

void Engine::StopRoutines(Component& owner) { routines_.StopAll(owner); }

// Routines waiting for the end of the frame count as well, since they resume just after the render
// phase.
bool Engine::NeedsPicture() const { return !config_.headless || pictureRequested_ || routines_.HasEndOfFrameWaiters(); }

// ---------------------------------------------------------------- frame

void Engine::RunSystems(Phase phase) {
  // Systems run in the order they were added. The index loop lets a system be added during the
  // phase; it then runs in this phase too.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Run(phase, *this);
}

void Engine::Step(float dt) {
  // Time moves first, so every phase of the frame reads the same new time.
  time_.Advance(dt);
  // Components activated since the last drain start before anything that
  // follows can reach them: the pointer, UI events, host messages, contacts.
  RunStartDrain();
  input_.BeginFrame();
  RunSystems(Phase::Input);
  RunStartDrain();
  RunSystems(Phase::UiEvents);
  RunStartDrain();
  queue_.Drain();
  RunStartDrain();
  RunSystems(Phase::Physics);
  RunStartDrain();  // the before-first-tick phase
  RunUpdates();
  // Waits of seconds resume after the ticks and before tweens and render, so what they change is
  // part of this frame's picture.
  routines_.Resume(WaitKind::Seconds, time_);
  RunSystems(Phase::Tweens);
  RunSystems(Phase::Render);
  routines_.Resume(WaitKind::EndOfFrame, time_);
  RunSystems(Phase::EndOfFrame);
  // Must come before the deferred pass, so that what falls due now is also destroyed in this
  // frame.
  RunTimedDestroys();
  RunDeferredDestruction();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    // Cleared before the load, so a LoadScene called by the new scene's builder or hooks is kept
    // for the next frame.
    pendingScene_ = -1;
    LoadSceneNow(index);
  }
  // One request covers one frame; a request made between two steps counts for the next one.
  pictureRequested_ = false;
}

}  // namespace engine
