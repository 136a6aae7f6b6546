/*
 * Creates the shared LifeBlock, and marks it when the object's memory goes.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() : life_(std::make_shared<LifeBlock>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
    life_->destroyed = true;
}

}  // namespace engine
