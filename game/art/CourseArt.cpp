/*
 * Builds the meshes and textures of the course's hazards and badges from primitives and per-pixel
 * formulas. The meshes are lists of parts, each with a place, a size and a rotation in degrees,
 * which PieceMeshBuilder merges into one. The textures start from a blank image and are written
 * pixel by pixel through Put. Register hands the builders over under the names in the header.
 */
#include "game/art/CourseArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/art/PieceMeshBuilder.h"

namespace game {

namespace {

using engine::PrimitiveType;
using engine::Vec3;
using Part = PieceMeshBuilder::Part;
using Image = engine::ProceduralAssets::Image;

constexpr float kPi = 3.14159265f;

// Every byte starts at 255, so an untouched pixel is opaque white.
Image Blank(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    return image;
}

// Four bytes per pixel, row after row. The coordinates are not checked, so callers keep x and y
// inside the image.
void Put(Image& image, int x, int y, unsigned char r, unsigned char g, unsigned char b,
         unsigned char a = 255) {
    const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
    image.rgba[i] = r;
    image.rgba[i + 1] = g;
    image.rgba[i + 2] = b;
    image.rgba[i + 3] = a;
}

}  // namespace

std::shared_ptr<engine::Mesh> CourseArt::SawBlade() {
    // The disc: a cylinder (axis along y) turned to face along z.
    std::vector<Part> parts{
        {PrimitiveType::Cylinder, {0, 0, 0}, {0.84f, 0.08f, 0.84f}, {90, 0, 0}}};
    constexpr int kTeeth = 16;
    // Teeth stand 22.5 degrees apart with their centres 0.44 from the axis. Tooth 4 is at 90
    // degrees, so it sits at (0, 0.44) and is turned by 150. The part takes degrees while cos and
    // sin take radians, hence both angle and rad.
    for (int i = 0; i < kTeeth; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / kTeeth;
        const float rad = angle * kPi / 180.0f;
        // Each tooth a small box at the rim, leaning forward like a real saw's.
        parts.push_back({PrimitiveType::Box,
                         {0.44f * std::cos(rad), 0.44f * std::sin(rad), 0},
                         {0.13f, 0.07f, 0.06f},
                         {0, 0, angle + 60.0f}});
    }
    return PieceMeshBuilder::Merge(parts);
}

std::shared_ptr<engine::Mesh> CourseArt::CutterBlade() {
    std::vector<Part> parts{{PrimitiveType::Box, {0, 0.06f, 0}, {1.0f, 0.12f, 0.03f}}};
    constexpr int kTeeth = 14;
    for (int i = 0; i < kTeeth; ++i) {
        // Each tooth stands in the middle of one of 14 equal slots from -0.5 to 0.5: the first at
        // about -0.464, the last at about 0.464. The 45 degree turn points a corner of the box
        // downward.
        const float x = -0.5f + (static_cast<float>(i) + 0.5f) / kTeeth;
        parts.push_back({PrimitiveType::Box, {x, -0.01f, 0}, {0.035f, 0.035f, 0.025f}, {0, 0, 45}});
    }
    return PieceMeshBuilder::Merge(parts);
}

std::shared_ptr<engine::Mesh> CourseArt::GooPuddle() {
    std::vector<Part> parts{{PrimitiveType::Box, {0, 0.02f, 0}, {1.0f, 0.04f, 1.0f}}};
    // Bulges and bubbles, spread over the puddle in a fixed pattern.
    const float spots[][4] = {{-0.3f, -0.3f, 0.22f, 0.06f}, {0.25f, -0.1f, 0.3f, 0.08f},
                              {-0.05f, 0.3f, 0.26f, 0.07f}, {0.35f, 0.35f, 0.14f, 0.1f},
                              {-0.38f, 0.1f, 0.12f, 0.09f}, {0.1f, -0.38f, 0.1f, 0.08f},
                              {0.02f, 0.02f, 0.18f, 0.05f}};
    // A spot holds x, z, width and height. The width serves for both x and z, so bulges are round
    // seen from above.
    for (const auto& s : spots)
        parts.push_back({PrimitiveType::Sphere, {s[0], 0.03f, s[1]}, {s[2], s[3], s[2]}});
    return PieceMeshBuilder::Merge(parts);
}

Image CourseArt::Stripes(unsigned char r0, unsigned char g0, unsigned char b0, unsigned char r1,
                         unsigned char g1, unsigned char b1) {
    constexpr int kSize = 64;
    Image image = Blank(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Diagonal bands, four across the tile, so neighbouring tiles join up.
            const bool first = ((x + y) / 16) % 2 == 0;
            // On row 0, x from 0 to 15 is band 0 in the first colour and 48 to 63 is band 3 in the
            // second. The next tile starts with band 4, the first colour again; an odd number of
            // bands would show a seam.
            if (first) {
                Put(image, x, y, r0, g0, b0);
            } else {
                Put(image, x, y, r1, g1, b1);
            }
        }
    }
    return image;
}

