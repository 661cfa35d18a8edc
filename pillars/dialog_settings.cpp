/*
 * Shows the saved switches on activation, writes music and sound changes back, and leads from the
 * menu buttons to play, to other dialogs or to a message box. OnActivate caches Main in mainObj,
 * and the handlers that need it check it first. The contact and about buttons build their message
 * with the static text helpers and pass it to Main's reporter.
 */
#include "pillars/dialog_settings.h"

#include <cctype>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/ui/toggle.h"
#include "foundation/app_settings.h"
#include "foundation/background_music.h"
#include "foundation/utils.h"
#include "pillars/main.h"

void DialogSettings::OnActivate() {
    mainObj = Main::FromScene();
    // Set without notifying, so that merely opening the dialog does not run the change handlers. A
    // switch that was never saved counts as on.
    if (engine::Toggle* t = toggleAutoTurn.Get())
        t->SetIsOnWithoutNotify(AppSettings::GetValueBool("AutoTurn", true));
    if (engine::Toggle* t = toggleSounds.Get())
        t->SetIsOnWithoutNotify(AppSettings::GetValueBool("Sounds", true));
    if (engine::Toggle* t = toggleMusic.Get())
        t->SetIsOnWithoutNotify(AppSettings::GetValueBool("Music", true));
}

// The button animation is only decoration: an exception from it is logged and goes no further, so
// the click still does its work.
void DialogSettings::Touch(const std::string& button) {
    try {
        Utils::AnimateTouch(BUTTONS + button);
    } catch (const std::exception& e) {
        Utils::Log(std::string("DialogSettings touch: ") + e.what());
    }
}

void DialogSettings::OnClick_Continue() {
    Touch("ButtonContinue");
    Object().SetActive(false);
    if (Main* main = mainObj.Get()) main->RunGame();
}

void DialogSettings::OnClick_Exit() { Utils::ShowDialog("DialogAnimationExit"); }

void DialogSettings::OnClick_Levels() {
    Touch("ButtonLevels");
    Object().SetActive(false);
    Utils::ShowDialog("DialogLevelSelection");
}

void DialogSettings::OnClick_Nickname() {
    Object().SetActive(false);
    Utils::ShowDialog("DialogUserName");
}

void DialogSettings::OnClick_Skin() {
    Object().SetActive(false);
    Utils::ShowDialog("DialogSelectSkin");
}

void DialogSettings::OnToggle_Music() {
    // Saved before Apply runs, because Apply is passed no value.
    if (engine::Toggle* t = toggleMusic.Get()) AppSettings::SetValue("Music", t->IsOn());
    BackgroundMusic::Apply();
}

void DialogSettings::OnToggle_Sounds() {
    if (engine::Toggle* t = toggleSounds.Get()) AppSettings::SetValue("Sounds", t->IsOn());
}

// Percent-encodes every byte except letters, digits and four marks, so a space becomes %20 and "#"
// becomes %23. It works on bytes, so a multi-byte character turns into several escapes.
std::string DialogSettings::UriEscape(const std::string& text) {
    std::string escaped;
    // The unsigned type matters: std::isalnum must not be given a negative value, and a negative
    // char would print as more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string DialogSettings::SupportLink(const std::string& address, const std::string& userName,
                                        int ticket) {
    const std::string subject =
        Main::PRODUCT_NAME + " App - Support Ticket " + userName + "#" + std::to_string(ticket);
    // The subject holds spaces and a "#", which unescaped would end the query part of the link and
    // cut off the ticket number.
    return "mailto:" + UriEscape(address) + "?subject=" + UriEscape(subject);
}

// The version code becomes the last part of the version: "1.2" with code "34" reads "1.2.34".
std::string DialogSettings::AboutText(const std::string& appVersion) {
    return Main::PRODUCT_NAME + "\n\nVersion - " + appVersion + "." + Utils::versionCode;
}

void DialogSettings::OnClick_ContactUs() {
    Main* main = mainObj.Get();
    if (main) main->reporter.ServerSend("ContactUs");
    Touch("ButtonContactUs");
    Object().SetActive(false);
    // The dialog has closed by now even without a Main; only the message box needs one.
    if (!main) return;
    auto info = std::make_shared<MsgBoxInfo>(CONTACT_TEXT);
    // A stored support address takes precedence; an empty or absent one gives way to the built-in
    // default.
    const std::string address = AppSettings::GetValue(Main::SUPPORT_ADDRESS_KEY).empty()
                                    ? Main::DEFAULT_SUPPORT_ADDRESS
                                    : AppSettings::GetValue(Main::SUPPORT_ADDRESS_KEY);
    // The ticket number is drawn afresh on each click, from a range that keeps it at eight digits.
    info->SetHyperLink(
        Main::PRODUCT_NAME + " App - Support",
        SupportLink(address, main->reporter.GetUserName(), Utils::rand(11111111, 99999999)));
    main->reporter.SetMsgBoxInfo(info);
}

void DialogSettings::OnClick_AboutUs() {
    Main* main = mainObj.Get();
    if (main) main->reporter.ServerSend("AboutUs");
    Touch("ButtonAboutUs");
    Object().SetActive(false);
    if (!main) return;
    main->reporter.SetMsgBoxInfo(
        std::make_shared<MsgBoxInfo>(AboutText(main->reporter.appVersion)));
}
