/*
 * Places one coin at the runner's position and one 25 units away, and compares their scales frame
 * by frame to show that distance delays the pulse, then destroys the far coin to see its tween
 * removed.
 */
#include "game/ui/CoinTween.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenService.h"
#include "game/mask/PlayerController.h"
#include "tests/support/TestWorld.h"

using engine::Vec3;

namespace {

TEST(CoinTween, PulsesStartLaterTheFartherThePickUpLiesFromTheRunner) {
    testsupport::TestWorld world;
    game::PlayerController::CurrentPosition = Vec3(0.0f);
    engine::SceneObject* near = world.Create("Near Coin");
    near->AddComponent<game::CoinTween>();
    engine::SceneObject* far = world.Create("Far Coin");
    far->SetPosition({0, 0, 25});  // 1 s later
    far->AddComponent<game::CoinTween>();
    world.Step(16);
    EXPECT_GT(near->LocalScale().x, 1.01f);
    EXPECT_EQ(far->LocalScale(), Vec3(1.0f));
    // This makes 76 frames. The far coin lags by 60, so it is now 16 frames into its pulse, where
    // the near coin was at the first check.
    world.Step(60);
    EXPECT_GT(far->LocalScale().x, 1.01f);
    world.Step(1);
    // Destroyed, its tweens go with it.
    const size_t before = world.Rt().Tweens().ActiveCount();
    world.Rt().Destroy(far);
    world.Step();
    EXPECT_EQ(world.Rt().Tweens().ActiveCount(), before - 1);
}

}  // namespace
