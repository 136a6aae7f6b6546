#pragma once
// TouchController: turns the platform's raw touches into the bus events TouchBegin, TouchHold
// and TouchEnd, each carrying the finger id. Gameplay input listens to these events instead of
// reading touches; a touch that begins on an interface element begins no gameplay touch.
//
// Guarantees listeners rely on: every TouchEnd of a finger follows a TouchBegin of it, and
// TouchHold comes only in between, once per frame while the finger moves or rests.
#include <unordered_map>

#include "framework/ScriptBase.h"

namespace OrvGameBase {

class TouchController : public ScriptBase {
public:
    // Master switch: while false every touch is ignored.
    static bool IsTouchEnabled;

    // True for a finger between its accepted begin and its end. Entries are only ever set to
    // false, never removed.
    std::unordered_map<int, bool> isTouching;
    // Set by any finger's begin, cleared by any finger's end: one flag for all fingers.
    bool touchBeginSet = false;

    void OnCreate() override;
    void OnFrame() override;

    void TouchBegin(int fingerId);
    // Offers a begin first while no begin is set (a touch refused over the interface, or one
    // still down after another finger ended).
    void TouchHold(int fingerId);
    void TouchEnd(int fingerId);

private:
    bool IsTouching(int fingerId) const;
};

}  // namespace OrvGameBase
