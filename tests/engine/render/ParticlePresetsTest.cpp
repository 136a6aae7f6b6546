/*
 * Plays particle bursts and checks their colours, draw calls, sizes and lifetimes against the
 * presets they name. Burst makes the component, Play fills its particle list, world steps age the
 * particles, and ColoursSeen searches the picture that Render last read back. The last test skips
 * rendering and asks the burst for a particle's present size and colour.
 */
#include "engine/render/ParticlePresets.h"

#include <gtest/gtest.h>

#include "engine/render/ParticleBurst.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

class ParticlePresetsTest : public testsupport::OffscreenFixture {
protected:
    // Makes a burst at the origin without starting it, so a test can still change its fields
    // before Play.
    ParticleBurst* Burst(const std::string& preset) {
        SceneObject* o = World().Create("Burst");
        o->SetPosition({0, 0, 0});
        auto* b = o->AddComponent<ParticleBurst>();
        b->preset = preset;
        b->gravity = 0.0f;
        return b;
    }
    // How many of `colors` appear somewhere in the picture (within a tolerance).
    int ColoursSeen(const std::vector<Rgba>& colors, int tolerance) const {
        // Counts palette entries, not pixels: the search for a colour ends at its first match.
        // Palette channels run from 0 to 1 and are scaled to 0 to 255 for the comparison, so 0.5
        // with a tolerance of 40 accepts 88 to 167.
        int seen = 0;
        for (const Rgba& c : colors) {
            bool found = false;
            for (int y = 0; y < H() && !found; ++y)
                for (int x = 0; x < W() && !found; ++x) {
                    const Pixel p = At(x, y);
                    found = std::abs(p.r - c.r * 255) <= tolerance &&
                            std::abs(p.g - c.g * 255) <= tolerance &&
                            std::abs(p.b - c.b * 255) <= tolerance;
                }
            seen += found ? 1 : 0;
        }
        return seen;
    }
};

TEST_F(ParticlePresetsTest, EveryPresetDrawsItsPaletteInOneDraw) {
    MakeCamera({0, 0, -4});
    for (const char* name : {"confetti", "sparkles", "coins", "goo", "hit"}) {
        SCOPED_TRACE(name);
        ParticleBurst* b = Burst(name);
        b->Play();
        World().Step(3);
        Render();
        const ParticlePreset& preset = *ParticlePresets::Find(name);
        EXPECT_EQ(b->Particles().size(), static_cast<size_t>(preset.count));
        // The faded and blended edges differ; the middle of most dots shows its own colour.
        EXPECT_GE(ColoursSeen(preset.colors, 40), static_cast<int>(preset.colors.size()) - 1);
        EXPECT_EQ(renderer_->LastStats().drawCalls, 1);
        // The burst goes before the next preset starts; left alive, it could add its own draw call
        // and colours to that picture.
        World().Rt().DestroyNow(b->Owner());
    }
}

TEST_F(ParticlePresetsTest, APlainBurstKeepsItsOwnColourAndAnUnknownPresetSaysSo) {
    MakeCamera({0, 0, -4});
    ParticleBurst* plain = Burst("");
    plain->color = Rgba{0, 1, 0, 1};
    plain->size = 0.5f;
    plain->Play();
    World().Step();
    Render();
    EXPECT_EQ(ColoursSeen({Rgba{0, 1, 0, 1}}, 30), 1);
    EXPECT_EQ(ColoursSeen({Rgba{1, 0.25f, 0.35f, 1}}, 30), 0);

    ParticleBurst* odd = Burst("glitter");
    odd->Play();
    // An unknown preset leaves the burst running on its own count.
    EXPECT_EQ(odd->Particles().size(), static_cast<size_t>(odd->count));
    EXPECT_TRUE(World().Log().Contains("no particle preset named 'glitter'"));
}

TEST(ParticlePresetRules, ShrinkingPresetsShrinkAndAllFadeOut) {
    testsupport::TestWorld world;
    auto* b = world.Create("Burst")->AddComponent<ParticleBurst>();
    b->preset = "sparkles";
    b->Play();
    ASSERT_FALSE(b->Particles().empty());
    const ParticleBurst::Particle first = b->Particles().front();
    EXPECT_FLOAT_EQ(b->SizeNow(first), first.size);
    EXPECT_FLOAT_EQ(b->ColorNow(first).a, first.color.a);
    world.Step(18);  // 0.3 s of the preset's 0.6 s
    const ParticleBurst::Particle later = b->Particles().front();
    EXPECT_NEAR(b->SizeNow(later), later.size * 0.5f, 0.05f);
    EXPECT_NEAR(b->ColorNow(later).a, 0.5f, 0.05f);
    // That makes 48 steps in all, 0.8 s, which is past the 0.6 s life.
    world.Step(30);
    EXPECT_FALSE(b->IsPlaying());
}

}  // namespace
