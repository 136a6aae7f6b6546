// Raising a bus event against the plain alternative: a loop over a vector of std::function.
// Prints the ratio per listener count; the aim is within 1.3x at 8 listeners.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchTable.h"
#include "engine/core/Arg.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/DesignerTools.h"
#include "framework/EventName.h"
#include "framework/Events.h"

// g++ pairs the replaced operators below with malloc/free after inlining and warns about a
// mismatch that is not there (both sides are replaced together).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every heap allocation of the process is counted, so the raise loop can show it makes none.
static std::atomic<long> gAllocations{0};

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Sink {
    long sum = 0;
    void OnEvent(const engine::Arg& arg) { sum += arg.As<int>().value_or(0); }
};

std::vector<Sink> gSinks(64);

void BusRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    using OrvGameBase::EventName;
    for (int i = 0; i < n; ++i) {
        OrvGameBase::Events::AddEvent(EventName::TouchHold,
                                      ORV_LISTENER_OF(&gSinks[i], &Sink::OnEvent));
    }
    const engine::Arg arg(1);
    OrvGameBase::Events::InvokeEvent(EventName::TouchHold, arg);  // warm
    const long before = gAllocations.load();
    for (auto _ : state) {
        OrvGameBase::Events::InvokeEvent(EventName::TouchHold, arg);
    }
    state.counters["allocs_per_raise"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    for (int i = 0; i < n; ++i) {
        OrvGameBase::Events::RemoveEvent(EventName::TouchHold,
                                         ORV_LISTENER_OF(&gSinks[i], &Sink::OnEvent));
    }
    benchmark::DoNotOptimize(gSinks[0].sum);
}

void PlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::function<void(const engine::Arg&)>> listeners;
    for (int i = 0; i < n; ++i) {
        Sink* s = &gSinks[i];
        listeners.emplace_back([s](const engine::Arg& a) { s->OnEvent(a); });
    }
    const engine::Arg arg(1);
    for (auto _ : state) {
        for (auto& l : listeners)
            l(arg);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(gSinks[0].sum);
}

BENCHMARK(BusRaise)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(PlainLoop)->Arg(1)->Arg(8)->Arg(64);

// Keeps the fastest repetition of each benchmark (the machine's other load only ever adds
// time) and prints bus / plain ratios at the end. Run with --benchmark_repetitions=N.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            const double t = r.GetAdjustedRealTime();
            auto it = best_.find(name);
            if (it == best_.end() || t < it->second) best_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (int n : {1, 8, 64}) {
            const std::string suffix = "/" + std::to_string(n);
            const double bus = best_["BusRaise" + suffix];
            const double plain = best_["PlainLoop" + suffix];
            if (plain > 0) {
                std::printf(
                    "bus / plain loop at %2d listeners: %.2fx (fastest runs: %.1f ns vs %.1f ns)\n",
                    n, bus / plain, bus, plain);
            }
        }
    }

private:
    std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The table's figure: 8 listeners, bus and plain loop in turns, 200,000 raises a turn.
    using OrvGameBase::EventName;
    constexpr int kRaises = 200000;
    for (int i = 0; i < 8; ++i) {
        OrvGameBase::Events::AddEvent(EventName::TouchHold,
                                      ORV_LISTENER_OF(&gSinks[i], &Sink::OnEvent));
    }
    std::vector<std::function<void(const engine::Arg&)>> plain;
    for (int i = 0; i < 8; ++i) {
        Sink* s = &gSinks[i];
        plain.emplace_back([s](const engine::Arg& a) { s->OnEvent(a); });
    }
    const engine::Arg arg(1);
    OrvGameBase::Events::InvokeEvent(EventName::TouchHold, arg);  // warm
    // kRaises raises against as many plain loops, in turns; the raises' allocations are counted.
    const auto raisesAgainstPlain = [&](long& allocations) {
        return benchtable::RunInterleaved(
            [&] {
                const long before = gAllocations.load();
                for (int i = 0; i < kRaises; ++i)
                    OrvGameBase::Events::InvokeEvent(EventName::TouchHold, arg);
                allocations += gAllocations.load() - before;
            },
            [&] {
                for (int i = 0; i < kRaises; ++i) {
                    for (auto& l : plain)
                        l(arg);
                    benchmark::ClobberMemory();
                }
            },
            9);
    };
    long busAllocations = 0;
    const benchtable::Interleaved r = raisesAgainstPlain(busAllocations);
    benchmark::DoNotOptimize(gSinks[0].sum);
    std::printf(
        "bus raise at 8 listeners: %.1f ns, plain loop %.1f ns, interleaved ratio %.2f, "
        "%ld allocations\n",
        r.subject / kRaises * 1e9, r.baseline / kRaises * 1e9, r.ratio, busAllocations);
    benchtable::Row("bus raise at 8 listeners vs plain loop, interleaved", "<= 1.2x, 0 allocations",
                    benchtable::Format("%.2fx", r.ratio, r.turns) + ", " +
                        std::to_string(busAllocations) + " allocations",
                    r.ratio / 1.2);

    // The same with the observer the game installs on the bus: the designer overlay's list of
    // the latest events, noted on every raise but LATE_UPDATE (as the game's frame loop does).
    {
        engine::Runtime rt;
        engine::SceneLoader loader(std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR));
        engine::Haptics haptics;
        engine::DesignerTools tools(rt, loader, haptics);
        tools.SetEventNamer([](int event) {
            return OrvGameBase::EventNameToString(static_cast<EventName>(event));
        });
        OrvGameBase::Events::SetRaiseObserver([&](EventName name, const engine::Arg&) {
            if (name != EventName::LATE_UPDATE)
                tools.NoteEvent(static_cast<int>(name), rt.GetTime().frameCount);
        });
        OrvGameBase::Events::InvokeEvent(EventName::TouchHold, arg);  // warm
        long observedAllocations = 0;
        const benchtable::Interleaved o = raisesAgainstPlain(observedAllocations);
        OrvGameBase::Events::SetRaiseObserver(nullptr);
        // The overlay's text names the events it kept: shown, so the noting is not optimised
        // away and the names are seen to come out right.
        const std::string text = tools.OverlayText();
        std::printf(
            "bus raise with the game's observer: interleaved ratio %.2f, %ld allocations; "
            "overlay starts: %s\n",
            o.ratio, observedAllocations, text.substr(0, text.find('\n', 40)).c_str());
        benchtable::Row(
            "bus raise at 8 listeners with the game's observer vs plain loop, "
            "interleaved",
            "<= 1.2x, 0 allocations",
            benchtable::Format("%.2fx", o.ratio, o.turns) + ", " +
                std::to_string(observedAllocations) + " allocations",
            o.ratio / 1.2);
    }
    benchmark::Shutdown();
    return 0;
}
