// Values within their limits one by one but not combined: a controller with clips played on an
// object under nested transformed parents, its parameters set while it plays (see
// CombinedValues.h). Anything the loaders accept must play without a crash, a sanitizer report,
// or a time or position that is not finite.
#include "fuzz/CombinedValues.h"
#include "fuzz/GamePlay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpGameProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (combined::Play(text, 120, why) == combined::Outcome::NotFinite)
        Fault("combined values: " + why);
    return 0;
}
