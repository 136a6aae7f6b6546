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
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {

void RegisterInterfaceTypes(TypeRegistry& r) {
    r.RegisterEnum<CanvasMode>("CanvasMode", {{"ScreenOverlay", 0}, {"WorldSpace", 1}});
    r.RegisterEnum<FillMethod>("FillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}});
    r.RegisterEnum<TextAlign>("TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    r.RegisterEnum<TextVerticalAlign>("TextVerticalAlign",
                                      {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}});
    r.Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("sortOrder", &Canvas::sortOrder);
    r.Register<AnchoredRect>("AnchoredRect")
        .Field("anchorMin", &AnchoredRect::anchorMin)
        .Field("anchorMax", &AnchoredRect::anchorMax)
        .Field("pivot", &AnchoredRect::pivot)
        .Field("anchoredPosition", &AnchoredRect::anchoredPosition)
        .Field("size", &AnchoredRect::size)
        .Field("safeArea", &AnchoredRect::safeArea);
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("interactable", &CanvasGroup::interactable);
    r.Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("texture", &Image::texture)
        .Field("uvRect", &Image::uvRect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("raycastTarget", &Image::raycastTarget);
    r.Register<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Range(1, 1000)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment)
        .Field("verticalAlignment", &TextLabel::verticalAlignment)
        .Field("raycastTarget", &TextLabel::raycastTarget);
    r.Register<Button>("Button")
        .Field("target", &Button::target)
        .Field("method", &Button::method)
        .Field("interactable", &Button::interactable)
        .Method("Click", &Button::Click);
}

}  // namespace

void RegisterRenderTypes() {
    auto& r = TypeRegistry::Get();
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
    r.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity);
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
    r.Register<LoopMover>("LoopMover")
        .Field("travel", &LoopMover::travel)
        .Field("period", &LoopMover::period)
        .AtLeast(0)
        .Field("spinDegreesPerSecond", &LoopMover::spinDegreesPerSecond);
    RegisterInterfaceTypes(r);
}

}  // namespace engine
