/*
 * Runs the game's object world: it owns objects and components, makes their lifecycle calls and
 * advances everything one Frame at a time. Trees from CreateObject, Instantiate or a scene loader
 * enter through Adopt, which registers and creates their components; RefreshLive then decides when
 * one is enabled, disabled or queued for its start. Frame walks the three hook lists with
 * ForEachLive and runs the systems slot by slot, leaving queued destroys and scene loads to its
 * end. Destroyed objects wait in a graveyard, and the hook lists must be compacted before that
 * memory is freed.
 */
#include "engine/runtime/Runtime.h"

#include <cstdint>

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrefsStore.h"

namespace engine {

// Every host is a runtime (ObjectHost can only be made by one), so these casts hold.
Runtime& Runtime::Active() {
    return static_cast<Runtime&>(ActiveHost());
}

Runtime* Runtime::ActiveOrNull() {
    return static_cast<Runtime*>(ActiveHostOrNull());
}

Runtime* SceneObject::GetRuntime() const {
    return static_cast<Runtime*>(host_);
}

Runtime& Component::GetRuntime() const {
    return static_cast<Runtime&>(Host());
}

// Preferences and platform fall back to an in-memory store and a plain Platform when the config
// brings none. The two loaders may stay empty; they are tested when they are needed. Enlist comes
// last, once the members are set up.
Runtime::Runtime(RuntimeConfig config)
    : ObjectHost(config.seed),
      prefs_(config.prefs ? std::move(config.prefs) : PrefsStore::OpenInMemory()),
      platform_(config.platform ? std::move(config.platform) : std::make_unique<Platform>()),
      touches_(std::make_unique<TouchInput>()),
      sceneLoader_(std::move(config.sceneLoader)),
      templateLoader_(std::move(config.templateLoader)) {
    scenes_[kActiveSlot].buildIndex = -1;
    Enlist();
}

Runtime::~Runtime() {
    // Everything gets its disable and destroy calls, persistent objects last.
    UnloadActiveScene();
    // Copied because DestroyObjectsNow removes each root from the list it came from.
    std::vector<SceneObject*> roots = scenes_[kPersistentSlot].roots;
    DestroyObjectsNow(roots);
    tasks_.Clear();
    for (auto& scene : scenes_) {
        scene.graveyard.clear();
        scene.graveyardKept = 0;
        scene.objects.clear();
    }
    // Services go last, newest first: objects' destroy calls may still have reached them.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        // The key is read from the service's dynamic type, so the service must still be alive at
        // this point.
        services_.erase(std::type_index(typeid(**it)));
    }
    Withdraw();
}

void Runtime::SetInputSource(std::unique_ptr<InputSource> source) {
    inputSource_ = std::move(source);
}

// ---- ownership ---------------------------------------------------------------------------

void Runtime::Own(std::unique_ptr<SceneObject> object, int slot) {
    // poolIndex_ is the object's position in its slot's list, which lets Disown find it without a
    // search.
    LoadedScene& scene = scenes_[slot];
    object->sceneSlot_ = slot;
    object->poolIndex_ = scene.objects.size();
    scene.objects.push_back(std::move(object));
}

void Runtime::Disown(SceneObject* object, std::vector<std::unique_ptr<SceneObject>>& into) {
    LoadedScene& scene = scenes_[object->sceneSlot_];
    const size_t index = object->poolIndex_;
    std::unique_ptr<SceneObject> owned = std::move(scene.objects[index]);
    // The last object fills the gap, so a removal costs the same however long the list is: taking
    // index 1 out of 4 moves the object at 3 to 1 and updates its poolIndex_. The order of
    // `objects` therefore carries no meaning; creationOrder_ does that.
    if (index + 1 != scene.objects.size()) {
        scene.objects[index] = std::move(scene.objects.back());
        scene.objects[index]->poolIndex_ = index;
    }
    scene.objects.pop_back();
    into.push_back(std::move(owned));
}

void Runtime::AddRoot(SceneObject* object) {
    // An object with a negative slot is in no scene's list, so there are no roots to add it to.
    if (object->sceneSlot_ < 0) return;
    auto& roots = scenes_[object->sceneSlot_].roots;
    if (std::find(roots.begin(), roots.end(), object) == roots.end()) roots.push_back(object);
}

void Runtime::RemoveRoot(SceneObject* object) {
    if (object->sceneSlot_ < 0) return;
    auto& roots = scenes_[object->sceneSlot_].roots;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
}

SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
    ObjectTree tree;
    tree.Add(std::move(name));
    return Adopt(std::move(tree), parent).front();
}

