#include "app/AutoplayInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "game/course/Cutter.h"
#include "game/course/Dollars.h"
#include "game/course/FinishLine.h"
#include "game/course/MaskMelter.h"
#include "game/course/MaskSeller.h"
#include "game/course/PunchBagAnimator.h"
#include "game/course/SawAnimator.h"
#include "game/motion/BonusStage.h"

namespace app {

namespace {

// The finger rests here between swerves and comes back here to take a new grip.
constexpr float kRestX = 270.0f;
constexpr float kFingerY = 300.0f;
// A grip is renewed before the finger would leave the screen.
constexpr float kEdgeMargin = 40.0f;
// The first touch comes a few frames after a level appears, as a player's does.
constexpr long kFirstTouchFrames = 10;
// How far ahead the bot looks (metres along the run) and how far behind a hazard still counts
// (the long ones, melters, are up to 8 m). The careless player looks as far as the fog lets
// anyone see and heads for the highest mask there from the start.
constexpr float kLookAhead = 18.0f;
constexpr float kBadLookAhead = 100.0f;
constexpr float kHazardBehind = 5.0f;
// Within this distance of its centre a lane takes an object.
constexpr float kReach = 0.8f;
// Steering: finger pixels per frame for each metre off the lane, damped by the runner's own
// sideways motion (metres per frame), and the fastest drag.
constexpr float kGain = 14.0f;
constexpr float kDamping = 260.0f;
constexpr float kMaxDrag = 22.0f;
// A lane chosen is kept unless another scores this much better, so the runner does not dither.
constexpr float kStickiness = 0.4f;
// The player style looks again this often (frames), as a person glances ahead, not every frame.
constexpr long kDecisionFrames = 6;

// Draws that give the same numbers with every standard library: the engine's output is fixed
// by the standard, the distributions over it are not.
float Uniform(std::mt19937& random, float low, float high) {
    const float u = static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
    return low + (high - low) * u;
}
// Roughly normal, mean 0 and spread 1 (a sum of four uniform draws).
float Spread(std::mt19937& random) {
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
        sum += Uniform(random, -1.0f, 1.0f);
    return sum * 0.866f;
}

float Nearness(float ahead) {
    return 1.0f / (1.0f + std::max(ahead, 0.0f) / 6.0f);
}

// Something this near is too close to steer across: a lane beyond it is only reached through it.
constexpr float kCrossing = 9.0f;

}  // namespace

AutoplayInput::AutoplayInput(engine::Runtime& rt, Style style, uint32_t seed)
    : rt_(rt), style_(style), random_(seed * 2654435761u + 0x5eed) {
    if (style_ == Style::Player) {
        // From a quick, steady, careful player to a slow, shaky and careless one.
        habits_.reactionFrames = static_cast<long>(Uniform(random_, 8.0f, 22.0f));
        habits_.lookAhead = Uniform(random_, 12.0f, 17.0f);
        habits_.aimNoise = Uniform(random_, 0.08f, 0.3f);
        habits_.slipChance = Uniform(random_, 0.01f, 0.06f);
        habits_.dragNoise = Uniform(random_, 0.1f, 0.3f);
    }
    rt_.OnSceneLoaded([due = std::weak_ptr<bool>(surveyDue_)](int) {
        if (const auto flag = due.lock()) *flag = true;
    });
}

void AutoplayInput::Survey() {
    *surveyDue_ = false;
    sightings_.clear();
    sceneFrame_ = rt_.GetTime().frameCount;
    runner_ = engine::Ref<engine::SceneObject>(rt_.FindWithTag("Runner"));
    const auto stages = rt_.FindComponents<game::BonusStage>();
    bonus_ = engine::Ref<game::BonusStage>(stages.empty() ? nullptr : stages.front());
    bonusTapped_ = false;
    down_ = false;
    regrab_ = false;
    fingerX_ = kRestX;
    targetX_ = 0.0f;
    chosenLane_ = 0.0f;
    pending_.clear();
    auto add = [this](Kind kind, engine::SceneObject* o) {
        Sighting s;
        s.kind = kind;
        s.object = engine::Ref<engine::SceneObject>(o);
        sightings_.push_back(s);
        return &sightings_.back();
    };
    for (auto* c : rt_.FindComponents<game::MaskLevelController>()) {
        if (c->isPlayer) continue;
        Sighting* s = add(Kind::Mask, c->Owner());
        s->mask = engine::Ref<game::MaskLevelController>(c);
        s->body = engine::Ref<game::Collectable>(c->Owner()->GetComponent<game::Collectable>());
    }
    for (auto* c : rt_.FindComponents<game::Collectable>()) {
        // Whole masks are seen by their level above; pieces inside a mask are not on the course.
        if (c->Owner()->GetComponent<game::MaskLevelController>()) continue;
        if (c->collectableType == game::CollectableType::Mask) continue;
        add(Kind::Piece, c->Owner())->piece = engine::Ref<game::Collectable>(c);
    }
    for (auto* c : rt_.FindComponents<game::Dollars>())
        add(Kind::Bill, c->Owner());
    for (auto* c : rt_.FindComponents<game::SawAnimator>())
        add(Kind::Hazard, c->Owner());
    for (auto* c : rt_.FindComponents<game::PunchBagAnimator>())
        add(Kind::Hazard, c->Owner());
    for (auto* c : rt_.FindComponents<game::MaskMelter>())
        add(Kind::Hazard, c->Owner());
    for (auto* c : rt_.FindComponents<game::MaskSeller>())
        add(Kind::Hazard, c->Owner());
    for (auto* c : rt_.FindComponents<game::Cutter>()) {
        // A bumping cutter spans the track: there is no way round it, so no lane is worse.
        if (c->drop) add(Kind::Hazard, c->Owner());
    }
    for (auto* c : rt_.FindComponents<game::FinishLine>())
        add(Kind::Finish, c->Owner());
}

float AutoplayInput::Avoid(float fromX, float toX, float lane, float ahead,
                           const engine::Vec3& runner) {
    if (ahead < -kHazardBehind) return 0.0f;
    const float w = Nearness(ahead);
    float penalty = 0.0f;
    if (lane > fromX && lane < toX) penalty += w;
    // Steering across something just ahead runs into it on the way.
    const bool inside = runner.x > fromX && runner.x < toX;
    if (ahead < kCrossing && !inside && std::max(runner.x, lane) > fromX &&
        std::min(runner.x, lane) < toX)
        penalty += w;
    return penalty;
}

float AutoplayInput::Score(float lane, const engine::Vec3& runner) const {
    const int ownLevel = game::MaskLevelController::PlayerLevel;
    const float lookAhead = style_ == Style::Bad      ? kBadLookAhead
                            : style_ == Style::Player ? habits_.lookAhead
                                                      : kLookAhead;
    float score = 0.0f;
    for (const Sighting& s : sightings_) {
        engine::SceneObject* o = s.object.Get();
        if (!o || !o->ActiveInScene()) continue;
        const engine::Vec3 p = o->Position();
        const float ahead = p.z - runner.z;
        if (ahead > lookAhead) continue;
        const float w = Nearness(ahead);
        switch (s.kind) {
            case Kind::Hazard: {
                // One in a side lane covers that side from |x| 0.5 outwards; one in the middle
                // covers the middle.
                if (p.x >= 1.2f)
                    score -= 100.0f * Avoid(0.5f, 10.0f, lane, ahead, runner);
                else if (p.x <= -1.2f)
                    score -= 100.0f * Avoid(-10.0f, -0.5f, lane, ahead, runner);
                else
                    score -= 100.0f * Avoid(p.x - 1.3f, p.x + 1.3f, lane, ahead, runner);
                break;
            }
            case Kind::Mask: {
                game::MaskLevelController* m = s.mask.Get();
                if (!m || ahead < 0.3f) break;
                game::Collectable* body = s.body.Get();
                if (body && body->isCollected) break;
                const bool near = std::fabs(lane - p.x) < kReach;
                if (style_ == Style::Bad) {
                    if (near) score += 10.0f * static_cast<float>(m->currentLevel) * w;
                } else if (m->currentLevel >= ownLevel) {
                    // A mask at or above the runner's level beats it: keep clear, also on the
                    // way to another lane.
                    score -= 200.0f * Avoid(p.x - 1.3f, p.x + 1.3f, lane, ahead, runner);
                } else if (near && !(body && !body->collidedWithList.empty())) {
                    score += 3.0f * w;
                }
                break;
            }
            case Kind::Piece: {
                game::Collectable* c = s.piece.Get();
                if (!c || ahead < 0.3f || !c->collidedWithList.empty()) break;
                if (style_ != Style::Bad && std::fabs(lane - p.x) < kReach) score += w;
                break;
            }
            case Kind::Bill:
                if (ahead >= 0.3f && style_ != Style::Bad && std::fabs(lane - p.x) < kReach)
                    score += 1.5f * w;
                break;
            case Kind::Finish:
                // From shortly before the finish line on, the middle is where the run ends well.
                if (ahead < 6.0f) score -= 50.0f * std::fabs(lane);
                break;
        }
    }
    // A small pull towards the middle breaks ties.
    return score - 0.05f * std::fabs(lane);
}

bool AutoplayInput::PastFinish(const engine::Vec3& runner) const {
    for (const Sighting& s : sightings_) {
        if (s.kind != Kind::Finish) continue;
        if (engine::SceneObject* o = s.object.Get(); o && runner.z > o->Position().z + 1.0f)
            return true;
    }
    return false;
}

float AutoplayInput::ChooseLane(const engine::Vec3& runner) {
    const float current = style_ == Style::Player ? chosenLane_ : targetX_;
    float best = current;
    float bestScore = Score(current, runner) + kStickiness;
    float second = current;
    float secondScore = std::numeric_limits<float>::lowest();
    for (float lane : kLanes) {
        if (lane == current) continue;
        const float s = Score(lane, runner);
        if (s > bestScore) {
            second = best;
            secondScore = bestScore;
            best = lane;
            bestScore = s;
        } else if (s > secondScore) {
            second = lane;
            secondScore = s;
        }
    }
    // A person now and then misjudges which way is better.
    if (style_ == Style::Player && Uniform(random_, 0.0f, 1.0f) < habits_.slipChance) return second;
    return best;
}

float AutoplayInput::PlayerLane(long frame, const engine::Vec3& runner) {
    if (frame % kDecisionFrames == 0) {
        chosenLane_ = ChooseLane(runner);
        const float aim = chosenLane_ + habits_.aimNoise * Spread(random_);
        pending_.push_back({frame + habits_.reactionFrames, std::clamp(aim, -2.0f, 2.0f)});
    }
    while (!pending_.empty() && pending_.front().due <= frame) {
        targetX_ = pending_.front().x;
        pending_.pop_front();
    }
    return targetX_;
}

void AutoplayInput::Poll(long frame, double, engine::TouchInput& out) {
    if (*surveyDue_) Survey();
    if (bonus_) {
        PlayBonus(frame, out);
        return;
    }
    engine::SceneObject* runner = runner_.Get();
    if (!runner || frame - sceneFrame_ < kFirstTouchFrames) return;
    const engine::Vec3 at = runner->Position();
    const engine::Vec2 finger(fingerX_, kFingerY);
    if (!down_) {
        down_ = true;
        lastRunnerX_ = at.x;
        out.Add({0, engine::TouchPhase::Began, finger, engine::Vec2(0.0f)});
        return;
    }
    if (regrab_) {
        // The finger was lifted at the screen's edge: it comes down again in the middle.
        regrab_ = false;
        fingerX_ = kRestX;
        lastRunnerX_ = at.x;
        out.Add(
            {0, engine::TouchPhase::Began, engine::Vec2(fingerX_, kFingerY), engine::Vec2(0.0f)});
        return;
    }
    const float motion = at.x - lastRunnerX_;
    lastRunnerX_ = at.x;
    // Past the finish line the game steers the runner itself: the finger only rests.
    if (PastFinish(at)) {
        out.Add({0, engine::TouchPhase::Stationary, finger, engine::Vec2(0.0f)});
        return;
    }
    targetX_ = style_ == Style::Player ? PlayerLane(frame, at) : ChooseLane(at);
    float drag = kGain * (targetX_ - at.x) - kDamping * motion;
    if (style_ == Style::Player) drag *= 1.0f + habits_.dragNoise * Spread(random_);
    drag = std::clamp(drag, -kMaxDrag, kMaxDrag);
    const float next = fingerX_ + drag;
    const float width = static_cast<float>(out.ScreenWidth());
    if (next < kEdgeMargin || next > width - kEdgeMargin) {
        regrab_ = true;
        out.Add({0, engine::TouchPhase::Ended, finger, engine::Vec2(0.0f)});
        return;
    }
    fingerX_ = next;
    const bool moved = std::fabs(drag) > 0.01f;
    out.Add({0, moved ? engine::TouchPhase::Moved : engine::TouchPhase::Stationary,
             engine::Vec2(fingerX_, kFingerY), engine::Vec2(drag, 0.0f)});
}

// ---- the bonus stage ----------------------------------------------------------------------

void AutoplayInput::PlayBonus(long frame, engine::TouchInput& out) {
    // The swipe that starts the run: four touches 3 frames apart, left to right.
    constexpr long kSwipeStart = 30;
    constexpr float kSwipeX[] = {150.0f, 230.0f, 310.0f, 390.0f};
    constexpr float kBonusY = 480.0f;
    const long t = frame - sceneFrame_ - kSwipeStart;
    if (t >= 0 && t <= 9 && t % 3 == 0) {
        const long step = t / 3;
        const auto phase = step == 0   ? engine::TouchPhase::Began
                           : step == 3 ? engine::TouchPhase::Ended
                                       : engine::TouchPhase::Moved;
        out.Add({0, phase, engine::Vec2(kSwipeX[step], kBonusY), engine::Vec2(0.0f)});
        return;
    }
    game::BonusStage* stage = bonus_.Alive();
    if (!stage || style_ == Style::Bad || bonusTapped_ || stage->outcome != 0) return;
    engine::SceneObject* who = stage->runner.Alive();
    engine::SceneObject* line = stage->throwLine.Alive();
    if (!who || !line) return;
    if (down_) {
        down_ = false;
        bonusTapped_ = true;
        out.Add({0, engine::TouchPhase::Ended, engine::Vec2(kRestX, kBonusY), engine::Vec2(0.0f)});
        return;
    }
    // Within a step of the line the bar reads its best.
    if (std::fabs(who->Position().z - line->Position().z) < 0.1f * stage->speed) {
        down_ = true;
        out.Add({0, engine::TouchPhase::Began, engine::Vec2(kRestX, kBonusY), engine::Vec2(0.0f)});
    }
}

AutoplayInput::Style AutoplayStyle(const std::string& name) {
    if (name == "good") return AutoplayInput::Style::Good;
    if (name == "bad") return AutoplayInput::Style::Bad;
    if (name == "player") return AutoplayInput::Style::Player;
    throw std::invalid_argument("must be good, bad or player (got '" + name + "')");
}

const char* AutoplayStyleName(AutoplayInput::Style style) {
    switch (style) {
        case AutoplayInput::Style::Bad:
            return "bad";
        case AutoplayInput::Style::Player:
            return "player";
        case AutoplayInput::Style::Good:
            break;
    }
    return "good";
}

}  // namespace app
