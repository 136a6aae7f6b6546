/*
 * Runs the finish as a chain of trigger contacts, tween callbacks and a timed task.
 * OnTriggerEntered parks masks until the sequence can start, StartSequence brings the hand or the
 * runner to the target, and BeginMovement turns the score into a climb height. During the climb
 * CubePass converts the marker's height back into a cube number; FinishRise then settles the last
 * cube, pays the coins and schedules the camera and the level end. The tween callbacks hold a Ref
 * to the tower, so they do nothing once it is gone.
 */
#include "game/course/TowerFinish.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/course/MannequinList.h"
#include "game/course/MaskLevelController.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/PlayerController.h"

namespace game {

using OrvGameBase::EventName;

namespace {
constexpr float kParkSeconds = 0.5f;
constexpr float kBringSeconds = 0.35f;
constexpr float kRiseSecondsPerPoint = 0.015f;
constexpr float kWidenScale = 1.2f;
constexpr float kHighScoreCamDelay = 1.25f;
constexpr float kLevelEndAfterCam = 0.75f;
// The marker's plate is this thin in world units whatever the height of the cube it sits on.
constexpr float kMarkerPlateHeight = 0.002f;

bool StackHoldsMasks() {
    return std::any_of(Collector::Collectables.begin(), Collector::Collectables.end(),
                       [](const engine::Ref<Collectable>& c) { return c.IsAlive(); });
}

// Course masks carry the carrier tag too (they pick up pieces), so a mask is told apart by
// its collectable, not by its tag.
bool IsMask(const engine::SceneObject& obj) {
    const auto* c = obj.GetComponent<Collectable>();
    return c && c->collectableType == CollectableType::Mask;
}

// The runner's body: the owner of the PlayerController above the arrived object (the runner
// carries its own mask as a child), or the object itself.
engine::SceneObject& RunnerBodyOf(engine::SceneObject& arrived) {
    if (auto* runner = arrived.GetComponentInParent<PlayerController>()) return *runner->Owner();
    return arrived;
}

// Hides the cube by switching off its face and renderer while the object itself stays active: the
// high-score marker becomes its child and would disappear along with it.
void ShowCube(engine::SceneObject& cube, bool shown) {
    if (engine::SceneObject* face = cube.FirstChild()) face->SetActive(shown);
    if (auto* renderer = cube.GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(shown);
}
}  // namespace

// Gathers the problems instead of stopping at the first. The rules protect the divisions of the
// climb: interval, the score difference and the height difference are all divisors in
// BeginMovement or CubePass.
std::vector<engine::FieldProblem> TowerFinish::CheckFields() const {
    std::vector<engine::FieldProblem> problems;
    if (interval <= 0)
        problems.push_back({"interval", "must be positive, got " + std::to_string(interval)});
    if (highestScore == lowestScore) {
        problems.push_back({"highestScore", "must differ from lowestScore (both " +
                                                std::to_string(lowestScore) + ")"});
    }
    if (!lowestCube.IsSet()) problems.push_back({"lowestCube", "must be set"});
    if (!highestCube.IsSet()) problems.push_back({"highestCube", "must be set"});
    if (lowestCube && highestCube && lowestCube->Position().y == highestCube->Position().y) {
        problems.push_back(
            {"highestCube", "stands at the same height as lowestCube; they must differ"});
    }
    if (!dollarParent.IsSet()) problems.push_back({"dollarParent", "must be set"});
    return problems;
}

void TowerFinish::OnStart() {
    towerCubeUsed.assign(towerCubes.size(), false);
}

// A mask is recorded, taken off the stack and sent to a place, and the method returns there while
// other masks remain. The runner starts the sequence at once, and so does the last mask or one for
// which no place is found.
void TowerFinish::OnTriggerEntered(engine::Collider& other) {
    if (started_) return;
    engine::SceneObject* obj = other.Owner();
    if (!obj) return;
    const bool isPlayer = obj->CompareTag("Player") && !IsMask(*obj);
    if (!isPlayer) {
        Collectable* c = obj->GetComponent<Collectable>();
        if (!c) return;
        const engine::Ref<engine::Component> key(c);
        if (std::find(parked_.begin(), parked_.end(), key) != parked_.end()) return;
        parked_.push_back(key);
        // Comes before the StackHoldsMasks test, which would otherwise still count this mask and
        // keep the last one from starting the finish.
        c->RemoveMeFromCollector();
        if (auto* body = obj->GetComponent<engine::RigidBody>()) body->SetKinematic(true);
        MannequinList* list = mannequinList.Alive();
        if (engine::SceneObject* place = list ? list->GiveMeMixed() : nullptr) {
            engine::TweenService& tweens = GetRuntime().Tweens();
            tweens.Move(obj, place->Position(), kParkSeconds);
            tweens.Rotate(obj, place->Euler(), kParkSeconds, engine::RotateMode::Shortest);
            if (StackHoldsMasks()) return;
        }
    }
    StartSequence(*obj, isPlayer);
}

// Runs once: started_ shuts out later contacts. A hand that is set takes precedence whoever
// arrived; without one the runner is brought. Each branch leads to BeginMovement, at once when
// there is nothing to move or nowhere to move it, else from the tween's completion.
void TowerFinish::StartSequence(engine::SceneObject& arrived, bool isPlayer) {
    started_ = true;
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    InvokeEvent(EventName::PlayerWin, engine::Arg());
    if (engine::SceneObject* cam = towerCam.Alive()) cam->SetActive(true);

    engine::SceneObject* target = handTarget.Alive();
    engine::TweenService& tweens = GetRuntime().Tweens();
    if (engine::SceneObject* h = hand.Alive()) {
        if (target) {
            h->SetParent(target, true);
            tweens.Move(h, target->Position(), kBringSeconds)
                .SetEase(engine::Ease::InOutSine)
                .OnComplete([self = engine::Ref<TowerFinish>(this)]() {
                    if (TowerFinish* t = self.Alive()) t->BeginMovement();
                });
            tweens.Rotate(h, target->Euler(), kBringSeconds, engine::RotateMode::Shortest)
                .SetEase(engine::Ease::InOutSine);
        } else {
            BeginMovement();
        }
        return;
    }
    if (isPlayer) {
        BringToHandTarget(RunnerBodyOf(arrived));
        return;
    }
    // The last mask started the sequence and there is no hand to bring: the runner stands in
    // for it, or the level would never end.
    auto* controller = GetRuntime().FindComponent<PlayerController>();
    engine::SceneObject* runner = controller ? controller->Owner() : nullptr;
    engine::Log::Warning("TowerFinish on '" + Owner()->Name() +
                         "': the last mask started the finish and no hand is set; the runner "
                         "is brought to the hand target instead");
    if (runner) {
        BringToHandTarget(*runner);
    } else {
        BeginMovement();
    }
}

void TowerFinish::BringToHandTarget(engine::SceneObject& runner) {
    engine::SceneObject* target = handTarget.Alive();
    if (!target) {
        BeginMovement();
        return;
    }
    if (auto* body = runner.GetComponent<engine::RigidBody>()) {
        // Removal of a component can wait until the end of the frame; made kinematic first, the
        // body stops acting on the runner at once.
        body->SetKinematic(true);
        GetRuntime().Destroy(body);
    }
    runner.SetParent(target, true);
    engine::TweenService& tweens = GetRuntime().Tweens();
    tweens.LocalMove(&runner, engine::Vec3(0.0f), kBringSeconds)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self = engine::Ref<TowerFinish>(this)]() {
            if (TowerFinish* t = self.Alive()) t->BeginMovement();
        });
    tweens.LocalRotate(&runner, engine::Vec3(0.0f), kBringSeconds, engine::RotateMode::Shortest)
        .SetEase(engine::Ease::InOutSine);
}

