/*
 * Measures how well a loaded level's panels and objects stand out from what lies behind them, and
 * returns one text for each shortfall. Building a Levels scans the scene once for materials, sun,
 * environment and track. Check then lights the track and runs the panel and object passes, which
 * both compare against that stored colour, so it has to be set before them. Both passes end in
 * Report, which drops repeats.
 */
#include "app/ContrastCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/core/SceneObject.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/MaterialDefinition.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/course/Cutter.h"
#include "game/course/MaskLevelController.h"
#include "game/course/MaskMelter.h"
#include "game/course/PunchBagAnimator.h"
#include "game/course/SawAnimator.h"
#include "game/mask/Collectable.h"

namespace app {

namespace {

using engine::Vec3;

// A panel this faint is a shade, not a panel a player reads.
constexpr float kLeastPanelAlpha = 0.2f;

// Decodes an sRGB component to linear light: 0.5 becomes about 0.214. The clamp comes first, so
// the result stays within 0 to 1 for glaring or negative colours too.
float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const Vec3& c) {
    return RelativeLuminance(c.x, c.y, c.z);
}

// Drops the alpha; callers that need it use it apart, as the strength of a glow or the opacity of
// a panel.
Vec3 Rgb(const engine::Rgba& c) {
    return {c.r, c.g, c.b};
}

// How the level lights a surface: its base colour times the ambient light plus the sun by the
// cosine of the sun on the surface, plus its glow.
struct Light {
    Vec3 ambient{0.45f, 0.45f, 0.5f};
    Vec3 sun{1.0f};
    Vec3 towardsSun{0.0f, 1.0f, 0.0f};

    Vec3 Lit(const Vec3& base, const engine::Rgba& emissive, const Vec3& normal) const {
        // A surface turned away from the sun gets a negative cosine; held at 0, it keeps its
        // ambient light instead of being darkened.
        const float diff = std::max(glm::dot(normal, towardsSun), 0.0f);
        // Each channel is capped at 1: with the default light a white surface facing up would
        // reach 0.45 + 1 = 1.45 in red and counts as 1.
        return glm::min(base * (ambient + sun * diff) + Rgb(emissive) * emissive.a, Vec3(1.0f));
    }
};

struct Surface {
    Vec3 base{1.0f};
    engine::Rgba emissive{0.0f, 0.0f, 0.0f, 0.0f};
    std::string name;
};

class Levels {
public:
    Levels(engine::Runtime& rt, std::string file) : rt_(rt), file_(std::move(file)) {
        for (engine::SceneObject* o : rt.AllObjects()) {
            // Keyed by name, so a later definition of the same name replaces an earlier one, while
            // for the sun and the environment the first one found stays.
            for (auto* m : o->GetComponents<engine::MaterialDefinition>())
                materials_[m->name] = {Rgb(m->baseColor), m->emissive, m->name};
            if (auto* sun = o->GetComponent<engine::DirectionalLight>(); sun && !sunFound_) {
                sunFound_ = true;
                light_.sun = Rgb(sun->color) * sun->intensity;
                // The light shines along its forward axis, but Lit takes the cosine with a vector
                // pointing back to the sun, hence the minus sign.
                light_.towardsSun = -o->Forward();
            }
            if (auto* env = o->GetComponent<engine::Environment>(); env && !envFound_) {
                envFound_ = true;
                light_.ambient = Rgb(env->ambient);
                skyHorizon_ = Rgb(env->skyHorizon);
            }
            // An object of this name without a mesh renderer is passed over, so a later one can
            // still become the track.
            if (o->Name() == "Track" && !track_)
                if (auto* r = o->GetComponent<engine::MeshRenderer>()) track_ = r;
        }
    }

