/*
 * Holds the countdown as a running flag and a start time, which poll starts or cancels, due
 * measures, and fire ends or restarts.
 */
#include "memoview/autohide.h"

namespace bq::memoview {

void AutoHide::poll(bool memohide, bool pointerOverProgram, std::int64_t nowMs) {
    if (!memohide) return;
    if (pointerOverProgram) {
        running_ = false;
    } else if (!running_) {
        running_ = true;
        startedAt_ = nowMs;
    }
}

bool AutoHide::due(std::int64_t nowMs, int memopxSeconds) const {
    // With memopx 3 and a start at 1000 ms, the countdown is due from 4000 ms on.
    return running_ && nowMs - startedAt_ >= std::int64_t{memopxSeconds} * 1000;
}

bool AutoHide::fire(bool memoshow, std::int64_t nowMs) {
    if (!running_) return false;
    if (memoshow) {
        startedAt_ = nowMs;
        return false;
    }
    running_ = false;
    return true;
}

}  // namespace bq::memoview
