#pragma once
// A renderer of a deformable mesh: the shared mesh's blend shapes are mixed in by weights of
// 0-100 each frame it is drawn. The shared mesh and material can be handed to a plain mesh
// renderer (a frozen copy of a mask).
#include <vector>

#include "engine/render/BlendShapeTarget.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer, public BlendShapeTarget {
public:
    std::vector<float> blendShapeWeights;

    std::shared_ptr<const Mesh> SharedMesh() { return GetMesh(); }
    void SetSharedMesh(std::shared_ptr<const Mesh> m) { SetMesh(std::move(m)); }
    int BlendShapeCount();
    // Out-of-range indices are ignored with a log line; weights are clamped to 0-100.
    void SetBlendShapeWeight(int index, float weight) override;
    float GetBlendShapeWeight(int index) const override;
};

}  // namespace engine
