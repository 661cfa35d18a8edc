/*
 * Builds each menu dialog as a tree of cards, labels, toggles and buttons and leaves it switched
 * off, ready to be shown. A builder makes the card, adds the dialog's component where it has one,
 * then wires the buttons to it through an engine::Ref. The Ref is asked again at each click, so a
 * click that finds its target gone does nothing to it. Child objects get fixed names, numbered
 * ones by a pattern such as Row1 or Diamond3, so renaming one can break a lookup by name.
 */
#include "pillars/pillar_menu_dialogs.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "pillars/dialog_animation_exit.h"
#include "pillars/dialog_level_selection.h"
#include "pillars/dialog_rate_us.h"
#include "pillars/dialog_settings.h"
#include "pillars/main.h"
#include "pillars/pillar_art.h"
#include "pillars/pillar_ui.h"

using engine::Color;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiLayout;

namespace {

// y runs upward from the middle of the card: the settings title at 530 sits 100 below the top edge
// of its 1260 high card, as 1260 / 2 - 530 = 100.
engine::Label* Title(SceneObject* dialog, const std::string& text, float y) {
    engine::Label* label = UiBuilder::MakeLabel(dialog, "Title", UiLayout::At({0, y}, {800, 90}),
                                                text, 64.0f, engine::colors::WHITE);
    label->bold = true;
    return label;
}

// Turns a dialog's member function into a click handler. The Ref and the member pointer are
// captured by value, so the handler has what it needs after the builder has returned, and it calls
// nothing when the Ref gives null.
template <class Dialog>
std::function<void()> On(engine::Ref<Dialog> ref, void (Dialog::*handler)()) {
    return [ref, handler] {
        if (Dialog* d = ref.Get()) (d->*handler)();
    };
}

// Makes one on/off row of the settings. The toggle builds its own caption, so the label is found
// afterwards by its name "Text" and restyled; without such a child the toggle keeps its default
// look.
engine::Toggle* MakeOption(SceneObject* parent, const std::string& name, const std::string& caption,
                           float y, std::function<void(bool)> onChange) {
    // Built switched on whatever the player chose before: no saved setting is read here.
    engine::Toggle* toggle = UiBuilder::MakeToggle(parent, name, UiLayout::At({0, y}, {520, 100}),
                                                   caption, true, std::move(onChange));
    if (SceneObject* text = Utils::Find(toggle->Object(), "Text")) {
        auto* label = text->GetComponent<engine::Label>();
        label->color = engine::colors::WHITE;
        label->fontSize = 48.0f;
    }
    return toggle;
}

void MakeSettings(SceneObject& dialogs) {
    SceneObject* dialog =
        PillarUi::MakeDialogCard(&dialogs, DialogSettings::DIALOG_NAME, {900, 1260});
    auto* settings = dialog->AddComponent<DialogSettings>();
    engine::Ref<DialogSettings> ref(settings);
    Title(dialog, "Settings", 530);
    // The new state is dropped, as the dialog's handlers take no argument. The toggle itself is
    // kept in the component, where its state can be read.
    settings->toggleSounds = MakeOption(dialog, "ToggleSounds", "Sounds", 380, [ref](bool) {
        if (DialogSettings* d = ref.Get()) d->OnToggle_Sounds();
    });
    settings->toggleMusic = MakeOption(dialog, "ToggleMusic", "Music", 260, [ref](bool) {
        if (DialogSettings* d = ref.Get()) d->OnToggle_Music();
    });
    settings->toggleAutoTurn = MakeOption(dialog, "ToggleAutoTurn", "Auto turn", 140, [ref](bool) {
        if (DialogSettings* d = ref.Get()) d->OnToggle_TurnMode();
    });
    SceneObject* middle =
        &UiBuilder::MakePanel(dialog, "PanelMiddle", UiLayout::At({0, -50}, {800, 140}))->Object();
    PillarUi::MakeCardButton(middle, "ButtonNickname", UiLayout::At({-200, 0}, {360, 120}),
                             "Nickname", PillarUi::BUTTON,
                             On(ref, &DialogSettings::OnClick_Nickname), 42.0f);
    PillarUi::MakeCardButton(middle, "ButtonSkin", UiLayout::At({200, 0}, {360, 120}), "Skin",
                             PillarUi::BUTTON, On(ref, &DialogSettings::OnClick_Skin), 42.0f);
    SceneObject* bottom =
        &UiBuilder::MakePanel(dialog, "PanelHorizontalBottom", UiLayout::At({0, -300}, {800, 300}))
             ->Object();
    // Two by two: centres 400 apart across and 140 apart up and down leave gaps of 40 and 20
    // between buttons of 360 by 120.
    PillarUi::MakeCardButton(bottom, "ButtonLevels", UiLayout::At({-200, 70}, {360, 120}), "Levels",
                             PillarUi::BUTTON, On(ref, &DialogSettings::OnClick_Levels), 42.0f);
    PillarUi::MakeCardButton(bottom, "ButtonContactUs", UiLayout::At({200, 70}, {360, 120}),
                             "Contact", PillarUi::BUTTON,
                             On(ref, &DialogSettings::OnClick_ContactUs), 42.0f);
    PillarUi::MakeCardButton(bottom, "ButtonAboutUs", UiLayout::At({-200, -70}, {360, 120}),
                             "About", PillarUi::BUTTON, On(ref, &DialogSettings::OnClick_AboutUs),
                             42.0f);
    PillarUi::MakeCardButton(bottom, "ButtonContinue", UiLayout::At({200, -70}, {360, 120}),
                             "Continue", PillarUi::GO, On(ref, &DialogSettings::OnClick_Continue),
                             42.0f);
    PillarUi::MakeCardButton(dialog, "ButtonExit", UiLayout::At({0, -530}, {360, 110}), "Exit",
                             PillarUi::STOP, On(ref, &DialogSettings::OnClick_Exit), 42.0f);
    dialog->SetActive(false);
}

// A panel without behaviour of its own; its button gives the paused game back.
void MakePlainPanel(SceneObject& dialogs, const std::string& name, const std::string& title) {
    SceneObject* dialog = PillarUi::MakeDialogCard(&dialogs, name, {800, 500});
    Title(dialog, title, 120);
    // There is no component to point at, so the button holds a Ref to the card object itself.
    engine::Ref<SceneObject> self(dialog);
    PillarUi::MakeCardButton(dialog, "ButtonBack", UiLayout::At({0, -120}, {320, 120}), "Back",
                             PillarUi::GO, [self] {
                                 // The two checks stand apart: the game runs on even if the card
                                 // is gone, and the card still closes when the scene has no Main.
                                 if (SceneObject* d = self.Get()) d->SetActive(false);
                                 if (Main* main = Main::FromScene()) main->RunGame();
                             });
    dialog->SetActive(false);
}

// Makes one square of the level grid. index is the cell's place in the grid counted from 0, not a
// level number, and comes back through OnClick_Cell.
void MakeLevelCell(SceneObject* row, int index, float x, engine::Ref<DialogLevelSeclection> ref) {
    SceneObject* cell =
        &UiBuilder::MakePanel(row, "Cell" + std::to_string(index), UiLayout::At({x, 0}, {190, 190}))
             ->Object();
    // Behind the cell, so that it shows as a white rim round the current level.
    PillarUi::MakeIcon(cell, "SelectedFrame", UiLayout::Fill(-10, -10, -10, -10),
                       PillarArt::Card());
    // The fill covers the whole cell, so a tap anywhere on it counts. Its caption is empty because
    // the number is a separate label, made later so that it lies on top.
    PillarUi::MakeCardButton(cell, "CellFill", UiLayout::Fill(), "", Color{0.0f, 0.81f, 1.0f, 1.0f},
                             [ref, index] {
                                 if (DialogLevelSeclection* d = ref.Get()) d->OnClick_Cell(index);
                             });
    engine::Label* text = UiBuilder::MakeLabel(cell, "Text", UiLayout::At({0, 20}, {180, 90}), "1",
                                               60.0f, engine::colors::WHITE);
    text->bold = true;
    SceneObject* place =
        &UiBuilder::MakePanel(cell, "PanelPlace", UiLayout::At({0, 70}, {120, 40}))->Object();
    UiBuilder::MakeLabel(place, "TextPlace", UiLayout::Fill(), "", 30.0f, engine::colors::WHITE);
    place->SetActive(false);
    SceneObject* diamonds =
        &UiBuilder::MakePanel(cell, "Diamonds", UiLayout::At({0, -55}, {170, 50}))->Object();
    for (int i = 1; i <= 3; ++i) {
        PillarUi::MakeIcon(diamonds, "Diamond" + std::to_string(i),
                           UiLayout::At({-50.0f + 50.0f * static_cast<float>(i - 1), 0}, {46, 46}),
                           PillarArt::Diamond())
            ->Object()
            .SetActive(false);
    }
}

void MakeLevelSelection(SceneObject& dialogs) {
    SceneObject* dialog =
        PillarUi::MakeDialogCard(&dialogs, DialogLevelSeclection::DIALOG_NAME, {960, 1500});
    auto* selection = dialog->AddComponent<DialogLevelSeclection>();
    engine::Ref<DialogLevelSeclection> ref(selection);
    Title(dialog, "Levels", 660);
    SceneObject* levels =
        &UiBuilder::MakePanel(dialog, "Levels", UiLayout::At({0, 80}, {880, 1100}))->Object();
    int index = 0;
    // Rows sit at 440, 220, 0, -220 and -440, top to bottom. index runs on from row to row, so the
    // second row starts with cell 4 and the grid ends with cell 19.
    for (int r = 0; r < 5; ++r) {
        SceneObject* row =
            &UiBuilder::MakePanel(
                 levels, "Row" + std::to_string(r + 1),
                 UiLayout::At({0, 440.0f - 220.0f * static_cast<float>(r)}, {880, 200}))
                 ->Object();
        for (int c = 0; c < 4; ++c) {
            MakeLevelCell(row, index++, -330.0f + 220.0f * static_cast<float>(c), ref);
        }
    }
    SceneObject* paging =
        &UiBuilder::MakePanel(dialog, "Paging", UiLayout::At({0, -560}, {880, 120}))->Object();
    const char* directions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        // The text is both the caption and the argument of Paging, so changing a symbol here
        // changes what Paging receives. Each handler keeps its own copy.
        const std::string direction = directions[i];
        PillarUi::MakeCardButton(
            paging, "Button" + std::to_string(i + 1),
            UiLayout::At({-330.0f + 220.0f * static_cast<float>(i), 0}, {190, 110}), direction,
            PillarUi::BUTTON, [ref, direction] {
                if (DialogLevelSeclection* d = ref.Get()) d->Paging(direction);
            });
    }
    PillarUi::MakeCardButton(dialog, "ButtonClose", UiLayout::At({0, -690}, {320, 110}), "Close",
                             PillarUi::GO, On(ref, &DialogLevelSeclection::OnClick_Close), 42.0f);
    dialog->SetActive(false);
}

