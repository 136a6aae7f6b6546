/*
 * Draws each interface icon from arithmetic instead of loading a picture. A shape function
 * describes one pixel at a time as a signed distance, negative inside the shape, and Paint calls
 * it across the image and packs the colours into RGBA bytes. Cover turns distances into soft-edged
 * weights, Mix layers colours with them, and the last step of a shape sets its alpha. Register
 * ties the shapes to the names declared in the header.
 */
#include "game/ui/HudArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/ProceduralAssets.h"

namespace game {

namespace {

using Image = engine::ProceduralAssets::Image;

struct Colour {
    float r, g, b, a;
};

// Paints every pixel from a function of its centre in units of the image height (x in
// 0..width/height, y 0..1 upwards as the image shows on screen) and the size of one pixel in
// those units. Interface images show the first row at the top.
Image Paint(int w, int h, const std::function<Colour(float x, float y, float px)>& shade) {
    // Both axes are scaled by the height, so a circle stays round in a wide image. In a 192 by 64
    // image x runs to 3 and px is 1/64.
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const float px = 1.0f / static_cast<float>(h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const Colour c = shade((static_cast<float>(i) + 0.5f) * px,
                                   1.0f - (static_cast<float>(j) + 0.5f) * px, px);
            unsigned char* p = &img.rgba[(static_cast<size_t>(j) * w + i) * 4];
            // Clamping first keeps the conversion to a byte in range, and adding 0.5 rounds to
            // nearest: 0.78 becomes 198.9, then 199.4, and is stored as 199.
            p[0] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = static_cast<unsigned char>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return img;
}

// Coverage of the inside of a signed distance (negative inside), smoothed over a pixel.
float Cover(float d, float px) {
    // On the edge the result is 0.5, and it reaches 1 half a pixel inside and 0 half a pixel
    // outside.
    return std::clamp(0.5f - d / px, 0.0f, 1.0f);
}

// Blends alpha along with the colour; t is not clamped here, and the callers pass a Cover result,
// which lies in 0..1.
Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Signed distance to a thick line from a to b. The point is projected on the segment, and clamping
// h to the ends makes the caps round. The ends must differ, or the division is 0 by 0.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    const float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
    return std::hypot(pax - bax * h, pay - bay * h) - r;
}

// Signed distance to a box centred on (cx, cy). The half sizes hw and hh include the rounding: the
// box is shrunk by r, measured, then grown again. The hypot term counts outside the shrunk box and
// the min term inside it.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}

Image Coin() {
    return Paint(128, 128, [](float x, float y, float px) {
        const float d = std::hypot(x - 0.5f, y - 0.5f);
        const Colour rim{0.78f, 0.48f, 0.05f, 1.0f};
        const Colour body{1.0f, 0.80f, 0.16f, 1.0f};
        const Colour shine{1.0f, 0.95f, 0.6f, 1.0f};
        Colour c = Mix(rim, body, Cover(d - 0.40f, px));
        // Taking fabs of a distance gives an outline: this ring covers radii 0.29 to 0.33.
        c = Mix(c, rim, Cover(std::fabs(d - 0.31f) - 0.02f, px));
        // A bright bar across the face, as a minted mark.
        c = Mix(c, shine, Cover(RoundBox(x, y, 0.5f, 0.5f, 0.05f, 0.17f, 0.05f), px));
        // Alpha comes last because Mix would blend it with the opaque layers; it cuts the coin at
        // radius 0.48.
        c.a = Cover(d - 0.48f, px);
        return c;
    });
}

Image Hand() {
    return Paint(128, 128, [](float x, float y, float px) {
        // The smaller of two distances is the union of the shapes, so the parts merge into one
        // silhouette before it is coloured.
        float d = RoundBox(x, y, 0.52f, 0.30f, 0.21f, 0.2f, 0.1f);           // palm
        d = std::min(d, Capsule(x, y, 0.47f, 0.42f, 0.47f, 0.88f, 0.075f));  // finger
        d = std::min(d, Capsule(x, y, 0.34f, 0.36f, 0.2f, 0.55f, 0.07f));    // thumb
        d = std::min(d, Capsule(x, y, 0.62f, 0.42f, 0.62f, 0.52f, 0.065f));  // knuckles
        d = std::min(d, Capsule(x, y, 0.72f, 0.36f, 0.72f, 0.46f, 0.06f));
        const Colour skin{1.0f, 1.0f, 1.0f, 1.0f};
        const Colour line{0.12f, 0.12f, 0.16f, 1.0f};
        // Pixels deeper than 0.03 turn white and the rest stay dark, which outlines the joined
        // hand without lines where its parts meet.
        Colour c = Mix(line, skin, Cover(d + 0.03f, px));
        c.a = Cover(d, px);
        return c;
    });
}

Image Gear() {
    return Paint(128, 128, [](float x, float y, float px) {
        const float dx = x - 0.5f, dy = y - 0.5f;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        // Eight teeth: a smoothed square wave on the radius.
        const float wave = std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f);
        // The radius swings between 0.36 in a gap and 0.43 on a tooth; at angle 0 the wave is 1,
        // so a tooth points right.
        const float outer = 0.36f + 0.07f * (wave * 0.5f + 0.5f);
        // The larger of two distances is the intersection: inside the toothed edge and outside the
        // centre hole of radius 0.13.
        const float ring = std::max(r - outer, 0.13f - r);
        return Colour{1.0f, 1.0f, 1.0f, Cover(ring, px)};
    });
}

Image Disc() {
    return Paint(128, 128, [](float x, float y, float px) {
        return Colour{1.0f, 1.0f, 1.0f, Cover(std::hypot(x - 0.5f, y - 0.5f) - 0.47f, px)};
    });
}

Image Finish() {
    return Paint(128, 128, [](float x, float y, float px) {
        const float d = std::hypot(x - 0.5f, y - 0.5f);
        // Squares are 0.2 wide, and an even sum of column and row is dark: the centre is in column
        // 2, row 2, so it is dark.
        const bool dark = (static_cast<int>(x * 5.0f) + static_cast<int>(y * 5.0f)) % 2 == 0;
        Colour c = dark ? Colour{0.1f, 0.1f, 0.12f, 1.0f} : Colour{1.0f, 1.0f, 1.0f, 1.0f};
        c = Mix(Colour{1.0f, 1.0f, 1.0f, 1.0f}, c, Cover(d - 0.4f, px));
        c.a = Cover(d - 0.48f, px);
        return c;
    });
}

// A white rounded rectangle filling an image of the given aspect, corners of radius `r`
// (in units of the height).
Image Rounded(int w, int h, float r) {
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    return Paint(w, h, [aspect, r](float x, float y, float px) {
        // The box is one pixel smaller on each side, so the soft edge fits inside the image.
        const float d = RoundBox(x, y, aspect * 0.5f, 0.5f, aspect * 0.5f - px, 0.5f - px, r);
        return Colour{1.0f, 1.0f, 1.0f, Cover(d, px)};
    });
}

}  // namespace

void HudArt::Register() {
    using engine::ProceduralAssets;
    ProceduralAssets::RegisterTexture(kCoin, &Coin);
    ProceduralAssets::RegisterTexture(kHand, &Hand);
    ProceduralAssets::RegisterTexture(kGear, &Gear);
    ProceduralAssets::RegisterTexture(kDisc, &Disc);
    ProceduralAssets::RegisterTexture(kFinish, &Finish);
    // Rounded needs arguments, so a lambda fixes them. A radius of 0.5 is half the height and
    // gives semicircular ends; the panel's 0.12 of 160 rows is about 19 pixels.
    ProceduralAssets::RegisterTexture(kPill, [] { return Rounded(192, 64, 0.5f); });
    ProceduralAssets::RegisterTexture(kBar, [] { return Rounded(448, 32, 0.5f); });
    ProceduralAssets::RegisterTexture(kPanel, [] { return Rounded(192, 160, 0.12f); });
}

}  // namespace game
