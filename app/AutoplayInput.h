#pragma once
// AutoplayInput: a player made of code. It looks at what lies ahead of the runner — pieces,
// bills and masks to take, hazards and higher masks to avoid, the finish — picks a lane, and
// steers there with one finger through the same touches a player gives. It sees only what a
// player sees: the positions and kinds of the objects on the course and the levels shown over
// the masks; never the game's hidden state such as random draws to come.
//
// The `Good` style draws nothing at random, so a run is as repeatable as the game is for its
// seed. The `Bad` style is the opposite player: it steers into the highest-level mask it can
// reach. The `Player` style plays as a person does: it sees a little less far, reacts after a
// delay, lands beside the lane it means and now and then takes the second-best way. How slow,
// how shaky and how careless it is, and each slip, are drawn from the seed it is given, so each
// seed is another player and the same seed the same player again.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/TouchInput.h"
#include "game/course/MaskLevelController.h"
#include "game/mask/Collectable.h"

namespace game {
class BonusStage;
}

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace app {

class AutoplayInput final : public engine::InputSource {
public:
    enum class Style { Good, Bad, Player };

    // What the bot knows about one object on the course.
    enum class Kind { Piece, Bill, Mask, Hazard, Finish };
    struct Sighting {
        Kind kind = Kind::Piece;
        engine::Ref<engine::SceneObject> object;
        engine::Ref<game::Collectable> piece;         // pieces: gone once picked up
        engine::Ref<game::MaskLevelController> mask;  // masks: the level shown over them
        engine::Ref<game::Collectable> body;          // masks: taken once collected or touched
    };

    // How the player style plays, drawn once from its seed.
    struct Habits {
        long reactionFrames = 0;  // from seeing to starting to steer
        float lookAhead = 18.0f;  // metres
        float aimNoise = 0.0f;    // metres: spread of where it lands beside the lane it means
        float slipChance = 0.0f;  // of a choice going to the second-best lane
        float dragNoise = 0.0f;   // relative spread of each drag
    };

    AutoplayInput(engine::Runtime& rt, Style style, uint32_t seed = 0);

    void Poll(long frame, double time, engine::TouchInput& out) override;

    // The lane the bot is heading for, for tests and reports.
    float TargetX() const { return targetX_; }
    const std::vector<Sighting>& Sightings() const { return sightings_; }
    const Habits& PlayerHabits() const { return habits_; }

    // The lanes the bot chooses between.
    static constexpr float kLanes[] = {-1.9f, -0.95f, 0.0f, 0.95f, 1.9f};

private:
    // The bonus stage: a swipe starts the run, and the good bot taps as the runner crosses
    // the throw line (the bar's best); the bad one lets the bar run out.
    void PlayBonus(long frame, engine::TouchInput& out);

    // Builds the list of course objects once per scene load.
    void Survey();
    // The lane to head for from what lies ahead of the runner at `runner`.
    float ChooseLane(const engine::Vec3& runner);
    bool PastFinish(const engine::Vec3& runner) const;
    float Score(float lane, const engine::Vec3& runner) const;
    // How much heading for `lane` runs into something covering x from `fromX` to `toX`, `ahead`
    // metres ahead of the runner: its nearness for the lane itself, as much again for a way
    // there across it.
    static float Avoid(float fromX, float toX, float lane, float ahead, const engine::Vec3& runner);

    // The player style's next lane: chosen now from what it sees, steered for once its
    // reaction delay has passed.
    float PlayerLane(long frame, const engine::Vec3& runner);

    engine::Runtime& rt_;
    Style style_;
    std::mt19937 random_;
    Habits habits_;
    struct Decision {
        long due = 0;
        float x = 0.0f;
    };
    std::deque<Decision> pending_;
    float chosenLane_ = 0.0f;  // the player style's lane before its aim's error
    std::vector<Sighting> sightings_;
    engine::Ref<engine::SceneObject> runner_;
    engine::Ref<game::BonusStage> bonus_;  // set in the bonus stage's scene
    bool bonusTapped_ = false;
    long sceneFrame_ = -1;  // frame of the latest scene load, -1: survey due
    // Set by the runtime's scene-load callback, which cannot be taken back: the callback holds
    // only a weak handle, so a bot replaced while the runtime lives is not written to after.
    std::shared_ptr<bool> surveyDue_ = std::make_shared<bool>(true);
    bool down_ = false;
    bool regrab_ = false;
    float fingerX_ = 270.0f;
    float targetX_ = 0.0f;
    float lastRunnerX_ = 0.0f;
};

// The style of a name as the command line gives it: "good", "bad" or "player"; throws
// std::invalid_argument for any other.
AutoplayInput::Style AutoplayStyle(const std::string& name);
const char* AutoplayStyleName(AutoplayInput::Style style);

}  // namespace app
