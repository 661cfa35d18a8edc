// The background music object, tagged "BackgroundMusic", with a looping music source. Each
// game scene load builds one; when another exists the newcomer removes itself at once, so
// the first lives on across scene loads and its track never restarts. Its source is enabled
// exactly when the "Music" option is on: controllers call BackgroundMusic::Apply().
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

class BackgroundMusic : public engine::ComponentOf<BackgroundMusic> {
public:
    static inline const std::string TAG = "BackgroundMusic";
    static inline const std::string NAME = "BackgroundMusic";

    // For scene builders: a root object named and tagged "BackgroundMusic" holding this
    // component and a music source playing the library's music.
    static engine::SceneObject* Create();
    // Enables the source of every background music object exactly when "Music" is on; a
    // source being enabled plays if it was silent.
    static void Apply();
    // The "Music" option of the General settings, default on.
    static bool MusicOn();

    void OnCreate() override;
    void OnStart() override;
};
