#include "game/course/DiamondUIAnim.h"

namespace game {

engine::Vec3 DiamondUIAnim::BeginWorldPosition = engine::Vec3(0.0f);
int DiamondUIAnim::InstantiateCount = 1;

}  // namespace game
