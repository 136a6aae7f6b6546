#pragma once
// BlockArena: memory for many small, long-lived things that a frame visits one after another
// (scene objects and components, the physics engine's bodies and shapes). 2 MiB blocks are
// handed out front to back, so what is made together lies together, in the order it was made;
// each piece is rounded up to a whole number of granules, and a freed piece goes on a list of
// its size for the next piece of that size. Blocks are marked for large pages where the system
// has them, so a pass over thousands of such things touches few pages. Blocks are never given
// back: a scene's things are replaced by the next scene's, which reuse them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

// Builds with the address sanitizer leave the arenas out, so that it still watches each
// allocation of its own.
#if defined(__SANITIZE_ADDRESS__)
#define MASKRUN_BLOCK_ARENAS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MASKRUN_BLOCK_ARENAS 0
#endif
#endif
#ifndef MASKRUN_BLOCK_ARENAS
#define MASKRUN_BLOCK_ARENAS 1
#endif

namespace engine {

class BlockArena {
public:
    // Whether the callers are to use their arenas at all (see MASKRUN_BLOCK_ARENAS).
    static constexpr bool kInUse = MASKRUN_BLOCK_ARENAS != 0;
    static constexpr std::size_t kBlock = std::size_t{2} << 20;
    static constexpr std::size_t kLargest = 4096;  // larger pieces belong on the heap

    // `granule`: a power of two from 16 to 4096; pieces start on granule boundaries.
    explicit BlockArena(std::size_t granule) : granule_(granule), free_(kLargest / granule + 1) {}
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A piece of at least `size` bytes, size <= kLargest.
    void* Take(std::size_t size) {
        const std::size_t granules = (size + granule_ - 1) / granule_;
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<void*>& free = free_[granules];
        if (!free.empty()) {
            void* p = free.back();
            free.pop_back();
            return p;
        }
        const std::size_t bytes = granules * granule_;
        if (static_cast<std::size_t>(end_ - next_) < bytes) NewBlock();
        void* p = next_;
        next_ += bytes;
        return p;
    }

    // Back from Take with the same size.
    void Give(void* p, std::size_t size) {
        const std::size_t granules = (size + granule_ - 1) / granule_;
        std::lock_guard<std::mutex> lock(mutex_);
        free_[granules].push_back(p);
    }

    // Whether `p` lies in one of this arena's blocks.
    bool Owns(const void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        return blocks_.count(reinterpret_cast<std::uintptr_t>(p) / kBlock) != 0;
    }

private:
    void NewBlock() {
        void* block = std::aligned_alloc(kBlock, kBlock);
        if (!block) throw std::bad_alloc();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        madvise(block, kBlock, MADV_HUGEPAGE);  // a hint: without large pages it still works
#endif
        blocks_.insert(reinterpret_cast<std::uintptr_t>(block) / kBlock);
        next_ = static_cast<char*>(block);
        end_ = next_ + kBlock;
    }

    const std::size_t granule_;
    std::mutex mutex_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<std::vector<void*>> free_;  // by size in granules
    std::unordered_set<std::uintptr_t> blocks_;
};

}  // namespace engine
