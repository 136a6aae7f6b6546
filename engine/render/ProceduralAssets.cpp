/*
 * Keeps two process-wide tables of named generators, one for meshes and one for images, and runs a
 * generator when its asset is first looked up. The result is checked, then kept and shared; a
 * failure is logged and remembered, so later lookups return null without trying again.
 * Registration must come before the lookup, as an unknown name simply gives null.
 */
#include "engine/render/ProceduralAssets.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Has three states: not tried yet (`built` null, `failed` false), built, or failed. The last two
// are final until the name is registered again.
template <class Asset, class Factory>
struct Entry {
    Factory factory;
    std::shared_ptr<const Asset> built;
    bool failed = false;
};

std::map<std::string, Entry<Mesh, ProceduralAssets::MeshFactory>>& Meshes() {
    static std::map<std::string, Entry<Mesh, ProceduralAssets::MeshFactory>> meshes;
    return meshes;
}

std::map<std::string, Entry<ProceduralAssets::Image, ProceduralAssets::ImageFactory>>& Images() {
    static std::map<std::string, Entry<ProceduralAssets::Image, ProceduralAssets::ImageFactory>>
        images;
    return images;
}

void Check(const ProceduralAssets::Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        throw std::invalid_argument("pixel array does not match its size");
}

void Check(const Mesh& mesh) {
    mesh.Validate();
}

// The entry is held by reference while the factory runs; a std::map keeps it valid even if the
// factory registers further names. Only a checked asset reaches `built`, so a bad one is never
// handed out.
template <class Asset, class Map>
std::shared_ptr<const Asset> Find(Map& map, const std::string& name, const char* kind) {
    auto it = map.find(name);
    if (it == map.end()) return nullptr;
    auto& e = it->second;
    if (e.built || e.failed) return e.built;
    try {
        auto made = e.factory();
        if (!made) throw std::invalid_argument("the generator made nothing");
        Check(*made);
        e.built = std::move(made);
    } catch (const std::exception& ex) {
        e.failed = true;
        Log::Error(std::string("procedural ") + kind + " '" + name + "': " + ex.what());
    }
    return e.built;
}

}  // namespace

void ProceduralAssets::RegisterMesh(const std::string& name, MeshFactory factory) {
    // Replaces the whole entry, which also clears an earlier failure. Users still holding the old
    // mesh keep it alive through their own pointer.
    Meshes()[name] = {std::move(factory), nullptr, false};
}

void ProceduralAssets::RegisterTexture(const std::string& name, ImageFactory factory) {
    Images()[name] = {std::move(factory), nullptr, false};
}

std::shared_ptr<const Mesh> ProceduralAssets::FindMesh(const std::string& name) {
    return Find<Mesh>(Meshes(), name, "mesh");
}

std::shared_ptr<const ProceduralAssets::Image> ProceduralAssets::FindTexture(
    const std::string& name) {
    auto& map = Images();
    auto it = map.find(name);
    if (it == map.end()) return nullptr;
    auto& e = it->second;
    if (e.built || e.failed) return e.built;
    try {
        Image made = e.factory();
        Check(made);
        e.built = std::make_shared<const Image>(std::move(made));
    } catch (const std::exception& ex) {
        e.failed = true;
        Log::Error("procedural texture '" + name + "': " + ex.what());
    }
    return e.built;
}

// Tells only whether a generator is registered: it does not run it, and stays true after it has
// failed.
bool ProceduralAssets::HasMesh(const std::string& name) {
    return Meshes().count(name) > 0;
}

bool ProceduralAssets::HasTexture(const std::string& name) {
    return Images().count(name) > 0;
}

ProceduralAssets::Image ProceduralAssets::RadialImage(int size,
                                                      const std::function<float(float d2)>& alpha) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres: with size 4, x = 0 gives 0.5 / 4 * 2 - 1 = -0.75. The
            // corner's squared distance is then 1.125, so `alpha` must handle values above 1 too.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float a = alpha(dx * dx + dy * dy);
            unsigned char* px = &img.rgba[static_cast<size_t>((y * size + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            // `alpha` has to stay within 0 to 1 to fit the byte; 0.5 gives 127.5, rounded to 128.
            px[3] = static_cast<unsigned char>(std::lround(a * 255.0f));
        }
    }
    return img;
}

}  // namespace engine
