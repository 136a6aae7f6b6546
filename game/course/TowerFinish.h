#pragma once
// The score tower at the end of a tower level. The masks of the column are parked around it;
// then the runner (or a hand object) is brought into place and the dollar marker climbs the
// column of cubes to the runner's mask level. Each cube it passes pulses, the reached cube
// widens and stays, the best score ever carries the high-score marker; the score is paid in
// coins and the level ends.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class MannequinList;

class TowerFinish : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> hand;        // optional, brought to handTarget
    engine::Ref<engine::SceneObject> handTarget;  // where the hand, or else the runner, goes
    engine::Ref<engine::SceneObject> towerCam;
    engine::Ref<engine::SceneObject> dollarParent;  // the rising marker
    engine::Ref<engine::SceneObject> lowestCube;    // stands for lowestScore
    engine::Ref<engine::SceneObject> highestCube;   // stands for highestScore
    int lowestScore = 0;
    int highestScore = 0;
    int interval = 5;  // score units per cube
    // Lowest first: cube i stands for scores i * interval up to (i + 1) * interval - 1. A
    // slot may be empty. Each cube has a mesh renderer and, as first child, its face.
    std::vector<engine::Ref<engine::SceneObject>> towerCubes;
    std::vector<bool> towerCubeUsed;  // already pulsed; made when first started
    // The high-score marker; its first child holds, as first child, the label.
    engine::Ref<engine::SceneObject> highScoreCube;
    engine::Ref<engine::SceneObject> highScoreCam;
    float dollarPositionOffset = 0.0f;
    bool newHighScoreSet = false;
    int previousHighScoreIndex = -1;
    engine::Ref<MannequinList> mannequinList;  // places for the parked masks
    engine::TaskHandle levelEndTask;

    void BeginMovement();
    // Puts the marker on cube `index` (the top cube for an index past the column, the one
    // below for an empty slot); returns the cube used, or -1.
    int SetHighscoreCube(int index, bool newHighScore);
    void LevelEnd(float delay);
    void ShowHighScoreCam();

    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;
    std::vector<engine::FieldProblem> CheckFields() const override;

private:
    void StartSequence(engine::SceneObject& arrived, bool isPlayer);
    void BringToHandTarget(engine::SceneObject& runner);
    void CubePass();
    void FinishRise();
    void Widen(int index, int loops);
    bool CubeFree(int index) const;
    engine::TimedTask EndAfter(float delay);

    bool started_ = false;
    // Masks already parked: a second contact of one mask must not take a second place.
    std::vector<engine::Ref<engine::Component>> parked_;
    int score_ = 0;
    bool highScoreHit_ = false;
    int highScoreIndex_ = 0;
    int currentIndex_ = 0;
    float scoreDistance_ = 1.0f;
    float heightDistance_ = 1.0f;
};

}  // namespace game
