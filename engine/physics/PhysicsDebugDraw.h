/*
 * Adapter that PhysicsWorld::DrawDebug creates for a single drawing pass and detaches from Bullet
 * before it goes out of scope.
 */
#pragma once
// Turns Bullet's wireframe drawing of the collision shapes into debug lines.
#include <LinearMath/btIDebugDraw.h>

namespace engine {

class DebugLines;

class PhysicsDebugDraw final : public btIDebugDraw {
public:
    explicit PhysicsDebugDraw(DebugLines& lines) : lines_(lines) {}

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char* warning) override;
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    // Not owned: the line store must outlive this drawer.
    DebugLines& lines_;
    // Bullet reads this through getDebugMode to choose what to draw.
    int mode_ = DBG_DrawWireframe;
};

}  // namespace engine
