#include "engine/core/Object.h"

#include "engine/core/BlockArena.h"

namespace engine {

namespace {

// Objects and components in whole 64-byte lines: a type's first line is its first line in
// memory, which the classes use to keep their per-frame fields together.
BlockArena& ObjectBlocks() {
    static BlockArena* blocks = new BlockArena(64);  // lives to the process's end
    return *blocks;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    if (!BlockArena::kInUse || size > BlockArena::kLargest) return ::operator new(size);
    return ObjectBlocks().Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!BlockArena::kInUse || size > BlockArena::kLargest) {
        ::operator delete(p);
        return;
    }
    ObjectBlocks().Give(p, size);
}

Object::Object() : life_(std::make_shared<LifeBlock>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
    life_->destroyed = true;
}

}  // namespace engine