void TowerFinish::BeginMovement() {
    // Covers a column whose size differs from the one seen in OnStart: CubeFree checks only the
    // size of towerCubes before it indexes both vectors.
    if (towerCubeUsed.size() != towerCubes.size()) towerCubeUsed.assign(towerCubes.size(), false);
    score_ = MaskLevelController::PlayerLevel;
    highScoreHit_ = false;
    // A bad interval is refused when the scene loads; a tower built otherwise still ends.
    const int step = interval > 0 ? interval : 1;
    // Integer division gives the cube numbers: at interval 5 a best of 12 is cube 2 and a score of
    // 23 is cube 4. The marker is placed before RaiseHighScore, so it stands on the former
    // record's cube as the climb begins; a former index of 0 places no marker.
    highScoreIndex_ = GameLoop::HighScore() / step;
    currentIndex_ = score_ / step;
    if (highScoreIndex_ >= 1) SetHighscoreCube(highScoreIndex_, false);
    if (GameLoop::RaiseHighScore(score_)) {
        highScoreHit_ = true;
        highScoreIndex_ = currentIndex_;
    }
    highScoreIndex_ = std::max(highScoreIndex_, 0);
    currentIndex_ = std::max(currentIndex_, 0);

    scoreDistance_ = static_cast<float>(highestScore - lowestScore);
    engine::SceneObject* marker = dollarParent.Alive();
    engine::SceneObject* low = lowestCube.Alive();
    engine::SceneObject* high = highestCube.Alive();
    heightDistance_ = low && high ? high->Position().y - low->Position().y : 0.0f;
    if (!marker || scoreDistance_ == 0.0f || heightDistance_ == 0.0f) {
        engine::Log::Error("TowerFinish on '" + Owner()->Name() +
                           "': the marker cannot rise (dollarParent, the reference cubes or "
                           "the scores are missing or equal); the score is paid without it");
        FinishRise();
        return;
    }
    // With 10 units of height for 100 points, a score of 23 rises to 2.3 plus the offset, in 23 *
    // 0.015 = 0.345 seconds. A negative score gets zero seconds.
    const float height =
        heightDistance_ * static_cast<float>(score_) / scoreDistance_ + dollarPositionOffset;
    const float seconds = std::max(static_cast<float>(score_) * kRiseSecondsPerPoint, 0.0f);
    engine::Ref<TowerFinish> self(this);
    GetRuntime()
        .Tweens()
        .MoveY(marker, height, seconds)
        .SetEase(engine::Ease::InOutSine)
        .OnUpdate([self]() {
            if (TowerFinish* t = self.Alive()) t->CubePass();
        })
        .OnComplete([self]() {
            if (TowerFinish* t = self.Alive()) t->FinishRise();
        });
}

