// Counts heap allocations made while raising bus events. The global allocation functions are
// replaced for the whole test program: every non-aligned form goes to malloc/free, and the
// count is taken only while a test switches it on. In the AddressSanitizer build the
// replacement is left out, so that the sanitizer keeps its own new/delete mismatch checks for
// every other test, and these tests skip.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Arg.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/Listener.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORV_COUNTS_ALLOCATIONS 0
#else
#define ORV_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

#if ORV_COUNTS_ALLOCATIONS
void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    return p;
}
#endif
}  // namespace

#if ORV_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

namespace {

using OrvGameBase::EventName;
using OrvGameBase::Events;
using OrvGameBase::Listener;

struct Sink {
    long sum = 0;
    void OnEvent(const engine::Arg& a) { sum += a.As<int>().value_or(0); }
};

class CountAllocations {
public:
    CountAllocations() {
        gAllocations = 0;
        gCounting = true;
    }
    ~CountAllocations() { gCounting = false; }
    long Count() const { return gAllocations.load(); }
};

TEST(EventsTestAllocation, WarmRaisesDoNotAllocate) {
    if (!ORV_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizer";
    constexpr EventName kName = EventName::OpponentWin;  // raised by no game code
    std::vector<Sink> sinks(8);
    for (Sink& s : sinks)
        Events::AddEvent(kName, Listener(&s, &Sink::OnEvent, "OnEvent"));
    const engine::Arg arg(2);
    Events::InvokeEvent(kName, arg);  // warm

    long allocations = 0;
    {
        CountAllocations counter;
        for (int i = 0; i < 100; ++i)
            Events::InvokeEvent(kName, arg);
        Events::InvokeEvent(EventName::LATE_UPDATE, engine::Arg());
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(sinks[7].sum, 2 * 101);
    for (Sink& s : sinks)
        Events::RemoveEvent(kName, Listener(&s, &Sink::OnEvent));
}

TEST(EventsTestAllocation, MakingAndComparingListenersDoesNotAllocate) {
    if (!ORV_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizer";
    Sink a, b;
    long allocations = 0;
    bool equal = false, different = true;
    {
        CountAllocations counter;
        const Listener x(&a, &Sink::OnEvent, "OnEvent");
        const Listener y = ORV_LISTENER_OF(&a, &Sink::OnEvent);
        equal = x == y;
        different = x == Listener(&b, &Sink::OnEvent);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(equal);
    EXPECT_FALSE(different);
}

}  // namespace
