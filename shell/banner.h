// A short message across the screen ("Ship lost", "Wall down!") that tells the player what
// just happened. It stays up for its seconds even when the scene is loaded again meanwhile,
// so the fresh level still says how the last one ended; a scene reload never waits for it.
// It lives on a canvas of its own, kept across scene loads and drawn over the game's UI, and
// never takes a pointer. One banner at a time: a new one replaces the one showing.
//
//   Banner::Show("Wall down!", 2.0f);
//   Banner::Show("Level 3\nsecond try", 1.5f);   // a second, smaller line after "\n"
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class Banner : public engine::ComponentOf<Banner> {
public:
    static inline const std::string OBJECT_NAME = "Banner";
    // Parts, below the banner's object.
    static inline const std::string STRIP = "Strip";
    static inline const std::string TITLE = "Strip/Title";
    static inline const std::string DETAIL = "Strip/Detail";
    // Drawn above every canvas of a scene (the pause panel comes above it).
    static constexpr int SORT_ORDER = 900;
    // Fading in and out take this long, within the banner's seconds.
    static constexpr float FADE_SECONDS = 0.25f;

    // Shows `text` for `seconds` of real time (a game clock slowed or stopped by the game
    // does not hold it up). The first line is the title; what follows a "\n" is smaller.
    static Banner* Show(const std::string& text, float seconds);
    // The banner showing, or nullptr.
    static Banner* Current();

    void OnFrame() override;

    const std::string& Text() const { return text_; }
    float SecondsLeft() const { return secondsLeft_; }
    // 0 to 1: how far it has faded in (it fades out over its last FADE_SECONDS).
    float Opacity() const;

private:
    void Build();
    void Apply();

    std::string text_;
    float seconds_ = 0.0f;
    float secondsLeft_ = 0.0f;
    engine::Image* strip_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* detail_ = nullptr;
};
