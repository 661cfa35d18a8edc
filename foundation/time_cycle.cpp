// TimeCycle reads engine::Time::time, which the frame loop advances.
#include "foundation/time_cycle.h"

#include "engine/core/time.h"

TimeCycle::TimeCycle(float seconds)
    : cycleSeconds(seconds), recentCycleTime(engine::Time::time - seconds) {}

TimeCycle::TimeCycle(float seconds, float initialDelay)
    : cycleSeconds(seconds), recentCycleTime(engine::Time::time - seconds + initialDelay) {}

bool TimeCycle::DidCycleEnd() {
    const float now = engine::Time::time;
    if (now - recentCycleTime < cycleSeconds) return false;
    recentCycleTime = now;
    return true;
}
