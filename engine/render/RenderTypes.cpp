/*
 * Binds the names of the render components and their members to C++ member pointers in the
 * process-wide type registry, so code that holds only a name can reach them. Each chain opens with
 * a type, and a Range or AtLeast call bounds the field named just before it, so moving one of
 * those lines bounds a different field. The strings are lookup keys separate from the C++
 * identifiers: renaming a member leaves its key unchanged, while changing a string breaks whatever
 * looks it up.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/LoopMover.h"
#include "engine/render/MaterialDefinition.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

// Call this before the first rendered frame: SceneRenderer::CollectRenderers looks up the
// SkinnedMeshRenderer type once and keeps the result in a static, so a later registration would
// not reach it.
void RegisterRenderTypes() {
    auto& r = TypeRegistry::Get();
    // The angle is in degrees, and the bounds keep out 0 and 180, where the tangent of the half
    // angle is zero or unbounded and no perspective matrix exists.
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Range(1, 179)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("background", &Camera::background);
    r.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color);
    // The base link carries the MeshRenderer fields over. Weights are percentages: when culling, a
    // weight of 50 on a shape reaching 0.2 units widens the bounding sphere by 0.1.
    r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<MeshRenderer>()
        .Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
    r.Register<MaterialDefinition>("MaterialDefinition")
        .Field("name", &MaterialDefinition::name)
        .Field("baseColor", &MaterialDefinition::baseColor)
        .Field("emissive", &MaterialDefinition::emissive)
        .Field("rim", &MaterialDefinition::rim)
        .Field("texture", &MaterialDefinition::texture)
        .Field("textureScale", &MaterialDefinition::textureScale)
        .Field("textureOffset", &MaterialDefinition::textureOffset)
        .Field("unlit", &MaterialDefinition::unlit);
    // Direction is no field here: the renderer takes it from the owner's forward axis, and uses
    // the first live light.
    r.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity);
    // Fog grows linearly: with fogStart 20 and fogEnd 60, distance 40 gives 0.5. While sky is on,
    // skyHorizon replaces fogColor.
    r.Register<Environment>("Environment")
        .Field("ambient", &Environment::ambient)
        .Field("fog", &Environment::fog)
        .Field("fogColor", &Environment::fogColor)
        .Field("fogStart", &Environment::fogStart)
        .Field("fogEnd", &Environment::fogEnd)
        .Field("sky", &Environment::sky)
        .Field("skyHorizon", &Environment::skyHorizon)
        .Field("skyZenith", &Environment::skyZenith);
    r.Register<BlobShadow>("BlobShadow")
        .Field("radius", &BlobShadow::radius)
        .Field("opacity", &BlobShadow::opacity)
        .Field("groundHeight", &BlobShadow::groundHeight)
        .Field("fadeHeight", &BlobShadow::fadeHeight);
    // Each live particle is drawn as six vertices rebuilt every frame, so 1000 of them stream
    // 6000.
    r.Register<ParticleBurst>("ParticleBurst")
        .Field("count", &ParticleBurst::count)
        .Range(0, 1000)
        .Field("lifetime", &ParticleBurst::lifetime)
        .AtLeast(0)
        .Field("speed", &ParticleBurst::speed)
        .Field("size", &ParticleBurst::size)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("color", &ParticleBurst::color)
        .Field("playOnEnable", &ParticleBurst::playOnEnable)
        .Field("preset", &ParticleBurst::preset)
        .Method("Play", &ParticleBurst::Play)
        .Method("Stop", &ParticleBurst::Stop)
        .Method("Detach", &ParticleBurst::Detach);
    r.Register<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Range(1, 179)
        .Field("trackedObjectOffset", &VirtualCamera::trackedObjectOffset)
        .Range(-1000, 1000)
        .Field("cameraDistance", &VirtualCamera::cameraDistance)
        .Range(0, 1000)
        .Field("screenY", &VirtualCamera::screenY)
        .Range(0, 1)
        .Field("minHorizontalFieldOfView", &VirtualCamera::minHorizontalFieldOfView)
        .Range(0, 179)
        .Field("maxHorizontalFieldOfView", &VirtualCamera::maxHorizontalFieldOfView)
        .Range(0, 179)
        .Field("landscapePitch", &VirtualCamera::landscapePitch)
        .Range(-90, 90)
        .Field("blendSeconds", &VirtualCamera::blendSeconds)
        .AtLeast(0);
    // A period of exactly 0 passes this bound.
    r.Register<LoopMover>("LoopMover")
        .Field("travel", &LoopMover::travel)
        .Field("period", &LoopMover::period)
        .AtLeast(0)
        .Field("spinDegreesPerSecond", &LoopMover::spinDegreesPerSecond);
}

}  // namespace engine
