/*
 * Hands Bullet's debug output to the engine: each segment becomes one debug line with alpha fixed
 * at 1, each warning a log entry starting with "physics: ".
 */
#include "engine/physics/PhysicsDebugDraw.h"

#include "engine/core/Log.h"
#include "engine/debug/DebugLines.h"

namespace engine {

void PhysicsDebugDraw::drawLine(const btVector3& from, const btVector3& to,
                                const btVector3& color) {
    lines_.Add(Vec3(from.x(), from.y(), from.z()), Vec3(to.x(), to.y(), to.z()),
               Rgba{color.x(), color.y(), color.z(), 1.0f});
}

void PhysicsDebugDraw::reportErrorWarning(const char* warning) {
    Log::Warning(std::string("physics: ") + warning);
}

}  // namespace engine
