// The games' code-painted pictures, painted on a worker thread from the app's start, so that
// a game's first start (after the launcher, where the player spends a second or more) finds
// them made instead of painting them while the player waits. The painters keep what they
// paint for the run, and must be safe on any thread: a scene built meanwhile waits only for
// a picture being painted at that moment.
//
//   ArtAhead artAhead({&PaintDialogMsgBoxArt, &PaintSpaceShooterArt});   // a local of main()
#pragma once

#include <thread>
#include <vector>

class ArtAhead {
public:
    using Painter = void (*)();

    // Runs the painters in order on a worker thread of its own.
    explicit ArtAhead(std::vector<Painter> painters);
    ArtAhead(const ArtAhead&) = delete;
    ArtAhead& operator=(const ArtAhead&) = delete;
    // Stops after the painter that is running. Keep the object a local of main(), so that the
    // worker is gone before the pictures it paints into are torn down at exit.
    ~ArtAhead() = default;

    // Until every painter has run.
    void Wait();

private:
    std::jthread worker_;
};
