/*
 * Finds the object under a screen point and describes an object as text. At sends a segment from
 * the near to the far clip plane through the physics world; AtWithBounds starts from that result
 * and replaces it when the segment enters a mesh's bounding box closer to the eye. Both measure
 * distance from the camera's position, which makes the two kinds of hit comparable. Describe needs
 * no pick and works on whichever object it is given.
 */
#include "engine/ui/DebugPicker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Where the ray from `origin` along `direction` (in the box's space) enters the box, as a
// multiple of `direction`; negative when it misses.
float EnterBox(const Vec3& origin, const Vec3& direction, const Vec3& lo, const Vec3& hi) {
    // Intersects the ranges in which the ray is between each pair of faces. From (-2, 0, 0) along
    // (4, 0, 0), a box from -1 to 1 on each axis is entered at 0.25 and left at 0.75. Starting
    // `enter` at 0 makes an origin inside the box return 0.
    float enter = 0.0f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to this pair of faces: dividing would give infinities or NaN, and the ray is
        // either between them all the way or never.
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return -1.0f;
            continue;
        }
        float a = (lo[axis] - origin[axis]) / direction[axis];
        float b = (hi[axis] - origin[axis]) / direction[axis];
        // A negative direction meets the high face first.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return -1.0f;
    }
    return enter;
}

}  // namespace

DebugPicker::Pick DebugPicker::AtWithBounds(Runtime& runtime, Vec2 screen) {
    // Without a physics world this is an empty pick, and the meshes are still searched.
    Pick best = At(runtime, screen);
    Camera* camera = Camera::Main(runtime);
    if (!camera) return best;
    const Vec3 eye = camera->Owner()->Position();
    const Vec3 from = camera->ScreenToWorldPoint(Vec3(screen, camera->nearClip));
    const Vec3 to = camera->ScreenToWorldPoint(Vec3(screen, camera->farClip));
    for (MeshRenderer* r : runtime.FindComponents<MeshRenderer>()) {
        if (!r->IsLive()) continue;
        const std::shared_ptr<const Mesh> mesh = r->GetMesh();
        if (!mesh || mesh->positions.empty()) continue;
        // The box is rebuilt from every vertex on each call, so the cost grows with the size of
        // the meshes.
        Vec3 lo = mesh->positions.front(), hi = lo;
        for (const Vec3& p : mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The ray in the mesh's own space, where its box is axis-aligned.
        const Mat4 toWorld = r->Owner()->LocalToWorld();
        // An object scaled flat to nothing has no inside to meet.
        if (!(std::fabs(glm::determinant(toWorld)) > 1e-12f)) continue;
        const Mat4 toLocal = glm::inverse(toWorld);
        const Vec3 a = Vec3(toLocal * Vec4(from, 1.0f));
        const Vec3 b = Vec3(toLocal * Vec4(to, 1.0f));
        // b - a is left unnormalised, so t is a fraction of the near-to-far segment. An affine
        // transform keeps such fractions, which is why the same t gives the world point below.
        const float t = EnterBox(a, b - a, lo, hi);
        // Written as a negation so that a NaN is rejected as well.
        if (!(t >= 0.0f && t <= 1.0f)) continue;
        const Vec3 point = from + (to - from) * t;
        const float distance = glm::length(point - eye);
        // On equal distances the earlier find stays, so a collider wins over a mesh box.
        if (best.object && best.distance <= distance) continue;
        best.object = r->Owner();
        best.point = point;
        best.distance = distance;
    }
    return best;
}

DebugPicker::Pick DebugPicker::At(Runtime& runtime, Vec2 screen) {
    Pick pick;
    Camera* camera = Camera::Main(runtime);
    PhysicsWorld* world = runtime.FindService<PhysicsWorld>();
    if (!camera || !world) return pick;
    const Vec3 from = camera->ScreenToWorldPoint(Vec3(screen, camera->nearClip));
    const Vec3 to = camera->ScreenToWorldPoint(Vec3(screen, camera->farClip));
    const PhysicsWorld::RayHit hit = world->Raycast(from, to);
    if (!hit.collider || !hit.collider->Owner()) return pick;
    pick.object = hit.collider->Owner();
    pick.point = hit.point;
    // Measured from the camera rather than from the near plane where the ray starts.
    pick.distance = glm::length(hit.point - camera->Owner()->Position());
    return pick;
}

std::string DebugPicker::Describe(const SceneObject& object, size_t maxLines, size_t maxColumns) {
    std::vector<std::string> lines;
    std::string path = object.Name();
    for (const SceneObject* p = object.Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    lines.push_back(path);
    for (const auto& owned : object.Components()) {
        Component* c = owned.get();
        if (!c || c->IsDestroyed()) continue;
        lines.push_back(c->TypeName() + (c->Enabled() ? "" : " (off)"));
        // A component without type information is listed by name only.
        if (const TypeInfo* type = c->Type()) {
            type->ForEachField([&](const FieldInfo& f) {
                lines.push_back("  " + f.name + " = " + f.codec->Show(FieldAddress(f, *c)));
            });
        }
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The notice takes the last permitted line: 30 lines with maxLines 24 give 23 lines and
        // "... 7 more lines".
        if (i + 1 == maxLines && lines.size() > maxLines) {
            out += "... " + std::to_string(lines.size() - i) + " more lines\n";
            break;
        }
        std::string line = lines[i];
        // The dots count towards the limit: at 60 columns, 57 characters and "..." remain.
        // maxColumns has to be at least 3 for the subtraction.
        if (line.size() > maxColumns) line = line.substr(0, maxColumns - 3) + "...";
        out += line + "\n";
    }
    return out;
}

}  // namespace engine
