/*
 * Keeps texture transforms per property name and a process-wide library of named materials.
 * Readers fall back to one identity transform for a property never set, while setters create the
 * entry. A mutex guards the library's map but not the fields of the materials in it.
 */
#include "engine/render/Material.h"

#include <mutex>

namespace engine {

namespace {
const Material::TextureTransform kIdentity{};
constexpr const char* kBaseMap = "_BaseMap";

// Function-local statics are built on first use, so the library also works when called during
// static initialisation.
std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<Material>>& Library() {
    static std::map<std::string, std::shared_ptr<Material>> lib;
    return lib;
}
}  // namespace

Vec2 Material::GetTextureOffset(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? kIdentity.offset : it->second.offset;
}
void Material::SetTextureOffset(const std::string& property, const Vec2& offset) {
    // A new entry starts with offset 0 and scale 1, so setting one leaves the other neutral.
    textures_[property].offset = offset;
}
Vec2 Material::GetTextureScale(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? kIdentity.scale : it->second.scale;
}
void Material::SetTextureScale(const std::string& property, const Vec2& scale) {
    textures_[property].scale = scale;
}
// The reference points into the map or to the shared identity, so it must not outlive this
// material.
const Material::TextureTransform& Material::BaseMap() const {
    auto it = textures_.find(kBaseMap);
    return it == textures_.end() ? kIdentity : it->second;
}

std::shared_ptr<Material> Material::Shared(const std::string& name) {
    std::lock_guard lock(LibraryMutex());
    auto& slot = Library()[name];
    // Lookup and creation happen under one lock, so two threads asking for a new name get the same
    // material.
    if (!slot) slot = std::make_shared<Material>(name);
    return slot;
}

// Unlike Shared, a miss returns null and adds nothing to the library.
std::shared_ptr<Material> Material::FindShared(const std::string& name) {
    std::lock_guard lock(LibraryMutex());
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

}  // namespace engine
