#pragma once
// The art of the course's hazards, gates and level badges, made in code and registered by name
// with the procedural assets: a toothed saw blade, a serrated cutter blade, a lumpy goo puddle,
// red-and-white and yellow-and-black warning stripes, a bubbly goo surface and the badge's
// rounded plate.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/ProceduralAssets.h"

namespace game {

class CourseArt {
public:
    static constexpr const char* kSawBlade = "SawBlade";
    static constexpr const char* kCutterBlade = "CutterBlade";
    static constexpr const char* kGooPuddle = "GooPuddle";
    static constexpr const char* kHazardStripes = "HazardStripes";    // red and white
    static constexpr const char* kWarningStripes = "WarningStripes";  // yellow and black
    static constexpr const char* kGooTexture = "GooTexture";
    static constexpr const char* kBadgePlate = "BadgePlate";

    // A blade of 1 across in the x-y plane, 0.08 thick, with 16 teeth around its rim.
    static std::shared_ptr<engine::Mesh> SawBlade();
    // A blade 1 long along x, its teeth pointing down (-y).
    static std::shared_ptr<engine::Mesh> CutterBlade();
    // A flat puddle about 1 x 1 with bulges, lying on y = 0.
    static std::shared_ptr<engine::Mesh> GooPuddle();
    static engine::ProceduralAssets::Image Stripes(unsigned char r0, unsigned char g0,
                                                   unsigned char b0, unsigned char r1,
                                                   unsigned char g1, unsigned char b1);
    static engine::ProceduralAssets::Image Goo();
    // White with rounded, soft corners (the badge image tints it).
    static engine::ProceduralAssets::Image BadgePlate();

    // Registers all of the above once per process.
    static void Register();
};

}  // namespace game
