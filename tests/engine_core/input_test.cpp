// The engine's key input: queued keys reach Input() at the next frame with their edges, a
// system can take a key, an untaken back key asks to go back, the stick makes direction keys,
// and PlayerControls folds it all into moves that a covering dialog silences.
#include <gtest/gtest.h>

#include "engine/core/input_state.h"
#include "engine/core/player_controls.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Takes Escape, as a dialog with a cancel button would.
class EscapeTaker : public SceneSystem {
public:
    // Does not look at whether the key went down or up, so it takes the press and the release
    // alike. All other keys pass through.
    bool OnKey(const KeyEvent& event) override { return event.key == Key::ESCAPE; }
};

// Registers as a scene with nothing in it, so no object or system can take a key before the test
// adds one.
void BuildEmpty(Scene&) {}

struct InputFixture : ::testing::Test {
    Harness h;
    void SetUp() override {
        // The scene has to be known to the engine by name before it can be loaded.
        h.GetEngine().RegisterScene("Empty", BuildEmpty);
        ASSERT_TRUE(h.LoadScene("Empty"));
    }
    InputState& Input() { return h.GetEngine().Input(); }
};

TEST_F(InputFixture, KeysArriveAtTheNextFrameWithOneFramePressAndRelease) {
    h.KeyDown(Key::RIGHT);
    // The key is only queued so far; the input state changes when the next frame begins, never
    // between frames.
    EXPECT_FALSE(Input().IsHeld(Key::RIGHT));
    h.StepFrames(1);
    EXPECT_TRUE(Input().IsHeld(Key::RIGHT));
    EXPECT_TRUE(Input().WasPressed(Key::RIGHT));
    h.StepFrames(1);
    EXPECT_TRUE(Input().IsHeld(Key::RIGHT));
    EXPECT_FALSE(Input().WasPressed(Key::RIGHT));
    h.KeyDown(Key::RIGHT);  // a repeat while held is no new press
    h.StepFrames(1);
    EXPECT_FALSE(Input().WasPressed(Key::RIGHT));
    h.KeyUp(Key::RIGHT);
    h.StepFrames(1);
    EXPECT_FALSE(Input().IsHeld(Key::RIGHT));
    EXPECT_TRUE(Input().WasReleased(Key::RIGHT));
}

TEST_F(InputFixture, AnUntakenBackKeyAsksToGoBackOnce) {
    for (Key back : {Key::ESCAPE, Key::GAMEPAD_B, Key::AC_BACK}) {
        h.TapKey(back);
        EXPECT_TRUE(h.GetEngine().TakeBackRequest()) << KeyName(back);
        // Taking the request also clears it, so one tap cannot go back twice.
        EXPECT_FALSE(h.GetEngine().TakeBackRequest());
    }
    h.TapKey(Key::SPACE);
    EXPECT_FALSE(h.GetEngine().TakeBackRequest());

    // The result is not used: the call is there to put the system into the scene, so that it sees
    // the next key.
    h.GetEngine().ActiveScene().GetSystem<EscapeTaker>();
    h.TapKey(Key::ESCAPE);
    EXPECT_FALSE(h.GetEngine().TakeBackRequest()) << "a system took it";
    EXPECT_TRUE(Input().WasReleased(Key::ESCAPE)) << "Input() still saw it";
}

TEST_F(InputFixture, TheStickPushedPastHalfWayIsADirectionKey) {
    // Short of half way, the stick makes no direction key, but its own value can still be read.
    h.Stick({0.3f, 0.0f});
    h.StepFrames(1);
    EXPECT_FALSE(Input().IsHeld(Key::STICK_RIGHT));
    EXPECT_FLOAT_EQ(Input().Stick().x, 0.3f);
    // Each axis makes its own key, so a diagonal push presses two at once. Negative y is down.
    h.Stick({0.8f, -0.7f});
    h.StepFrames(1);
    EXPECT_TRUE(Input().WasPressed(Key::STICK_RIGHT));
    EXPECT_TRUE(Input().WasPressed(Key::STICK_DOWN));
    // Falling back releases the key. A push this small is also read as exactly zero, whereas 0.3
    // came through unchanged.
    h.Stick({0.1f, 0.0f});
    h.StepFrames(1);
    EXPECT_TRUE(Input().WasReleased(Key::STICK_RIGHT));
    EXPECT_EQ(Input().Stick(), Vec2(0.0f)) << "inside the dead zone";
}

TEST_F(InputFixture, PlayerControlsFoldKeysAndStickIntoMoves) {
    // Made once and used through all the frames below, so it has to read the live input state each
    // time it is asked.
    const PlayerControls controls(Input());
    struct Case {
        std::vector<Key> held;
        Vec2 stick;
        Vec2 move;
    };
    // Two keys at right angles give a move of length 1 and not 1.41, so going diagonally is no
    // faster: 0.707 along each axis.
    const float diagonal = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{}, {0, 0}, {0, 0}},
        {{Key::RIGHT}, {0, 0}, {1, 0}},
        {{Key::A}, {0, 0}, {-1, 0}},
        {{Key::W, Key::D}, {0, 0}, {diagonal, diagonal}},
        {{Key::GAMEPAD_DOWN}, {0, 0}, {0, -1}},
        {{Key::LEFT, Key::RIGHT}, {0, 0}, {0, 0}},
        {{}, {0.6f, 0.0f}, {0.6f, 0.0f}},
        {{Key::UP}, {0.6f, 0.0f}, {0, 1}},  // keys win over the stick
    };
    for (const Case& c : cases) {
        for (Key key : c.held) h.KeyDown(key);
        h.Stick(c.stick);
        h.StepFrames(1);
        EXPECT_NEAR(controls.Move().x, c.move.x, 1e-5f);
        EXPECT_NEAR(controls.Move().y, c.move.y, 1e-5f);
        // Aim follows the sideways part of the move alone, so it is 0 when only up or down is
        // held.
        EXPECT_FLOAT_EQ(controls.Aim(), controls.Move().x);
        // Every key is let go and the stick centred, with a frame to take effect, so nothing
        // carries over into the next case.
        for (Key key : c.held) h.KeyUp(key);
        h.Stick({0, 0});
        h.StepFrames(1);
    }

    h.KeyDown(Key::SPACE);
    h.StepFrames(1);
    EXPECT_TRUE(controls.ShootPressed());
    EXPECT_TRUE(controls.ShootHeld());
    // Space is still held at this point, so the block has to silence a key that was already down
    // as well as the one pressed after it.
    Input().SetGameKeysBlocked(true);
    h.KeyDown(Key::RIGHT);
    h.StepFrames(1);
    EXPECT_EQ(controls.Move(), Vec2(0.0f)) << "a dialog covers the game";
    EXPECT_FALSE(controls.ShootHeld());
    h.KeyUp(Key::SPACE);
    h.StepFrames(1);
    // Without the release, a game that began something on the press would never learn that the key
    // was let go under the dialog.
    EXPECT_TRUE(controls.ShootReleased()) << "a release always comes through";
}

}  // namespace
