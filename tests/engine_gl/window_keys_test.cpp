// Keys and game controllers through the SDL window: the engine's key names are SDL's own, so
// a replay line reads like the key pressed; controller buttons and the left stick arrive as
// engine keys and a stick position; losing the focus lets go of everything held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/gl/sdl_keys.h"
#include "engine/gl/window.h"

using namespace engine;
using namespace engine::gl;

namespace {

TEST(WindowKeys, EngineKeyNamesAreSdlKeyNames) {
    for (int i = static_cast<int>(Key::A); i <= static_cast<int>(Key::AC_BACK); ++i) {
        const auto key = static_cast<Key>(i);
        const SDL_Keycode sdl = SDL_GetKeyFromName(KeyName(key).c_str());
        ASSERT_NE(sdl, SDLK_UNKNOWN) << KeyName(key);
        EXPECT_EQ(KeyFromSdlKeycode(sdl), key) << KeyName(key);
    }
    EXPECT_FALSE(KeyFromSdlKeycode(SDLK_LSHIFT));
}

TEST(WindowKeys, ControllerButtonsAndStickBecomeEngineInput) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowDef def = DefaultWindowDef();
    def.allowOffscreen = true;
    def.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(def, &error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 7;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(button);
    button.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    push(button);
    button.type = SDL_CONTROLLERBUTTONUP;
    push(button);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 7;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 32767;
    push(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767;  // pushed away from the player: up
    push(axis);
    SDL_Event key{};
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_SPACE;  // released without a press we saw
    push(key);
    window->PollEvents();

    const std::vector<KeyEvent> events = window->TakeKeyEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key, Key::GAMEPAD_A);
    EXPECT_EQ(events[0].kind, KeyEvent::Kind::DOWN);
    EXPECT_EQ(events[1].key, Key::GAMEPAD_LEFT);
    EXPECT_EQ(events[2].key, Key::GAMEPAD_LEFT);
    EXPECT_EQ(events[2].kind, KeyEvent::Kind::UP);
    EXPECT_FLOAT_EQ(window->StickPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(window->StickPosition().y, 1.0f);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    window->PollEvents();
    const std::vector<KeyEvent> released = window->TakeKeyEvents();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].key, Key::GAMEPAD_A);
    EXPECT_EQ(released[0].kind, KeyEvent::Kind::UP);
    EXPECT_EQ(window->StickPosition(), Vec2(0.0f));
}

TEST(WindowKeys, AControllerPluggedInWhileRunningDrivesKeysAndLetsGoWhenPulled) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // An offscreen window never has the focus, without which SDL holds controller events back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowDef def = DefaultWindowDef();
    def.allowOffscreen = true;
    def.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(def, &error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    window->PollEvents();

    // SDL's virtual controller stands in for one plugged in while the app runs.
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    window->PollEvents();  // the window opens it as it arrives

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    window->PollEvents();
    std::vector<KeyEvent> events = window->TakeKeyEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, Key::GAMEPAD_A);
    EXPECT_EQ(events[0].kind, KeyEvent::Kind::DOWN);
    EXPECT_NEAR(window->StickPosition().x, -1.0f, 1e-3f);

    // Pulled out with A still held: A comes up and the stick centres.
    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    window->PollEvents();
    events = window->TakeKeyEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, Key::GAMEPAD_A);
    EXPECT_EQ(events[0].kind, KeyEvent::Kind::UP);
    EXPECT_EQ(window->StickPosition(), Vec2(0.0f));
}

}  // namespace