// Takes ownership of a built tree and brings it to life: own, link, settle the inherited flags,
// register, create. Links and flags are complete before the first OnCreate, so a callback sees the
// whole tree in place. Returns the tree's roots.
std::vector<SceneObject*> Runtime::Adopt(ObjectTree tree, SceneObject* parent) {
    // Objects holding a component of a higher-priority type are created first, keeping file
    // order otherwise.
    auto priority = [](const SceneObject& o) {
        int p = 0;
        for (const auto& c : o.Components()) {
            if (c->Type()) p = std::max(p, c->Type()->creationPriority);
        }
        return p;
    };
    // These raw pointers stay good when the owning pointers move into the scene's list below.
    std::vector<SceneObject*> treeOrder;  // parents before children
    for (auto& o : tree.objects)
        treeOrder.push_back(o.get());
    std::vector<SceneObject*> order = treeOrder;
    std::stable_sort(order.begin(), order.end(),
                     [&](SceneObject* a, SceneObject* b) { return priority(*a) > priority(*b); });

    std::vector<SceneObject*> roots = tree.Roots();
    const int slot = parent ? parent->sceneSlot_ : kActiveSlot;
    for (auto& o : tree.objects) {
        o->host_ = this;
        // Objects are numbered in tree order and components later in priority order, both from one
        // counter. The hook lists are sorted by the component's number, so within one adoption a
        // higher creationPriority also means earlier OnFrame calls.
        o->creationOrder_ = nextCreationOrder_++;
        Own(std::move(o), slot);
    }
    tree.objects.clear();
    for (SceneObject* root : roots) {
        if (parent) {
            root->parent_ = parent;
            parent->children_.push_back(root);
            parent->StructureChanged();
            root->persistent_ = parent->persistent_;
        } else {
            AddRoot(root);
        }
    }
    // Parents come first in treeOrder, so each child reads flags its parent has already settled.
    for (SceneObject* o : treeOrder) {
        o->persistent_ = o->parent_ ? o->parent_->persistent_ || o->persistent_ : o->persistent_;
        o->activeInScene_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInScene_);
    }
    // Register every component before any lifecycle call, then create in order.
    for (SceneObject* o : order) {
        for (auto& c : o->components_)
            RegisterComponent(*c);
    }
    for (SceneObject* o : order) {
        if (o->IsDestroyed()) continue;
        // From here on a component added to this object, for example by an OnCreate below, is
        // created by RegisterComponent at once.
        o->adopted_ = true;
        // By index, since OnCreate may add components and so move the vector's storage; the
        // component behind `c` stays where it is.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!o->activeInScene_ || c.IsDestroyed()) continue;
            if (!c.created_) {
                c.created_ = true;
                c.OnCreate();
            }
            RefreshLive(c);
        }
    }
    return roots;
}

// Puts a component into all three hook lists and the type indexes, once. creationOrder_ is given
// first: appending the newest number keeps the hook lists sorted, and IndexComponent sorts by it
// too.
void Runtime::RegisterComponent(Component& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.creationOrder_ = nextCreationOrder_++;
    for (auto& list : hooks_)
        list.push_back(&c);
    // One bit per list: 1 for OnPhysicsStep, 2 for OnFrame, 4 for OnAfterFrame.
    c.inHooks_ = 7;
    IndexComponent(c);
    // A component added to an object that is already running is created at once; during an
    // adoption the creation pass reaches it in order.
    SceneObject* o = c.owner_;
    if (o && o->adopted_ && o->activeInScene_ && !o->IsDestroyed() && !c.created_) {
        c.created_ = true;
        c.OnCreate();
        RefreshLive(c);
    }
}

// Brings live_ in line with the state of the component and its owner, and makes the enable or
// disable calls only on a change, so a repeated call does nothing. To be live a component must be
// enabled, created, not on its way to destruction, and on an active object of this runtime.
void Runtime::RefreshLive(Component& c) {
    SceneObject* o = c.owner_;
    const bool shouldLive = c.enabled_ && c.created_ && !c.IsDestroyed() && !c.destroyPending_ &&
                            o && o->host_ == this && o->activeInScene_ && !o->IsDestroyed();
    if (shouldLive && !c.live_) {
        // Set before the calls below, so a RefreshLive made from inside them sees the new state
        // and does not enable twice.
        c.live_ = true;
        // The lists the component fell out of while dormant, less those it has no use for:
        // inHooks_ 2 and unusedHooks_ 1 give 7 & ~2 & ~1 = 4, the OnAfterFrame list. The bits are
        // set at once, so going off and on again before the next compaction does not queue it
        // twice.
        const uint8_t missing = static_cast<uint8_t>(7 & ~c.inHooks_ & ~c.unusedHooks_);
        if (missing && c.registered_) {
            c.inHooks_ |= missing;
            c.pendingHooks_ |= missing;
            hookJoins_.emplace_back(&c);
            hooksDirty_ = true;
        }
        c.BeforeEnabled();
        c.OnEnabled();
        // OnStart comes once in a component's life: started_ stays set through later disabling,
        // and pendingStart_ keeps the component from being queued twice.
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStarts_.emplace_back(&c);
        }
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        c.OnDisabled();
        c.AfterDisabled();
        tasks_.StopAll(c);
    }
}

// Recomputes activeInScene_ from this object down, parents before children, and creates the
// components of objects that are active for the first time.
void Runtime::ActivateTree(SceneObject& object) {
    const bool was = object.activeInScene_;
    object.activeInScene_ =
        object.activeSelf_ && (!object.parent_ || object.parent_->activeInScene_);
    if (object.activeInScene_ != was) {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.IsDestroyed()) continue;
            if (object.activeInScene_ && !c.created_) {
                c.created_ = true;
                c.OnCreate();
            }
            RefreshLive(c);
        }
    }
    // Children are visited even when this object did not change: a child may differ.
    const std::vector<SceneObject*> children = object.children_;
    // Walks the copy, as the calls made on the way down may change the child list.
    for (SceneObject* child : children)
        ActivateTree(*child);
}

