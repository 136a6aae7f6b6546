#pragma once
// ReviewPopUp: decides at the end of a won level whether the player may now be asked for a
// store review, and remembers that the question was asked, so that it is asked at most once per
// installation ("IsReviewPopUpShown" in the store).
#include "engine/core/Component.h"

namespace game {

class ReviewPopUp : public engine::Component {
public:
    static ReviewPopUp* _Instance;

    static bool IsReviewPopUpShown();
    static void SetIsReviewPopUpShown(bool value);

    // When `currentLevel` has reached the remote review level, the question was never asked and
    // review mode is off: records it as asked and asks the platform's store review prompt.
    static void AskReview(int currentLevel);

    void OnCreate() override;
    void OnDestroyed() override;
};

}  // namespace game
