#pragma once
// SoundLog: the sounds the shared player played while it lives (tests that check what was heard).
#include <vector>

#include "game/flow/CommonAudio.h"

namespace testsupport {

struct SoundLog {
    SoundLog() {
        game::CommonAudio::SoundObserver = [this](const game::CommonAudio::Played& p) {
            played.push_back(p);
        };
    }
    ~SoundLog() { game::CommonAudio::SoundObserver = nullptr; }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    std::vector<game::CommonAudio::Played> played;
};

}  // namespace testsupport