    std::vector<std::string> Check() {
        // A track of an undefined material is reported by the material check; its colour is
        // unknown here.
        if (!track_ || (!track_->material.empty() && !materials_.count(track_->material)))
            return problems_;
        const Surface track = SurfaceOf(*track_);
        trackName_ = track.name;
        // The track is lit as a flat surface facing up, whatever its real slope.
        trackLit_ = light_.Lit(track.base, track.emissive, Vec3(0, 1, 0));
        CheckPanels();
        CheckObjects();
        return problems_;
    }

private:
    // A material name that no definition carries gives plain white without glow, but keeps the
    // name so that a report can still point at it. Only a renderer with no material name uses its
    // own colour.
    Surface SurfaceOf(const engine::MeshRenderer& r) const {
        if (!r.material.empty()) {
            auto it = materials_.find(r.material);
            if (it != materials_.end()) return it->second;
            return {Vec3(1.0f), {0, 0, 0, 0}, r.material};
        }
        return {Rgb(r.color), {0, 0, 0, 0}, "own colour"};
    }

    // Writes a colour for the report: 1, 0.5, 0 with alpha 0.4 becomes "1.00, 0.50, 0.00 at 40%".
    static std::string Colour(const engine::Rgba& c) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f, %.2f, %.2f at %.0f%%", c.r, c.g, c.b, c.a * 100.0f);
        return text;
    }

    // The rounding is for the text only. The limits are compared with the full value, so 1.597
    // misses 1.6 and still prints as "1.60:1".
    static std::string Ratio(float r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f:1", r);
        return text;
    }

    // The head-up panels: the outermost panels (images with something on them) of a screen
    // canvas shown at the start, over the track and the sky.
    void CheckPanels() {
        for (engine::SceneObject* o : rt_.AllObjects()) {
            auto* canvas = o->GetComponent<engine::Canvas>();
            if (canvas && canvas->renderMode == engine::CanvasMode::ScreenOverlay &&
                o->ActiveInScene())
                CheckPanelsUnder(*o);
        }
    }

    void CheckPanelsUnder(const engine::SceneObject& node) {
        // The camera looks down at the track: the sky behind the panels is the horizon's.
        const std::pair<const char*, Vec3> backdrops[] = {{"the track", trackLit_},
                                                          {"the sky's horizon", skyHorizon_}};
        for (engine::SceneObject* panel : node.Children()) {
            if (!panel->ActiveInScene()) continue;
            auto* image = panel->GetComponent<engine::Image>();
            // A node without an image is a mere container and is searched further down. An image
            // ends the search of its branch, whether it is measured here or passed over as
            // childless or too faint.
            if (!image || panel->ChildCount() == 0 || image->color.a < kLeastPanelAlpha) {
                if (!image) CheckPanelsUnder(*panel);
                continue;
            }
            for (const auto& [where, behind] : backdrops) {
                // Blends the panel over the backdrop by its alpha, in display values; Luminance
                // decodes the result afterwards. White at alpha 0.5 over black is seen as 0.5,
                // luminance 0.214, which gives (0.214 + 0.05) / 0.05, about 5.3.
                const float a = std::clamp(image->color.a, 0.0f, 1.0f);
                const Vec3 seen = Rgb(image->color) * a + behind * (1.0f - a);
                const float ratio = ContrastRatio(Luminance(seen), Luminance(behind));
                // Each backdrop is judged on its own, so one panel can be reported against both
                // the track and the horizon.
                if (ratio < kPanelRatio)
                    Report(panel->Name(), "head-up panel", "colour " + Colour(image->color), where,
                           ratio, kPanelRatio);
            }
        }
    }

