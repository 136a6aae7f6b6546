#pragma once
// Surface settings shared by every renderer that uses them: a change shows on every user for
// the whole process. Materials are found by name in one process-wide library; a renderer can
// also own an unnamed one.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    struct TextureTransform {
        Vec2 offset{0.0f};
        Vec2 scale{1.0f};
    };

    explicit Material(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    Rgba baseColor{};
    Rgba emissive{0.0f, 0.0f, 0.0f, 0.0f};  // added to the lit colour (flash effects)
    // Rim light: rgb x alpha added where the surface turns away from the eye, so a character's
    // outline reads against any background. Alpha 0 is none; lit materials only.
    Rgba rim{1.0f, 1.0f, 1.0f, 0.0f};
    // Texture of the base map: "" none, "checker" or "stripes" (built in), a texture made by a
    // registered generator (ProceduralAssets), or a PNG under the assets folder.
    std::string texture;
    bool unlit = false;

    // Texture offset and scale by property name ("_BaseMap" drives the base texture).
    Vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);
    Vec2 GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vec2& scale);
    const TextureTransform& BaseMap() const;

    // The process-wide material of that name, made (white) on first use.
    static std::shared_ptr<Material> Shared(const std::string& name);
    static std::shared_ptr<Material> FindShared(const std::string& name);

private:
    std::string name_;
    std::map<std::string, TextureTransform> textures_;
};

}  // namespace engine
