// TimeCycle reads engine::Time::time, which the frame loop advances.
#include "foundation/time_cycle.h"

#include "engine/core/time.h"

TimeCycle::TimeCycle(float seconds)
    : cycleSeconds(seconds),
      recentCycleTime(static_cast<double>(engine::Time::time) - static_cast<double>(seconds)) {}

// With a cycle of 5, a delay of 2 and the clock at 10, the start is set to 7, so the first end
// comes at 12.
TimeCycle::TimeCycle(float seconds, float initialDelay)
    : cycleSeconds(seconds),
      recentCycleTime(static_cast<double>(engine::Time::time) - static_cast<double>(seconds) +
                      static_cast<double>(initialDelay)) {}

bool TimeCycle::DidCycleEnd() {
    const double now = engine::Time::time;
    if (now - recentCycleTime < static_cast<double>(cycleSeconds)) return false;
    // Restarts from now, not from the due time: an end due at 12 but polled at 12.5 puts the next
    // at 17.5.
    recentCycleTime = now;
    return true;
}