void Runtime::NotifyActiveChanged(SceneObject& object) {
    ActivateTree(object);
}

// OnCreate depends on the object being active and not on the enabled flag, so a component is
// created here even when the change turned it off.
void Runtime::NotifyEnabledChanged(Component& c) {
    SceneObject* o = c.owner_;
    if (o && o->activeInScene_ && !c.created_ && !c.IsDestroyed()) {
        c.created_ = true;
        c.OnCreate();
    }
    RefreshLive(c);
}

// ---- cloning -----------------------------------------------------------------------------

SceneObject* Runtime::Instantiate(const SceneObject& original, SceneObject* parent) {
    // The clone is complete before Adopt links it, so `parent` may be `original` itself without
    // the copy containing itself.
    ObjectTree tree = CloneTree(original);
    return Adopt(std::move(tree), parent).front();
}

SceneObject* Runtime::Instantiate(const AssetRef& asset, SceneObject* parent) {
    if (!templateLoader_) throw std::logic_error("no template loader installed");
    ObjectTree tree = templateLoader_(asset);
    // The loader's tree must hold at least one root, as front() of an empty list is undefined.
    return Adopt(std::move(tree), parent).front();
}

// ---- destruction -------------------------------------------------------------------------

void Runtime::Destroy(SceneObject* object, float delaySeconds) {
    // Without a delay the object is only marked and queued; it goes in RunPendingDestroys at the
    // end of the frame, and tag searches skip it until then. A delay is measured in scaled game
    // time, so slow motion stretches it, and the object stays unmarked until it is due.
    if (!object || object->IsDestroyed()) return;
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back(TimedDestroy{time_.time + delaySeconds, Ref<Object>(object)});
        return;
    }
    object->destroyPending_ = true;
    pendingDestroys_.emplace_back(object);
}

// Only queues the component, which keeps getting its calls until the destroy pass at the end of
// the frame.
void Runtime::Destroy(Component* component, float delaySeconds) {
    if (!component || component->IsDestroyed()) return;
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back(TimedDestroy{time_.time + delaySeconds, Ref<Object>(component)});
        return;
    }
    pendingDestroys_.emplace_back(component);
}

void Runtime::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) const {
    out.push_back(object);
    for (SceneObject* child : object->children_)
        CollectSubtree(child, out);
}

// Destroys whole trees in passes over all their objects: mark, disable, destroy, detach, bury. The
// live components are disabled before the first OnDestroyed, so a component being disabled still
// finds its neighbours undestroyed. Null and already destroyed roots are skipped, and since a
// callback may itself destroy some of these objects, the later passes check again.
void Runtime::DestroyObjectsNow(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> all;
    for (SceneObject* root : roots) {
        if (root && !root->IsDestroyed()) CollectSubtree(root, all);
    }
    // Mark first so that nothing called below can reach these objects as alive.
    for (SceneObject* o : all)
        o->destroyPending_ = true;
    for (SceneObject* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) {
                // Cleared before the call, so a RefreshLive reached from OnDisabled does not
                // disable the component a second time.
                c.live_ = false;
                c.OnDisabled();
                c.AfterDisabled();
            }
            tasks_.StopAll(c);
        }
    }
    for (SceneObject* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.IsDestroyed()) continue;
            c.MarkDestroyed();
            if (c.created_) {
                c.OnDestroyed();
                c.AfterDestroyed();
            }
            // Stopped again because OnDestroyed may have started tasks or deferred calls on the
            // component.
            tasks_.StopAll(c);
            tasks_.CancelCallLater(c, {});
        }
    }
    // Only the roots are unlinked; a descendant stays linked to its parent, which goes with it.
    for (SceneObject* root : roots) {
        if (!root || root->IsDestroyed()) continue;
        if (root->parent_) {
            root->parent_->RemoveChild(root);
        } else {
            RemoveRoot(root);
        }
    }
    for (SceneObject* o : all) {
        if (o->IsDestroyed()) continue;
        o->MarkDestroyed();
        // Only the ownership moves: the memory stays valid for callers up the stack and for Refs
        // until a sweep or an unload frees it.
        if (o->sceneSlot_ >= 0) Disown(o, scenes_[o->sceneSlot_].graveyard);
    }
    // The hook lists still point at these components and must drop them before the graveyard frees
    // them.
    hooksDirty_ = true;
}

void Runtime::DestroyNow(SceneObject* object) {
    if (!object || object->IsDestroyed()) return;
    DestroyObjectsNow({object});
}

