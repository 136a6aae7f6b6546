// A GL context that is lost and given back (a phone's browser does this to a page short of
// memory) keeps none of the renderer's objects. Here every GL name the context has is deleted,
// as a loss would; the renderer's restore must build the same picture again.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;

namespace {

// Deletes every object name from 1 to a bound well above what the scene uses: what the loss
// of the context does to them.
void DeleteEveryGlObject() {
    constexpr GLuint kNames = 4096;
    std::vector<GLuint> names(kNames);
    for (GLuint i = 0; i < kNames; ++i)
        names[i] = i + 1;
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glDeleteTextures(kNames, names.data());
    glDeleteBuffers(kNames, names.data());
    glDeleteVertexArrays(kNames, names.data());
    glDeleteFramebuffers(kNames, names.data());
    glDeleteRenderbuffers(kNames, names.data());
    for (GLuint i = 1; i <= 512; ++i)
        if (glIsProgram(i)) glDeleteProgram(i);
    while (glGetError() != GL_NO_ERROR) {
    }
}

class ContextRestoreTest : public testsupport::OffscreenFixture {};

TEST_F(ContextRestoreTest, AfterEveryGlObjectIsGoneTheRestoreDrawsTheSamePicture) {
    MakeCamera({0, 1, -4}, 10.0f);
    World().Create("Sun")->AddComponent<DirectionalLight>();
    auto striped = std::make_shared<Material>();
    striped->baseColor = Rgba{1, 0.8f, 0.6f, 1};
    striped->texture = "stripes";
    SceneObject* box = World().Create("Box");
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(striped);
    SceneObject* ball = World().Create("Ball");
    ball->SetPosition({1.2f, 0, 0});
    auto* ballRenderer = ball->AddComponent<MeshRenderer>();
    ballRenderer->mesh = "sphere";
    auto red = std::make_shared<Material>();
    red->baseColor = Rgba{0.9f, 0.1f, 0.1f, 1};
    ballRenderer->SetSharedMaterial(red);
    AddLabel();
    World().Step();
    renderer_->Preload();
    Render();
    const std::vector<uint8_t> before = pixels_;
    int lit = 0;
    for (size_t i = 0; i < before.size(); i += 4)
        lit += before[i] > 40 || before[i + 1] > 40 || before[i + 2] > 40;
    ASSERT_GT(lit, W() * H() / 20) << "the scene draws something to compare";

    DeleteEveryGlObject();
    renderer_->RestoreAfterContextLoss();
    EXPECT_GT(renderer_->LastStats().loads, 0) << "programs, meshes and textures were rebuilt";
    Render();
    EXPECT_EQ(renderer_->LastStats().loads, 0) << "the restore built all the scene draws";
    EXPECT_TRUE(pixels_ == before) << "the picture after the restore differs";
}

}  // namespace