Image CourseArt::Goo() {
    constexpr int kSize = 64;
    Image image = Blank(kSize, kSize);
    const float bubbles[][3] = {{12, 14, 6}, {40, 10, 4}, {50, 40, 7}, {20, 44, 5},
                                {33, 28, 3}, {58, 58, 4}, {6, 56, 3}};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float light = 0.0f;
            // A ring is brightest where the distance equals the bubble's radius and fades to
            // nothing 1.5 pixels to either side. For the bubble at (12, 14) with radius 6, pixel
            // (18, 14) gets 1 and (19, 14) about 0.33. The maximum keeps overlapping rings from
            // adding up past 1.
            for (const auto& b : bubbles) {
                const float d =
                    std::hypot(static_cast<float>(x) - b[0], static_cast<float>(y) - b[1]);
                // A pale ring for each bubble.
                light = std::max(light, 1.0f - std::abs(d - b[2]) / 1.5f);
            }
            light = std::clamp(light, 0.0f, 1.0f);
            const auto mix = [light](float from, float to) {
                return static_cast<unsigned char>(from + (to - from) * light);
            };
            // Dark purple goo with poison-green bubble rims: reads as something to avoid.
            Put(image, x, y, mix(58, 150), mix(20, 235), mix(80, 70));
        }
    }
    return image;
}

Image CourseArt::BadgePlate() {
    constexpr int kW = 64, kH = 32;
    constexpr float kRadius = 12.0f;
    Image image = Blank(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Distance outside the rounded rectangle, for a soft one-pixel edge.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The pixel centre is pulled to the nearest point of an inner rectangle, x 12 to 52
            // and y 12 to 20. The distance to that point, less the radius, is negative inside the
            // plate and positive outside.
            const float cx = std::clamp(px, kRadius, kW - kRadius);
            const float cy = std::clamp(py, kRadius, kH - kRadius);
            const float outside = std::hypot(px - cx, py - cy) - kRadius;
            // Only the corners turn soft: pixel (0, 16) has outside = -0.5 and stays opaque, (3,
            // 3) has about 0.02 and gets alpha 122, and (0, 0) is clear. Clear pixels stay white,
            // so filtering does not darken the rim.
            const float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);
            Put(image, x, y, 255, 255, 255, static_cast<unsigned char>(alpha * 255.0f));
        }
    }
    return image;
}

void CourseArt::Register() {
    using engine::ProceduralAssets;
    ProceduralAssets::RegisterMesh(kSawBlade, &CourseArt::SawBlade);
    ProceduralAssets::RegisterMesh(kCutterBlade, &CourseArt::CutterBlade);
    ProceduralAssets::RegisterMesh(kGooPuddle, &CourseArt::GooPuddle);
    // The stripe builders are wrapped in lambdas to fix their six colour values, since a
    // registered builder is called without arguments.
    ProceduralAssets::RegisterTexture(kHazardStripes,
                                      [] { return Stripes(230, 30, 25, 250, 250, 250); });
    ProceduralAssets::RegisterTexture(kWarningStripes,
                                      [] { return Stripes(255, 200, 0, 25, 25, 25); });
    ProceduralAssets::RegisterTexture(kGooTexture, &CourseArt::Goo);
    ProceduralAssets::RegisterTexture(kBadgePlate, &CourseArt::BadgePlate);
}

}  // namespace game
