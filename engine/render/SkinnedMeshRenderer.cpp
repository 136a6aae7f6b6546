/*
 * Keeps blend shape weights in a vector that grows on demand, checking writes against the mesh's
 * shape count and reads against the vector alone.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

int SkinnedMeshRenderer::BlendShapeCount() {
    auto m = GetMesh();
    return m ? static_cast<int>(m->blendShapes.size()) : 0;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= BlendShapeCount()) {
        Log::Warning("SkinnedMeshRenderer on '" + (Owner() ? Owner()->Name() : std::string("?")) +
                     "': no blend shape " + std::to_string(index));
        return;
    }
    // Setting index 3 on an empty vector makes four entries, the first three at 0, which is also
    // what an index beyond the end reads as.
    if (blendShapeWeights.size() <= static_cast<size_t>(index))
        blendShapeWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
    blendShapeWeights[static_cast<size_t>(index)] = std::clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= blendShapeWeights.size()) return 0.0f;
    return blendShapeWeights[static_cast<size_t>(index)];
}

}  // namespace engine
