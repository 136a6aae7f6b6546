#pragma once
// Builds the four face stages of a mask (plain, eyes, lips, nose) as meshes carrying the
// feature blend shapes the mask display drives. The shape indices are the display's contract:
//   0, 4, 5   mouth variants 1, 2, 3 (variant 0 is the stage's own mouth)
//   1, 2, 3   eye looks (eye variant 2 is shape 2)
//   6 - 9     nose variants 1 - 4
//   10, 11    wince for a hit from the left, and from anywhere else
//   12        mouth removed
//   13 - 16   end expression A for mouth variants 0 - 3; 17 - 20 expression B
//   21        melt: the face sags and droops
// Every shape moves vertices on every stage: a feature a stage does not show still moves the
// face surface around where it would sit. The face looks toward -z, at a camera behind the
// runner, and spans about 1 x 1.25 around the origin.
#include <memory>

#include "engine/render/Mesh.h"

namespace game {

class FaceMeshBuilder {
public:
    enum class Stage { Plain = 0, Eyes, Lips, Nose };
    static constexpr int kShapeCount = 22;
    static constexpr int kStageCount = 4;

    static std::shared_ptr<engine::Mesh> Build(Stage stage);
    // The procedural mesh name of a stage ("MaskFacePlain", "MaskFaceEyes", ...).
    static const char* MeshName(Stage stage);
    static const char* ShapeName(int shape);
};

}  // namespace game