void Runtime::DestroyComponentNow(Component& c) {
    if (c.IsDestroyed()) return;
    // Makes RefreshLive take its disable branch when the component is live, whatever its enabled
    // flag says.
    c.destroyPending_ = true;
    RefreshLive(c);
    tasks_.StopAll(c);
    c.MarkDestroyed();
    if (c.created_) {
        c.OnDestroyed();
        c.AfterDestroyed();
    }
    tasks_.StopAll(c);
    tasks_.CancelCallLater(c, {});
    hooksDirty_ = true;
    // The destroyed component stays in its owner's list until SweepGraveyards finds that no Ref
    // counts it.
    if (c.owner_ && !c.owner_->IsDestroyed()) componentSweeps_.emplace_back(c.owner_);
}

void Runtime::DestroyNow(Component* component) {
    if (component) DestroyComponentNow(*component);
}

void Runtime::RunPendingDestroys() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (it->due <= time_.time + 1e-5) {  // float delays, see the task scheduler
            // A target that was destroyed before its time came is dropped with its entry.
            if (it->target) pendingDestroys_.push_back(it->target);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroy calls made by OnDestroyed run in the same pass.
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> batch;
        // Swapped out because the destroy calls below may queue more; the next round of the loop
        // takes those.
        batch.swap(pendingDestroys_);
        std::vector<SceneObject*> objects;
        for (auto& ref : batch) {
            Object* target = ref.Alive();
            if (!target) continue;
            if (auto* c = dynamic_cast<Component*>(target)) {
                DestroyComponentNow(*c);
            } else if (auto* o = dynamic_cast<SceneObject*>(target)) {
                // A descendant of an object destroyed in the same batch goes with it.
                objects.push_back(o);
            }
        }
        // Keeps the topmost objects, each once. When a batch holds a parent, its child and the
        // parent again, one entry for the parent is left, and CollectSubtree brings the child
        // along.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : objects) {
            bool covered = false;
            for (SceneObject* other : objects) {
                if (other != o && o->IsDescendantOf(other)) covered = true;
            }
            if (!covered && std::find(roots.begin(), roots.end(), o) == roots.end())
                roots.push_back(o);
        }
        DestroyObjectsNow(roots);
    }
}

void Runtime::SweepGraveyards() {
    // Destroyed components of living objects are released once nothing refers to them.
    if (!componentSweeps_.empty()) {
        // An owner stays queued while one of its destroyed components is still referred to.
        std::vector<Ref<SceneObject>> keep;
        for (const auto& ref : componentSweeps_) {
            SceneObject* o = ref.Alive();
            if (!o) continue;  // destroyed since: the graveyard takes it with its components
            auto& cs = o->components_;
            const size_t before = cs.size();
            cs.erase(std::remove_if(cs.begin(), cs.end(),
                                    [](const std::unique_ptr<Component>& c) {
                                        return c->IsDestroyed() && c->RefCount() == 0;
                                    }),
                     cs.end());
            if (cs.size() != before) ++o->componentsVersion_;
            for (const auto& c : cs) {
                if (c->IsDestroyed()) {
                    keep.push_back(ref);
                    break;
                }
            }
        }
        componentSweeps_ = std::move(keep);
    }
    // Destroyed objects go as soon as nothing refers to them. Those some Ref keeps for long
    // (collected pieces a mask's lists still name, say) build up over a level; they are looked
    // at a round at a time, so the cost of a frame does not grow with them, and each still goes
    // within a few frames of its last Ref.
    const auto unreferenced = [](const SceneObject& o) {
        // The components count too: freeing the object frees them, so a Ref to one of them keeps
        // the whole object.
        if (o.RefCount() > 0) return false;
        for (const auto& c : o.components_) {
            if (c->RefCount() > 0) return false;
        }
        return true;
    };
    for (auto& scene : scenes_) {
        auto& g = scene.graveyard;
        // The first `kept` entries were looked at by an earlier sweep and now take turns; those
        // after them arrived since and are each looked at in this one.
        const size_t kept = std::min(scene.graveyardKept, g.size());
        bool freed = false;
        const auto look = [&](size_t i) {
            if (unreferenced(*g[i])) {
                g[i].reset();
                freed = true;
            }
        };
        for (size_t i = kept; i < g.size(); ++i)
            look(i);
        if (kept > 0) {
            size_t at = scene.graveyardCursor % kept;
            // With 10 kept, the cursor at 8 and a budget of 4, the slots looked at are 8, 9, 0 and
            // 1, and the cursor stops at 2. The budget is capped at `kept` so that no slot comes
            // up twice, since a freed one is already null.
            for (size_t n = std::min(kept, kKeptChecksPerFrame); n > 0; --n) {
                look(at);
                at = (at + 1) % kept;
            }
            scene.graveyardCursor = at;
        }
        if (freed) g.erase(std::remove(g.begin(), g.end(), nullptr), g.end());
        scene.graveyardKept = g.size();
    }
}