bool TowerFinish::CubeFree(int index) const {
    return index >= 0 && index < static_cast<int>(towerCubes.size()) &&
           !towerCubeUsed[static_cast<size_t>(index)] && towerCubes[static_cast<size_t>(index)];
}

// Called on each update of the climb, it inverts the height scale: at 10 units for 100 points and
// interval 5, y = 1.2 is 12 points and so cube 2. Only the cube at the current height is looked
// at, so a fast marker can jump over some. heightDistance_ is nonzero here, as BeginMovement
// starts no climb otherwise.
void TowerFinish::CubePass() {
    engine::SceneObject* marker = dollarParent.Alive();
    if (!marker) return;
    const float a = marker->Position().y * scoreDistance_ / heightDistance_;
    // The marker may be anywhere (a huge height, no height): the cube number is saturated
    // rather than converted past the int range.
    const int index = std::max(engine::SaturatedInt(a / static_cast<double>(interval)), 0);
    if (!CubeFree(index)) return;
    // Two Yoyo loops widen the cube and bring it back; a single one leaves it wide, which marks
    // the reached cube.
    int loops = index == currentIndex_ ? 1 : 2;
    if (highScoreHit_ && index == highScoreIndex_) {
        SetHighscoreCube(index, true);
        loops = 1;
    }
    Widen(index, loops);
}

