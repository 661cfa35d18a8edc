/*
 * Creates a batch of coloured UI images under its object on each activation, then moves and spins
 * them every frame. OnActivate fills pieces_ and OnFrame walks it, skipping pieces whose object is
 * gone. Nothing stops or recycles a piece on its way down; the next activation replaces the whole
 * batch.
 */
#include "pillars/confetti.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

namespace {

const engine::Color COLORS[] = {{1.0f, 0.85f, 0.3f, 1.0f},
                                {0.4f, 0.9f, 1.0f, 1.0f},
                                {1.0f, 0.45f, 0.55f, 1.0f},
                                {0.5f, 1.0f, 0.6f, 1.0f},
                                {0.8f, 0.55f, 1.0f, 1.0f}};

float Between(float low, float high) { return engine::Random::Range(low, high); }

}  // namespace

void Confetti::OnActivate() {
    // Pieces of an earlier showing go first, or each activation would add another 70 to them.
    for (Piece& piece : pieces_) {
        if (engine::SceneObject* o = piece.object.Get()) engine::Destroy(o);
    }
    pieces_.clear();
    for (int i = 0; i < PIECES; ++i) {
        engine::Image* image = engine::UiBuilder::MakeImage(
            &Object(), "Piece",
            engine::UiLayout::At({Between(-520.0f, 520.0f), Between(0.0f, 500.0f)},
                                 {Between(16.0f, 30.0f), Between(26.0f, 44.0f)}, {0.5f, 1.0f}),
            COLORS[i % 5]);
        // The pieces take no raycasts, so they don't catch clicks meant for the buttons behind
        // them.
        image->raycastTarget = false;
        // Sideways drift goes either way, but the negated range keeps the vertical speed downward,
        // between 350 and 700 units a second.
        pieces_.push_back({&image->Object(),
                           {Between(-80.0f, 80.0f), -Between(350.0f, 700.0f)},
                           Between(-400.0f, 400.0f)});
    }
}

void Confetti::OnFrame() {
    // Unscaled time keeps the paper falling even while timeScale is zero.
    const float dt = engine::Time::unscaledDeltaTime;
    for (Piece& piece : pieces_) {
        engine::SceneObject* o = piece.object.Get();
        if (!o) continue;
        auto* rect = o->GetComponent<engine::UiRect>();
        rect->anchoredPosition += piece.velocity * dt;
        const engine::Vec3 e = o->GetTransform().LocalEulerAngles();
        o->GetTransform().SetLocalEulerAngles({e.x, e.y, e.z + piece.spin * dt});
    }
}