// Brings the hook lists up to date: drops the components that no longer need the call, then merges
// in those that became live again, in creation order. Changes are saved up for this because a
// dispatch may be walking the lists by index when they arise.
void Runtime::CompactComponents() {
    if (!hooksDirty_) return;
    if (iterating_ > 0) {
        // A dispatch loop walks the lists by index: only null out what may be freed.
        for (auto& list : hooks_) {
            for (auto& c : list) {
                if (c && c->IsDestroyed()) c = nullptr;
            }
        }
        // hooksDirty_ stays set, so the full pass still happens once no dispatch is running.
        return;
    }
    for (int h = 0; h < 3; ++h) {
        const uint8_t bit = static_cast<uint8_t>(1u << h);
        auto& list = hooks_[h];
        // Destroyed components, those without this call and dormant ones leave the list.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [bit](Component* c) {
                                      if (!c) return true;
                                      if (!c->IsDestroyed() && !(c->unusedHooks_ & bit) && c->live_)
                                          return false;
                                      // The cleared bit tells RefreshLive that the component has
                                      // to be queued if it is to join this list again.
                                      c->inHooks_ &= static_cast<uint8_t>(~bit);
                                      return true;
                                  }),
                   list.end());
        std::vector<Component*> joins;
        for (const auto& ref : hookJoins_) {
            Component* c = ref.Alive();
            if (!c || !(c->pendingHooks_ & bit)) continue;
            c->pendingHooks_ &= static_cast<uint8_t>(~bit);
            // The component may have been disabled again since it was queued; then it gives the
            // bit back and stays out.
            if (c->live_ && !(c->unusedHooks_ & bit)) {
                joins.push_back(c);
            } else {
                c->inHooks_ &= static_cast<uint8_t>(~bit);
            }
        }
        if (joins.empty()) continue;
        auto byCreation = [](const Component* a, const Component* b) {
            return a->creationOrder_ < b->creationOrder_;
        };
        std::sort(joins.begin(), joins.end(), byCreation);
        std::vector<Component*> merged;
        merged.reserve(list.size() + joins.size());
        // Both sides are sorted by creationOrder_, so one merge keeps the order and a component
        // back from a pause regains its old place: 7 joining 3, 5, 9 lands between 5 and 9.
        std::merge(list.begin(), list.end(), joins.begin(), joins.end(), std::back_inserter(merged),
                   byCreation);
        list = std::move(merged);
    }
    for (const auto& ref : hookJoins_) {
        if (Component* c = ref.Alive()) c->pendingHooks_ = 0;
    }
    hookJoins_.clear();
    hooksDirty_ = false;
}

// Moves the whole tree the object belongs to, from its root down, into the persistent slot, whose
// objects UnloadActiveScene leaves alone.
void Runtime::KeepAcrossLoads(SceneObject* object) {
    if (!object || object->IsDestroyed()) return;
    SceneObject* root = object->Root();
    if (root->sceneSlot_ == kPersistentSlot) return;
    std::vector<SceneObject*> all;
    CollectSubtree(root, all);
    // Has to happen before the move: RemoveRoot and AddRoot pick the root list by sceneSlot_,
    // which Own changes below.
    RemoveRoot(root);
    for (SceneObject* o : all) {
        std::vector<std::unique_ptr<SceneObject>> moved;
        Disown(o, moved);
        o->persistent_ = true;
        Own(std::move(moved.front()), kPersistentSlot);
    }
    AddRoot(root);
}

// ---- queries -----------------------------------------------------------------------------

namespace {
// Orders by object first and by component within one object: (5, 12) comes before (6, 7).
bool EntryBefore(uint64_t objectOrder, uint64_t componentOrder, uint64_t o, uint64_t c) {
    return objectOrder != o ? objectOrder < o : componentOrder < c;
}
}  // namespace

// The component's enabled flag does not count here; its object has to be active.
bool Runtime::Findable(const Component& c) {
    const SceneObject* o = c.owner_;
    return !c.IsDestroyed() && o && !o->IsDestroyed() && o->activeInScene_;
}

// Gathers the registered components of one type into a list sorted by EntryBefore, which
// IndexComponent and UnindexComponent then keep current. `cast` gives the address of the wanted
// type inside a component, or null when the component is not of that type.
const Runtime::ComponentIndex& Runtime::BuildIndex(std::type_index type,
                                                   std::function<void*(Component&)> cast) const {
    auto index = std::make_unique<ComponentIndex>();
    index->cast = std::move(cast);
    // The cast's answer is the same for every component of one dynamic type: asked once each.
    constexpr std::ptrdiff_t kNotOfType = PTRDIFF_MIN;
    std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    for (const LoadedScene& scene : scenes_) {
        for (const auto& o : scene.objects) {
            for (const auto& c : o->components_) {
                if (c->indexedIn_ != this) continue;
                char* at = reinterpret_cast<char*>(c.get());
                // A new type starts out as not matching. The marker cannot be 0, because that is a
                // valid offset when the wanted type sits at the component's start.
                auto [it, added] = offsets.try_emplace(&typeid(*c), kNotOfType);
                if (added) {
                    if (void* typed = index->cast(*c)) it->second = static_cast<char*>(typed) - at;
                }
                if (it->second == kNotOfType) continue;
                index->entries.push_back(
                    IndexEntry{c->indexObjectOrder_, c->creationOrder_, c.get(), at + it->second});
            }
        }
    }
    // The cached lists were made without the new index; once cleared, they are made again with it
    // on their next use.
    membershipsByType_.clear();
    std::sort(
        index->entries.begin(), index->entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
            return EntryBefore(a.objectOrder, a.componentOrder, b.objectOrder, b.componentOrder);
        });
    return *componentIndex_.emplace(type, std::move(index)).first->second;
}

