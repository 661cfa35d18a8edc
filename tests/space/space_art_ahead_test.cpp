// The pictures painted ahead on the app's worker thread while a game scene is built on the
// main thread, as happens when a game is started at once: both threads ask for the same
// pictures at the same moment (ThreadSanitizer watches this in its own build), and the scene
// ends up with the very pictures the worker keeps, fully painted.
#include "engine/render/mesh_view.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "shell/art_ahead.h"
#include "shell/dialog_msg_box_ui.h"
#include "space/space_art.h"
#include "space_test_support.h"

namespace {

using SpaceArtAheadTest = SpaceTest;

TEST_F(SpaceArtAheadTest, ASceneBuiltWhileItsArtIsPaintedOnSeveralThreadsSharesIt) {
    ArtAhead artAhead({&PaintDialogMsgBoxArt, &PaintSpaceShooterArt});
    Start(1);
    artAhead.Wait();
    EXPECT_TRUE(GuardErrors().empty());

    const auto* board = harness->Find("Board")->GetComponent<engine::MeshView>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->texture, SpaceArt::StarfieldTexture());
    // Painted through, not handed over half-way: the backdrop has no untouched row.
    const engine::Texture& sky = *board->texture;
    for (int y = 0; y < sky.Height(); y += 64) {
        EXPECT_GT(sky.GetPixel(sky.Width() / 2, y).b, 0.0f) << "row " << y;
    }

    // A second build paints nothing new: it gets the same kept pictures.
    const auto* card =
        harness->Find("Canvas/Dialogs/DialogMsgBox/Card")->GetComponent<engine::Image>();
    ASSERT_NE(card, nullptr);
    const std::shared_ptr<engine::Texture> cardTexture = card->sprite->texture;
    Start(1);
    EXPECT_EQ(harness->Find("Canvas/Dialogs/DialogMsgBox/Card")
                  ->GetComponent<engine::Image>()
                  ->sprite->texture,
              cardTexture);
}

}  // namespace