    // Faces, pieces and hazards, each by the part of it that stands out most from the track.
    void CheckObjects() {
        for (engine::SceneObject* o : rt_.AllObjects()) {
            if (!o->ActiveInScene()) continue;
            const char* role = nullptr;
            bool facesOnly = false;
            // The first match decides the role: an object with a mask controller is checked as a
            // face even if it is also a collectable.
            if (o->GetComponent<game::MaskLevelController>()) {
                role = "mask face";
                facesOnly = true;
            } else if (auto* c = o->GetComponent<game::Collectable>(); c && IsPiece(*c)) {
                role = "face piece";
            } else if (o->GetComponent<game::SawAnimator>() ||
                       o->GetComponent<game::PunchBagAnimator>() ||
                       o->GetComponent<game::Cutter>() || o->GetComponent<game::MaskMelter>()) {
                role = "hazard";
            }
            if (!role) continue;
            float best = 0.0f;
            std::string bestName;
            for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>()) {
                if (!r->Enabled()) continue;
                // For a mask only the shell's mesh counts; anything else under it could otherwise
                // lift the best ratio and hide a shell that blends into the track.
                if (facesOnly && r->mesh != "MaskShell") continue;
                // A piece inside a mask belongs to the mask; it is checked as a piece on its own.
                if (!facesOnly && r->Owner() != o && OwnedByAnother(*r->Owner(), *o)) continue;
                const Surface s = SurfaceOf(*r);
                // Every part is lit with the same normal, towards the camera, and not by its own
                // orientation.
                const Vec3 lit = light_.Lit(s.base, s.emissive, Vec3(0, 0, -1));
                const float ratio = ContrastRatio(Luminance(lit), Luminance(trackLit_));
                // A ratio is at least 1, so the first part measured always beats the starting 0
                // and sets the name.
                if (ratio > best) {
                    best = ratio;
                    bestName = s.name;
                }
            }
            // An empty name means that no part was measured, and then there is nothing to report.
            // One good part is enough: with parts at 1.4 and 2.1 the object passes the limit of
            // 1.8.
            if (bestName.empty() || best >= kObjectRatio) continue;
            Report(o->Name(), role, "material '" + bestName + "'",
                   "the track ('" + trackName_ + "')", best, kObjectRatio);
        }
    }

    static bool IsPiece(const game::Collectable& c) {
        using T = game::CollectableType;
        // Lists what is not a piece, so a type added to the enum is checked as a piece until it is
        // excluded here.
        return c.collectableType != T::Undefined && c.collectableType != T::Mask &&
               c.collectableType != T::Dollar;
    }

    // Whether `part` sits under another collectable or mask below `root`.
    static bool OwnedByAnother(const engine::SceneObject& part, const engine::SceneObject& root) {
        // Climbs from the part itself and stops short of the root; the root's own collectable must
        // not count, or all parts of a piece would be skipped.
        for (const engine::SceneObject* p = &part; p && p != &root; p = p->Parent())
            if (p->GetComponent<game::Collectable>() ||
                p->GetComponent<game::MaskLevelController>())
                return true;
        return false;
    }

    // One line per role, material and backdrop: a level repeats its pieces and hazards.
    void Report(const std::string& object, const char* role, const std::string& what,
                const std::string& where, float ratio, float needed) {
        // The object's name and the ratio are not in the key, so the line names the first object
        // found and the others with the same material stay unmentioned.
        const std::string key = std::string(role) + "|" + what + "|" + where;
        if (!reported_.insert(key).second) return;
        problems_.push_back(file_ + ": object '" + object + "': " + role + " (" + what +
                            ") stands only " + Ratio(ratio) + " from " + where + " (needs " +
                            Ratio(needed) + ")");
    }

    // Held by reference, and `track_` points into its scene, so a Levels must not outlive the
    // loaded level.
    engine::Runtime& rt_;
    std::string file_;
    std::map<std::string, Surface> materials_;
    // Keeps its default sun or ambient light where the scene has no such component, as the sky
    // horizon below does.
    Light light_;
    bool sunFound_ = false, envFound_ = false;
    Vec3 skyHorizon_{0.85f, 0.92f, 1.0f};
    engine::MeshRenderer* track_ = nullptr;
    std::string trackName_;
    Vec3 trackLit_{0.0f};
    std::set<std::string> reported_;
    std::vector<std::string> problems_;
};

}  // namespace

float RelativeLuminance(float r, float g, float b) {
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b);
}

float ContrastRatio(float a, float b) {
    // Takes the two in either order. The 0.05 keeps the divisor above zero for black: white
    // against black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

std::vector<std::string> CheckContrast(engine::Runtime& rt, const std::string& file) {
    // A fresh Levels for each call, so repeats are dropped within one level only and the next
    // level reports its own.
    return Levels(rt, file).Check();
}

}  // namespace app