// Which indexes a component belongs to depends on its dynamic type alone, so the casts run once
// per type, and later components of that type add the stored offset to their own address.
const std::vector<Runtime::Membership>& Runtime::MembershipsOf(Component& c) const {
    auto [it, added] = membershipsByType_.try_emplace(&typeid(c));
    if (added) {
        for (auto& [type, index] : componentIndex_) {
            if (void* typed = index->cast(c))
                it->second.push_back(Membership{
                    index.get(), static_cast<char*>(typed) - reinterpret_cast<char*>(&c)});
        }
    }
    return it->second;
}

void Runtime::IndexComponent(Component& c) {
    if (c.indexedIn_) return;
    c.indexedIn_ = this;
    // Kept in the component so that UnindexComponent can find the entry without reading the owner.
    c.indexObjectOrder_ = c.owner_ ? c.owner_->creationOrder_ : 0;
    for (const Membership& m : MembershipsOf(c)) {
        ComponentIndex* index = m.index;
        void* typed = reinterpret_cast<char*>(&c) + m.offset;
        const IndexEntry entry{c.indexObjectOrder_, c.creationOrder_, &c, typed};
        auto& entries = index->entries;
        // Nearly always the newest: an append.
        if (entries.empty() ||
            EntryBefore(entries.back().objectOrder, entries.back().componentOrder,
                        entry.objectOrder, entry.componentOrder)) {
            entries.push_back(entry);
            continue;
        }
        // A component added to an older object belongs further forward: when the last entry is for
        // object 40, one for object 12 goes in ahead of it.
        auto at = std::lower_bound(entries.begin(), entries.end(), entry,
                                   [](const IndexEntry& a, const IndexEntry& b) {
                                       return EntryBefore(a.objectOrder, a.componentOrder,
                                                          b.objectOrder, b.componentOrder);
                                   });
        entries.insert(at, entry);
    }
}

void Runtime::UnindexComponent(Component& c) {
    c.indexedIn_ = nullptr;
    for (auto& [type, index] : componentIndex_) {
        auto& entries = index->entries;
        auto at = std::lower_bound(
            entries.begin(), entries.end(), c, [](const IndexEntry& a, const Component& key) {
                return EntryBefore(a.objectOrder, a.componentOrder, key.indexObjectOrder_,
                                   key.creationOrder_);
            });
        if (at == entries.end() || at->component != &c) continue;
        // Only the pointers are cleared; the order numbers stay, so the list remains sorted for
        // the binary searches. Readers of the list have to skip entries whose component is null.
        at->component = nullptr;
        at->typed = nullptr;
        // Holes are squeezed out once they are half the list: a release costs O(log n) on
        // average even when a whole scene goes at once.
        if (++index->holes * 2 > entries.size()) {
            // In a list of 10 the sixth hole sets this off, as 5 * 2 is not above 10 and 6 * 2 is.
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [](const IndexEntry& e) { return !e.component; }),
                          entries.end());
            index->holes = 0;
        }
    }
}

void Runtime::CollectScene(const LoadedScene& scene, std::vector<SceneObject*>& out) const {
    for (SceneObject* root : scene.roots)
        CollectSubtree(root, out);
}

// Walks both scenes from their roots on each call, so its cost grows with the number of objects.
// The active scene comes first, so a search that returns one object prefers it to a persistent
// one. Objects in a graveyard are not reached.
std::vector<SceneObject*> Runtime::AllObjects() const {
    ++sceneScans_;
    std::vector<SceneObject*> out;
    CollectScene(scenes_[kActiveSlot], out);
    CollectScene(scenes_[kPersistentSlot], out);
    return out;
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
    for (SceneObject* o : AllObjects()) {
        if (o->ActiveInScene() && !o->destroyPending_ && o->CompareTag(tag)) return o;
    }
    return nullptr;
}

std::vector<SceneObject*> Runtime::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : AllObjects()) {
        if (o->ActiveInScene() && !o->destroyPending_ && o->CompareTag(tag)) out.push_back(o);
    }
    return out;
}

SceneObject* Runtime::FindByName(std::string_view name) const {
    for (SceneObject* o : AllObjects()) {
        if (o->ActiveInScene() && o->Name() == name) return o;
    }
    return nullptr;
}

size_t Runtime::LiveObjectCount() const {
    // Objects waiting in a graveyard are not counted, as Disown has taken them out of these lists.
    return scenes_[0].objects.size() + scenes_[1].objects.size();
}

size_t Runtime::GraveyardCount() const {
    return scenes_[0].graveyard.size() + scenes_[1].graveyard.size();
}

// ---- scenes ------------------------------------------------------------------------------

void Runtime::SetBuildList(std::vector<std::string> scenePaths) {
    buildList_ = std::move(scenePaths);
}

const std::string& Runtime::ScenePath(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
    }
    return buildList_[static_cast<size_t>(buildIndex)];
}

