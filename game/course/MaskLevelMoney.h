#pragma once
// The value of the masks carried in this level, shown on the money label while the level
// runs and paid only at the finish. After every change of the column (or of a carried mask's
// pieces) it is summed again at the end of the frame, when every other listener of that
// change has run, and announced as TempMoneyChanged.
#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace game {

class Collector;
class ItemValueCounter;

class MaskLevelMoney : public OrvGameBase::ScriptBase {
public:
    // Total value of the carried masks; the game loop clears it when a level scene starts.
    static int CurrentMoney;

    static int GetMoneyAmount() { return CurrentMoney; }
    static void AddMoneyManually(int amount);

    // Bus handler of the column's changes; the argument is the collectable concerned.
    void AddLocalMoney(const engine::Arg& o);

    void OnEnabled() override;

private:
    engine::TimedTask Recount(engine::Arg o);
    // The level's column, looked up once; without one the runner's own mask counts.
    Collector* FindCollector();
    const ItemValueCounter* RunnerCounter() const;

    engine::Ref<Collector> collector_;
    bool collectorLooked_ = false;
};

}  // namespace game
