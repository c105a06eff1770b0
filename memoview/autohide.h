// When the memo view window hides by itself: Timer1 looks whether the pointer
// lies over any window of the program once it crossed an edge; Timer2 counts the
// delay down. The countdown starts when the pointer leaves the program's
// windows and starts over whenever it comes back, so the window hides only
// after an uninterrupted absence of `memopx` seconds.
//
// The timers' own timing is replaced by an explicit clock here so that the
// rule can be checked without waiting for real seconds.
#pragma once

#include <cstdint>

namespace bq::memoview {

class AutoHide {
public:
    // A Timer1 tick. With memohide off the countdown is left alone.
    // Enabling a countdown that runs does not restart it.
    void poll(bool memohide, bool pointerOverProgram, std::int64_t nowMs);

    // Whether the countdown has reached `memopxSeconds`.
    bool due(std::int64_t nowMs, int memopxSeconds) const;

    // Timer2's tick: true when the window must hide now. With memoshow set
    // nothing hides and the countdown runs on as a periodic timer does.
    bool fire(bool memoshow, std::int64_t nowMs);

    // Timer2 switched off from outside (settings turned auto-hide off).
    void stop() { running_ = false; }

    bool running() const { return running_; }
    std::int64_t startedAt() const { return startedAt_; }

private:
    bool running_ = false;
    std::int64_t startedAt_ = 0;
};

}  // namespace bq::memoview
