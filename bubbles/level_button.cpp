/*
 * Keeps a button's level number in its label text and works out from it whether that level may
 * start. Show writes the label before anything else, because IsUnlocked reads the number back
 * through Number. A click repeats the unlock test instead of relying on what Show last displayed,
 * then stores the current level before loading the scene.
 */
#include "bubbles/level_button.h"

#include "bubbles/bubble_shooter_level.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "foundation/utils.h"

namespace {

engine::Label* Caption(const engine::SceneObject& button) {
    engine::Transform* text = button.GetTransform().Find("Text");
    return text ? text->Object().GetComponent<engine::Label>() : nullptr;
}

}  // namespace

int LevelButton::Number() const {
    const engine::Label* caption = Caption(Object());
    if (!caption) return 0;
    try {
        return Utils::Str2Int(caption->text);
    } catch (const Utils::FormatError&) {
        return 0;
    }
}

bool LevelButton::IsUnlocked() const {
    const int number = Number();
    // With 4 as the highest level won, 1 to 5 pass; the 0 from a missing or unreadable label
    // fails.
    return number >= 1 && number <= Utils::HighiestLevelWon() + 1;
}

void LevelButton::OnClick_LevelButton() {
    if (!IsUnlocked()) return;
    Utils::SetCurrentLevel(Number());
    engine::LoadScene(BubbleShooterLevel::SCENE_NAME);
}

void LevelButton::Show(int level) {
    if (engine::Label* caption = Caption(Object())) caption->text = std::to_string(level);
    const bool unlocked = IsUnlocked();
    const bool current = level == Utils::CurrentLevel();
    if (auto* image = Object().GetComponent<engine::Image>()) {
        image->color = !unlocked ? engine::Color(0.25f, 0.28f, 0.38f, 0.9f)
                       : current ? engine::Color(1.0f, 0.75f, 0.25f, 1.0f)
                                 : engine::Color(0.3f, 0.65f, 1.0f, 1.0f);
    }
    if (engine::Transform* lock = GetTransform().Find("Lock")) lock->Object().SetActive(!unlocked);
    // A locked level counts as 0 stars, so all three are hidden; with 2, Star1 and Star2 show.
    const int stars = unlocked ? BubbleShooterLevel::GetBestStars(level) : 0;
    for (int k = 1; k <= 3; ++k) {
        if (engine::Transform* star = GetTransform().Find("Star" + std::to_string(k))) {
            star->Object().SetActive(k <= stars);
        }
    }
}