std::string Runtime::ActiveSceneName() const {
    if (activeSceneIndex_ < 0 || activeSceneIndex_ >= SceneCount()) return {};
    std::string path = buildList_[static_cast<size_t>(activeSceneIndex_)];
    // The folder is cut off first, so a dot in a folder name is not taken for the extension:
    // `scenes/v1.2/Boat.json` gives `Boat`.
    if (auto slash = path.rfind('/'); slash != std::string::npos) path = path.substr(slash + 1);
    if (auto dot = path.rfind('.'); dot != std::string::npos) path = path.substr(0, dot);
    return path;
}

void Runtime::RequestLoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
    }
    // Only noted here and carried out at the end of Frame; a later request in the same frame
    // replaces it.
    pendingScene_ = buildIndex;
    pendingSceneIsReload_ = false;
}

void Runtime::RequestReloadScene(int buildIndex) {
    // Called first because it checks the index, and because it clears the reload flag that is set
    // next.
    RequestLoadScene(buildIndex);
    pendingSceneIsReload_ = true;
}

void Runtime::SetSceneLoader(std::function<ObjectTree(const std::string&)> loader) {
    sceneLoader_ = std::move(loader);
}

void Runtime::SetTemplateLoader(std::function<ObjectTree(const AssetRef&)> loader) {
    templateLoader_ = std::move(loader);
}

void Runtime::OnSceneLoaded(std::function<void(int)> callback) {
    sceneLoadedCallbacks_.push_back(std::move(callback));
}

void Runtime::UnloadActiveScene() {
    LoadedScene& scene = scenes_[kActiveSlot];
    // A copy, as RemoveRoot edits the scene's own list during the destruction.
    std::vector<SceneObject*> roots = scene.roots;
    DestroyObjectsNow(roots);
    // Whatever is left (objects built but never rooted) goes too.
    scene.roots.clear();
    // Entries for persistent objects survive the unload; those whose target is gone are dropped.
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](const Ref<Component>& c) { return !c; }),
                         pendingStarts_.end());
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [](const TimedDestroy& d) { return !d.target; }),
                         timedDestroys_.end());
    pendingDestroys_.clear();
    // Has to come before the graveyard is cleared, which frees objects whatever their Ref count:
    // the hook lists hold plain pointers to their components.
    CompactComponents();
    scene.graveyard.clear();
    scene.graveyardKept = 0;
    scene.objects.clear();
}

void Runtime::LoadSceneNow(int buildIndex) {
    const std::string& path = ScenePath(buildIndex);
    if (!sceneLoader_) throw std::logic_error("no scene loader installed");
    // Build first: a scene that fails to build leaves the current one running.
    ObjectTree tree = sceneLoader_(path);
    UnloadActiveScene();
    activeSceneIndex_ = buildIndex;
    scenes_[kActiveSlot].buildIndex = buildIndex;
    // Set before Adopt, so the new scene's OnCreate calls already read the new load time.
    time_.sceneLoadTime = time_.time;
    Adopt(std::move(tree), nullptr);
    // The new scene's OnCreate and OnEnabled calls have been made by now; its OnStart calls wait
    // for the next RunPendingStarts.
    for (auto& cb : sceneLoadedCallbacks_)
        cb(buildIndex);
}

// ---- frames ------------------------------------------------------------------------------

void Runtime::AddSystem(FrameSlot slot, std::function<void()> system) {
    // Systems of one slot run in the order they were added.
    systems_.emplace_back(slot, std::move(system));
}

void Runtime::RunSlot(FrameSlot slot) {
    // By index: a service made inside a slot adds its systems while this loop runs.
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].first == slot) systems_[i].second();
    }
}

namespace {
// How many components ahead of the one dispatched a dispatch loop asks for their memory.
constexpr size_t kPrefetchAhead = 8;
}  // namespace

template <class Fn>
void Runtime::ForEachLive(int hook, Fn&& fn) {
    // Components that became live since the last pass join before it.
    CompactComponents();
    // While this is above zero CompactComponents leaves each entry at its index, so the loop's
    // position stays good even when a callback starts another pass.
    ++iterating_;
    const uint8_t bit = static_cast<uint8_t>(1u << hook);
    // Fixed up front: a component registered during the pass is appended past `count` and waits
    // for the next pass.
    const size_t count = hooks_[hook].size();
    for (size_t i = 0; i < count; ++i) {
        // The components and their objects lie wherever they were allocated: each one's lines
        // are asked for a few calls ahead, so a long list (a course of thousands of spinning
        // pieces) waits on memory once for several components instead of once for each.
        if (i + kPrefetchAhead < count) {
            if (const Component* ahead = hooks_[hook][i + kPrefetchAhead]) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 128);
            }
        }
        if (i + kPrefetchAhead / 2 < count) {
            // The owner is asked for half as far ahead, because reading owner_ needs the
            // component's own memory first: component 8 is asked for at i = 0 and its owner at i =
            // 4.
            if (const Component* ahead = hooks_[hook][i + kPrefetchAhead / 2]) {
                if (const SceneObject* owner = ahead->owner_) {
                    __builtin_prefetch(owner);
                    __builtin_prefetch(reinterpret_cast<const char*>(owner) + 64);
                }
            }
        }
        Component* c = hooks_[hook][i];
        if (!c || !c->live_ || !c->started_ || c->IsDestroyed()) continue;
        if (c->unusedHooks_ & bit) continue;
        fn(*c);
        // The unused bit may get set during the call itself; the next compaction then takes the
        // component off this list.
        if (c->unusedHooks_ & bit) hooksDirty_ = true;
    }
    --iterating_;
}

