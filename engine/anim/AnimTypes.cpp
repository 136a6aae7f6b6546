/*
 * Describes the three animation components to the type registry by pairing text names with member
 * pointers. The text names are separate from the C++ ones, so renaming a member leaves the
 * registered name as it was. The work is done on the first call only.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Reflection.h"

namespace engine {

void RegisterAnimTypes() {
    // The flag is set before the registrations, so a second call returns at once and registers
    // nothing twice.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::Get();
    // Negative speeds lie inside the range because a state's time may run backwards. Of the
    // parameter setters only the two for triggers are registered; those for bools, integers and
    // floats are reached from C++.
    r.Register<AnimationController>("AnimationController")
        .Field("controller", &AnimationController::controller)
        .Field("speed", &AnimationController::speed)
        .Range(-100, 100)
        .Field("ikPass", &AnimationController::ikPass)
        .Field("headBone", &AnimationController::headBone)
        .Field("leftUpperArm", &AnimationController::leftUpperArm)
        .Field("leftLowerArm", &AnimationController::leftLowerArm)
        .Field("leftHand", &AnimationController::leftHand)
        .Field("rightUpperArm", &AnimationController::rightUpperArm)
        .Field("rightLowerArm", &AnimationController::rightLowerArm)
        .Field("rightHand", &AnimationController::rightHand)
        .Method("SetTrigger", &AnimationController::SetTrigger)
        .Method("ResetTrigger", &AnimationController::ResetTrigger);
    // Play and Stop are registered by name next to the two fields.
    r.Register<ClipPlayer>("ClipPlayer")
        .Field("clip", &ClipPlayer::clip)
        .Field("playAutomatically", &ClipPlayer::playAutomatically)
        .Method("Play", &ClipPlayer::Play)
        .Method("Stop", &ClipPlayer::Stop);
    // This component exposes fields only, no methods.
    r.Register<SpringBone>("SpringBone")
        .Field("useCenterOfMass", &SpringBone::useCenterOfMass)
        .Field("centerOfMass", &SpringBone::centerOfMass)
        .Field("centerOfMassInertia", &SpringBone::centerOfMassInertia)
        .Field("rotationInertia", &SpringBone::rotationInertia)
        .Field("gravity", &SpringBone::gravity)
        .Field("useWind", &SpringBone::useWind)
        .Field("windDirection", &SpringBone::windDirection)
        .Field("windStrength", &SpringBone::windStrength)
        .Field("useNoise", &SpringBone::useNoise)
        .Field("noiseStrength", &SpringBone::noiseStrength)
        .Field("noiseScale", &SpringBone::noiseScale)
        .Field("noiseSpeed", &SpringBone::noiseSpeed)
        .Field("springStrength", &SpringBone::springStrength)
        .Field("damping", &SpringBone::damping);
}

}  // namespace engine
