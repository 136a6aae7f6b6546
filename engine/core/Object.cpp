#include "engine/core/Object.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define MASKRUN_OBJECT_LARGE_PAGES 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MASKRUN_OBJECT_BLOCKS 0  // the sanitizer watches each object's own allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MASKRUN_OBJECT_BLOCKS 0
#endif
#endif
#ifndef MASKRUN_OBJECT_BLOCKS
#define MASKRUN_OBJECT_BLOCKS 1
#endif

namespace engine {

namespace {

// Memory for objects and components: 2 MiB blocks handed out front to back, so what is made
// together lies together in the order it was made, each piece rounded up to whole cache lines
// (a type's first line is its first line in memory, which the classes use to keep their
// per-frame fields together). A freed piece is kept on a list of its size and reused by the
// next object of that size. Blocks are never given back: a scene's objects are replaced by the
// next scene's. Larger objects take the heap.
class ObjectBlocks {
public:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kBlock = std::size_t{2} << 20;
    static constexpr std::size_t kLargest = 4096;

    static ObjectBlocks& Get() {
        static ObjectBlocks* blocks = new ObjectBlocks();  // lives to the process's end
        return *blocks;
    }

    void* Take(std::size_t size) {
        const std::size_t lines = (size + kLine - 1) / kLine;
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<void*>& free = free_[lines];
        if (!free.empty()) {
            void* p = free.back();
            free.pop_back();
            return p;
        }
        const std::size_t bytes = lines * kLine;
        if (next_ + bytes > end_) NewBlock();
        void* p = next_;
        next_ += bytes;
        return p;
    }

    void Give(void* p, std::size_t size) {
        const std::size_t lines = (size + kLine - 1) / kLine;
        std::lock_guard<std::mutex> lock(mutex_);
        free_[lines].push_back(p);
    }

private:
    void NewBlock() {
        void* block = std::aligned_alloc(kBlock, kBlock);
        if (!block) throw std::bad_alloc();
#ifdef MASKRUN_OBJECT_LARGE_PAGES
        madvise(block, kBlock, MADV_HUGEPAGE);  // a hint: without large pages it still works
#endif
        next_ = static_cast<char*>(block);
        end_ = next_ + kBlock;
    }

    std::mutex mutex_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<void*> free_[kLargest / kLine + 1];
};

}  // namespace

void* Object::operator new(std::size_t size) {
    if (!MASKRUN_OBJECT_BLOCKS || size > ObjectBlocks::kLargest) return ::operator new(size);
    return ObjectBlocks::Get().Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!MASKRUN_OBJECT_BLOCKS || size > ObjectBlocks::kLargest) {
        ::operator delete(p, size);
        return;
    }
    ObjectBlocks::Get().Give(p, size);
}

Object::Object() : life_(std::make_shared<LifeBlock>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
    life_->destroyed = true;
}

}  // namespace engine