void Runtime::RunPendingStarts() {
    // Starts may make further components live; those start in the same pass.
    size_t i = 0;
    while (i < pendingStarts_.size()) {
        Component* c = pendingStarts_[i].Alive();
        if (c && c->live_ && !c->started_) {
            // The flags change before the call, so a component that disables and enables itself in
            // OnStart is not queued again.
            c->started_ = true;
            c->pendingStart_ = false;
            c->OnStart();
        } else if (c && !c->started_) {
            c->pendingStart_ = false;  // queued again when it becomes live
        }
        ++i;
    }
    pendingStarts_.clear();
}

void Runtime::Frame(double realSeconds) {
    // 1. time
    const double capped =
        std::min(std::max(realSeconds, 0.0), static_cast<double>(time_.maxFrameTime));
    // A negative time counts as 0 and a long stall as maxFrameTime. With a maximum of 0.1 and a
    // scale of 0.5, a stall of 2 seconds moves the unscaled time on by 0.1 and the game time by
    // 0.05.
    time_.frameCount += 1;
    time_.unscaledFrameTime = static_cast<float>(capped);
    time_.frameTime = static_cast<float>(capped * time_.scale);
    time_.unscaledTime += capped;
    time_.time += capped * time_.scale;

    // 2. starts
    RunPendingStarts();

    // 3. fixed steps
    physicsAccumulator_ += capped * time_.scale;
    int steps = 0;
    const float frameTime = time_.frameTime;
    // With a step of 0.02, an accumulated 0.05 gives two steps and leaves 0.01 for the next frame.
    // The 1e-9 lets through a step that rounding has left a hair short. A physicsStep of zero or
    // less turns the fixed steps off.
    while (time_.physicsStep > 0.0f && physicsAccumulator_ + 1e-9 >= time_.physicsStep &&
           steps < time_.maxStepsPerFrame) {
        physicsAccumulator_ -= time_.physicsStep;
        ++steps;
        time_.inPhysicsStep = true;
        // Code run inside a step reads the step's length from frameTime; the frame's own value is
        // put back after each step.
        time_.frameTime = time_.physicsStep;
        ForEachLive(0, [](Component& c) { c.OnPhysicsStep(); });
        RunSlot(FrameSlot::PhysicsStepBegin);
        RunSlot(FrameSlot::PhysicsStep);
        RunSlot(FrameSlot::PhysicsContacts);
        time_.inPhysicsStep = false;
        time_.frameTime = frameTime;
    }
    // A frame that could not catch up drops the rest instead of spiralling.
    if (steps == time_.maxStepsPerFrame && physicsAccumulator_ > time_.physicsStep) {
        // With a step of 0.02, a limit of 5 and 0.25 accumulated, five steps use 0.10 and the
        // other 0.15 is dropped. A remainder of one step or less is kept.
        physicsAccumulator_ = 0.0;
    }

    // 4. input, then every OnFrame
    touches_->BeginFrame();
    touches_->SetScreenSize(platform_->Quality().ScreenWidth(),
                            platform_->Quality().ScreenHeight());
    if (inputSource_) inputSource_->Poll(time_.frameCount, time_.unscaledTime, *touches_);
    RunPendingStarts();  // components made live by a fixed step start before their first frame
    ForEachLive(1, [](Component& c) { c.OnFrame(); });

    // 5. timed tasks, frame systems
    tasks_.RunFramePass();
    RunSlot(FrameSlot::FrameUpdate);
    RunSlot(FrameSlot::Animation);

    // 6. after the frame
    ForEachLive(2, [](Component& c) { c.OnAfterFrame(); });

    // 7. cameras, rendering
    RunSlot(FrameSlot::Cameras);
    // Rendering follows the camera systems, which follow the OnAfterFrame calls, so the picture
    // shows the positions reached in this frame.
    RunSlot(FrameSlot::Render);

    // 8. end-of-frame waits
    tasks_.RunEndOfFrame();

    // 9. destroys, then a pending scene load
    RunPendingDestroys();
    // The order matters: the destroys fill the graveyards, the compaction drops the hook lists'
    // pointers into them, and only then may the sweep free the memory.
    CompactComponents();
    SweepGraveyards();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        // Cleared before the load, so a request made by the new scene's own callbacks is kept for
        // the next frame.
        pendingScene_ = -1;
        if (!pendingSceneIsReload_) {
            // An exception from a plain load leaves Frame from here, while a reload logs it and
            // the game goes on.
            LoadSceneNow(index);
        } else {
            pendingSceneIsReload_ = false;
            try {
                LoadSceneNow(index);  // builds before unloading: a failure leaves the scene
            } catch (const std::exception& e) {
                Log::Error(ScenePath(index) + " not reloaded: " + e.what());
            }
        }
    }
}

}  // namespace engine
