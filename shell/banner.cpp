// The banner's look: a dark strip across the whole width, a bold title and a smaller detail
// line, in canvas units of the 1080-wide reference canvas. It stands in the upper half, clear
// of the games' aiming areas and of the level number shown in the middle.
#include "shell/banner.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"

namespace {

using engine::Color;
using engine::UiBuilder;
using engine::UiLayout;

constexpr Color STRIP_COLOR{0.04f, 0.05f, 0.11f, 0.82f};
constexpr Color TITLE_COLOR{1.0f, 0.93f, 0.55f, 1.0f};
constexpr Color DETAIL_COLOR{0.88f, 0.9f, 0.98f, 1.0f};
constexpr float STRIP_HEIGHT = 300.0f;
// The strip's centre, as a share of the screen's height from the bottom.
constexpr float STRIP_HEIGHT_SHARE = 0.64f;

engine::Ref<Banner>& Showing() {
    static engine::Ref<Banner> showing;
    return showing;
}

}  // namespace

Banner* Banner::Show(const std::string& text, float seconds) {
    Banner* banner = Current();
    if (!banner) {
        engine::Canvas* canvas = UiBuilder::MakeCanvas(OBJECT_NAME, SORT_ORDER);
        engine::KeepAcrossScenes(&canvas->Object());
        banner = canvas->Object().AddComponent<Banner>();
        banner->Build();
        Showing() = banner;
    }
    banner->text_ = text;
    banner->seconds_ = banner->secondsLeft_ = std::max(seconds, 0.0f);
    banner->Apply();
    return banner;
}

Banner* Banner::Current() { return Showing().Get(); }

void Banner::Build() {
    engine::SceneObject* root = &Object();
    strip_ =
        UiBuilder::MakeImage(root, STRIP,
                             UiLayout::Between({0.0f, STRIP_HEIGHT_SHARE},
                                               {1.0f, STRIP_HEIGHT_SHARE}, {0.0f, STRIP_HEIGHT}),
                             STRIP_COLOR);
    strip_->raycastTarget = false;
    engine::SceneObject* strip = &strip_->Object();
    title_ = UiBuilder::MakeLabel(strip, "Title", UiLayout::Fill(40.0f, 100.0f, 40.0f, 20.0f), "",
                                  110.0f, TITLE_COLOR);
    title_->bold = true;
    title_->wrap = false;
    detail_ = UiBuilder::MakeLabel(strip, "Detail", UiLayout::Fill(40.0f, 25.0f, 40.0f, 205.0f), "",
                                   58.0f, DETAIL_COLOR);
    detail_->wrap = false;
}

void Banner::Apply() {
    const std::size_t newline = text_.find('\n');
    title_->text = text_.substr(0, newline);
    detail_->text = newline == std::string::npos ? "" : text_.substr(newline + 1);
    // A single line stands in the middle of the strip.
    engine::UiRect* titleRect = title_->Object().GetComponent<engine::UiRect>();
    UiBuilder::Apply(*titleRect, detail_->text.empty()
                                     ? UiLayout::Fill(40.0f, 20.0f, 40.0f, 20.0f)
                                     : UiLayout::Fill(40.0f, 100.0f, 40.0f, 20.0f));
    const float opacity = Opacity();
    strip_->color.a = STRIP_COLOR.a * opacity;
    title_->color.a = TITLE_COLOR.a * opacity;
    detail_->color.a = DETAIL_COLOR.a * opacity;
}

float Banner::Opacity() const {
    if (seconds_ <= 0.0f) return 0.0f;
    const float shown = seconds_ - secondsLeft_;
    const float fadeIn = std::min(shown / FADE_SECONDS, 1.0f);
    const float fadeOut = std::min(secondsLeft_ / FADE_SECONDS, 1.0f);
    return std::clamp(std::min(fadeIn, fadeOut), 0.0f, 1.0f);
}

void Banner::OnFrame() {
    secondsLeft_ -= engine::Time::unscaledDeltaTime;
    if (secondsLeft_ <= 0.0f) {
        secondsLeft_ = 0.0f;
        if (Showing().Get() == this) Showing().Reset();
        engine::Destroy(&Object());
        return;
    }
    Apply();
}