void MakeRateUs(SceneObject& dialogs) {
    SceneObject* dialog = PillarUi::MakeDialogCard(&dialogs, DialogRateUs::DIALOG_NAME, {900, 600});
    auto* rate = dialog->AddComponent<DialogRateUs>();
    engine::Ref<DialogRateUs> ref(rate);
    Title(dialog, "Enjoying Pillar Bounce?", 160);
    SceneObject* stars =
        &UiBuilder::MakePanel(dialog, "Stars", UiLayout::At({0, -60}, {850, 160}))->Object();
    // Centres run from -320 to 320 in steps of 160. The number in the caption is also the rating
    // passed on, 1 to 5.
    for (int i = 1; i <= 5; ++i) {
        PillarUi::MakeCardButton(
            stars, "ButtonStar" + std::to_string(i),
            UiLayout::At({-320.0f + 160.0f * static_cast<float>(i - 1), 0}, {140, 140}),
            std::to_string(i) + "*", {0.95f, 0.7f, 0.2f, 1.0f}, [ref, i] {
                if (DialogRateUs* d = ref.Get()) d->HandleRating(i);
            });
    }
    dialog->SetActive(false);
}

void MakeExitAnimation(SceneObject& dialogs) {
    SceneObject* dialog =
        PillarUi::MakeDialogCard(&dialogs, DialogAnimationExit::DIALOG_NAME, {700, 300});
    Title(dialog, "See you soon!", 0);
    dialog->AddComponent<DialogAnimationExit>();
    dialog->SetActive(false);
}

}  // namespace

// The two plain panels are named by literals here, while the other dialogs take DIALOG_NAME from
// their class. Code that opens a plain panel has to use exactly the same text.
void MakePillarMenuDialogs(SceneObject& dialogs) {
    MakeSettings(dialogs);
    MakePlainPanel(dialogs, "DialogUserName", "Nickname");
    MakePlainPanel(dialogs, "DialogSelectSkin", "Skins");
    MakeLevelSelection(dialogs);
    MakeRateUs(dialogs);
    MakeExitAnimation(dialogs);
}
