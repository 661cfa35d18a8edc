// The settings dialog, opened with the game paused: the option toggles, the level selection,
// contact and about notes, continue and exit.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class Toggle;
}
class Main;

class DialogSettings : public engine::ComponentOf<DialogSettings> {
public:
    static inline const std::string DIALOG_NAME = "DialogSettings";
    static inline const std::string BUTTONS =
        "Canvas/Dialogs/DialogSettings/PanelHorizontalBottom/";
    static inline const std::string CONTACT_TEXT = "\nFeel free to write to us at the below link.";

    engine::Ref<engine::Toggle> toggleAutoTurn;
    engine::Ref<engine::Toggle> toggleSounds;
    engine::Ref<engine::Toggle> toggleMusic;
    engine::Ref<Main> mainObj;

    void OnActivate() override;

    void OnClick_Continue();
    void OnClick_Exit();
    void OnClick_Levels();
    void OnClick_Nickname();
    void OnClick_Skin();
    void OnClick_ContactUs();
    void OnClick_AboutUs();
    void OnToggle_TurnMode() {}
    void OnToggle_Music();
    void OnToggle_Sounds();

    // The support mail link: the subject names the product, the player and a ticket number,
    // escaped for an address.
    static std::string SupportLink(const std::string& address, const std::string& userName,
                                   int ticket);
    static std::string AboutText(const std::string& appVersion);
    // Percent-escapes everything but unreserved characters.
    static std::string UriEscape(const std::string& text);

private:
    void Touch(const std::string& button);
};
