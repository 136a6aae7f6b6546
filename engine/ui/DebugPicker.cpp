#include "engine/ui/DebugPicker.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace engine {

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
        if (const TypeInfo* type = c->Type()) {
            type->ForEachField([&](const FieldInfo& f) {
                lines.push_back("  " + f.name + " = " + f.codec->Show(FieldAddress(f, *c)));
            });
        }
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == maxLines && lines.size() > maxLines) {
            out += "... " + std::to_string(lines.size() - i) + " more lines\n";
            break;
        }
        std::string line = lines[i];
        if (line.size() > maxColumns) line = line.substr(0, maxColumns - 3) + "...";
        out += line + "\n";
    }
    return out;
}

}  // namespace engine
