// A periodic timer on the game clock (scaled time: it stops while the game is paused).
// The next cycle counts from the moment an end was reported, so late polls never bunch up.
// The start is kept in double precision: in float, now - (now - cycle) can come out a hair
// short of the cycle, and a new timer would then miss its first, immediate end.
#pragma once

class TimeCycle {
public:
    // The first DidCycleEnd is true at once.
    explicit TimeCycle(float cycleSeconds);
    // The first DidCycleEnd is true `initialDelay` seconds from now.
    TimeCycle(float cycleSeconds, float initialDelay);

    // True once a whole cycle has passed since the last reported end; starts the next cycle.
    bool DidCycleEnd();

    float cycleSeconds;
    double recentCycleTime;
};