void TowerFinish::Widen(int index, int loops) {
    if (index < 0 || index >= static_cast<int>(towerCubes.size())) return;
    engine::SceneObject* cube = towerCubes[static_cast<size_t>(index)].Alive();
    towerCubeUsed[static_cast<size_t>(index)] = true;
    if (!cube) return;
    GetRuntime()
        .Tweens()
        .ScaleX(cube, kWidenScale, kRiseSecondsPerPoint * static_cast<float>(interval))
        .SetEase(engine::Ease::OutBack)
        .SetLoops(loops, engine::LoopType::Yoyo);
    engine::Runtime& rt = GetRuntime();
    engine::Haptics::Play(rt.GetPlatform(), engine::HapticPattern::Selection,
                          rt.GetTime().unscaledTime);
}

// On a record it widens the cube SetHighscoreCube returns, the top one for a score past the
// column, and the level ends after 0.75 seconds. Otherwise it widens the reached cube only if the
// climb skipped it, and the camera follows after 1.25 seconds, the end after 2.
void TowerFinish::FinishRise() {
    float delay = 0.0f;
    if (highScoreHit_) {
        const int p = SetHighscoreCube(highScoreIndex_, true);
        if (p != -1) Widen(p, 1);
    } else {
        if (CubeFree(currentIndex_)) Widen(currentIndex_, 1);
        delay = kHighScoreCamDelay;
    }
    GameLoop::AddCoin(score_, true);
    CallLater("ShowHighScoreCam", delay);
    LevelEnd(delay + kLevelEndAfterCam);
}

int TowerFinish::SetHighscoreCube(int index, bool newHighScore) {
    const int n = static_cast<int>(towerCubes.size());
    int i = std::min(index, n - 1);
    if (i < 0) return -1;
    if (!towerCubes[static_cast<size_t>(i)]) {
        i -= 1;
        if (i < 0 || !towerCubes[static_cast<size_t>(i)]) return -1;
    }
    // Once the new record is placed, later calls change nothing but still return the cube, which
    // FinishRise needs when CubePass has already moved the marker.
    if (newHighScoreSet) return i;
    // The former cube is shown before the new one is hidden; when both are the same cube, the
    // reverse order would leave it visible under the marker.
    if (previousHighScoreIndex >= 0 && previousHighScoreIndex < n) {
        if (engine::SceneObject* old =
                towerCubes[static_cast<size_t>(previousHighScoreIndex)].Alive())
            ShowCube(*old, true);
    }
    newHighScoreSet = newHighScore;
    engine::SceneObject& cube = *towerCubes[static_cast<size_t>(i)];
    ShowCube(cube, false);
    if (engine::SceneObject* marker = highScoreCube.Alive()) {
        marker->SetParent(&cube, false);
        marker->SetLocalPosition(engine::Vec3(0.0f));
        marker->SetLocalScale(engine::Vec3(1.0f));
        if (engine::SceneObject* plate = marker->FirstChild()) {
            const float cubeHeight = cube.LocalScale().y;
            engine::Vec3 s = plate->LocalScale();
            // Divides out the cube's own scale, which the plate inherits: for a cube scaled to 0.5
            // the local value is 0.002 / 0.5 = 0.004. A scale of 0 leaves the plate as it is.
            if (cubeHeight != 0.0f) s.y = kMarkerPlateHeight / cubeHeight;
            plate->SetLocalScale(s);
            if (engine::SceneObject* holder = plate->FirstChild()) {
                if (auto* label = holder->GetComponentInChildren<engine::TextLabel>(true))
                    label->SetText(std::to_string(GameLoop::HighScore()));
            }
        }
        marker->SetActive(true);
    }
    previousHighScoreIndex = i;
    return i;
}

void TowerFinish::LevelEnd(float delay) {
    // A second call replaces the pending end, so the level ends once, after the newer delay.
    if (levelEndTask) StopTask(levelEndTask);
    levelEndTask = StartTask(EndAfter(delay));
}

engine::TimedTask TowerFinish::EndAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    GameLoop::LevelEnd(engine::Arg());
}

void TowerFinish::ShowHighScoreCam() {
    if (engine::SceneObject* cam = highScoreCam.Alive()) cam->SetActive(true);
}

}  // namespace game
