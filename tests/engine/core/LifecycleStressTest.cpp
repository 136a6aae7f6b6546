// Random create / destroy / reparent / activate / enable / clone / task operations over many
// frames, checking after every frame that liveness agrees with the flags and that destroyed
// objects read as destroyed. Run under the sanitizers this also catches use-after-free and
// leaks in the ownership model.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Points at other objects and components that may be destroyed at any time, and reads them every
// frame through Get, which still returns destroyed targets. The two flags record whether the
// create and destroy callbacks ran.
class Busy : public Component {
public:
    Ref<SceneObject> friendObject;
    Ref<Busy> peer;
    int frames = 0;
    bool createdCalled = false;
    bool destroyedCalled = false;
    void OnCreate() override { createdCalled = true; }
    void OnFrame() override {
        ++frames;
        // Touch whatever it points at: plain data of a destroyed target stays readable.
        if (Busy* p = peer.Get()) p->frames += 0;
        if (SceneObject* f = friendObject.Get()) (void)f->Name();
    }
    void OnDestroyed() override { destroyedCalled = true; }
    // Never finishes by itself, so a task still counted after its component stops being live means
    // the runtime failed to stop it.
    TimedTask Ticker() {
        for (;;) {
            co_await WaitSeconds(0.05f);
            ++frames;
        }
    }
};

TEST(LifecycleStress, RandomOperationsKeepTheInvariants) {
    TypeRegistry::Get()
        .Register<Busy>("StressBusy")
        .Field("friendObject", &Busy::friendObject)
        .Field("peer", &Busy::peer);
    testsupport::TestWorld world;
    Runtime& rt = world.Rt();
    // A fixed seed makes a failure repeat with the same sequence of operations.
    Random rnd(7);
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Busy>> everBusy;

    // Range leaves out its upper bound, so the index stays below size. The result is null when the
    // list is empty or the chosen object is already destroyed, so every operation has to check for
    // it.
    auto pick = [&]() -> SceneObject* {
        if (objects.empty()) return nullptr;
        return objects[static_cast<size_t>(rnd.Range(0, static_cast<int>(objects.size())))].Alive();
    };

    for (int frame = 0; frame < 400; ++frame) {
        for (int op = 0; op < 6; ++op) {
            SceneObject* a = pick();
            SceneObject* b = pick();
            // Gives 0 to 8. Creation owns two of the nine values, so it is twice as likely as any
            // other operation.
            switch (rnd.Range(0, 9)) {
                case 0:
                case 1: {
                    // About half of the new objects become children of a, when a is alive; the
                    // rest are roots.
                    SceneObject* o = rt.CreateObject("o", rnd.Range(0, 2) ? a : nullptr);
                    auto* busy = o->AddComponent<Busy>();
                    busy->friendObject = Ref<SceneObject>(b);
                    if (b) busy->peer = Ref<Busy>(b->GetComponent<Busy>());
                    objects.emplace_back(o);
                    everBusy.emplace_back(busy);
                    break;
                }
                case 2:
                    // About one destroy in three is delayed by 0.1 s, so later operations can
                    // still hit an object that is already due to go.
                    if (a) rt.Destroy(a, rnd.Range(0, 3) == 0 ? 0.1f : 0.0f);
                    break;
                case 3:
                    // Without the descendant check, a could be put under its own child, making a
                    // cycle in the hierarchy.
                    if (a && b && a != b && !b->IsDescendantOf(a))
                        a->SetParent(b, rnd.Range(0, 2) == 0);
                    break;
                case 4:
                    if (a) a->SetActive(!a->ActiveSelf());
                    break;
                case 5:
                    if (a) {
                        if (Busy* busy = a->GetComponent<Busy>())
                            busy->SetEnabled(!busy->Enabled());
                    }
                    break;
                case 6:
                    // Cloning copies whole subtrees and could grow without limit, so it stops at
                    // 300 tracked objects. Only the copy's root joins objects, but every Busy
                    // inside it is tracked, inactive ones included.
                    if (a && objects.size() < 300) {
                        SceneObject* copy = rt.Instantiate(*a);
                        objects.emplace_back(copy);
                        for (Busy* busy : copy->GetComponentsInChildren<Busy>(true))
                            everBusy.emplace_back(busy);
                    }
                    break;
                case 7:
                    if (a) {
                        // Tasks start only on live components, which the check after the frame
                        // relies on.
                        if (Busy* busy = a->GetComponent<Busy>(); busy && busy->IsLive()) {
                            busy->StartTask(busy->Ticker());
                        }
                    }
                    break;
                case 8:
                    if (a) {
                        if (Busy* busy = a->GetComponent<Busy>()) rt.Destroy(busy);
                    }
                    break;
            }
        }
        world.Step();

        for (const auto& ref : everBusy) {
            Busy* busy = ref.Get();
            if (!busy) continue;  // released: nothing may point into freed memory
            // Destroyed, but the Ref keeps it readable. One that was never active got no create
            // call and must get no destroy call either, so the two flags have to match.
            if (!ref) {
                EXPECT_FALSE(busy->IsLive());
                EXPECT_EQ(busy->createdCalled, busy->destroyedCalled);
                continue;
            }
            SceneObject* owner = busy->Owner();
            ASSERT_NE(owner, nullptr);
            EXPECT_EQ(busy->IsLive(), busy->Enabled() && owner->ActiveInScene());
            // Reads as: no component that is not live may still have running tasks.
            EXPECT_EQ(rt.Tasks().RunningCount(*busy) > 0 && !busy->IsLive(), false);
        }
        // Keep the tracking lists from holding every object ever made.
        if (frame % 50 == 49) {
            // Dropping dead Refs also lets the runtime free the memory they hold, so release gets
            // exercised during the run too.
            std::erase_if(objects, [](const Ref<SceneObject>& r) { return !r; });
            std::erase_if(everBusy, [](const Ref<Busy>& r) { return !r; });
        }
    }
    EXPECT_GT(rt.LiveObjectCount(), 0u);
}

}  // namespace
