/*
 * Reports the rating and closes the dialog, then picks the follow-up by the number of stars;
 * without a Main in the scene it only closes.
 */
#include "pillars/dialog_rate_us.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/scene_object.h"
#include "foundation/utils.h"
#include "pillars/main.h"

void DialogRateUs::HandleRating(int rating) {
    Main* main = Main::FromScene();
    // Sent before the branch below, so high and low ratings are both reported.
    if (main) main->reporter.ServerSend("UserRating", std::to_string(rating));
    Object().SetActive(false);
    if (!main) return;
    if (rating >= 5) {
        main->RunGame();
        engine::Engine::Current().GetPlatform().OpenAddress(STORE_PREFIX + Utils::PackageId());
        return;
    }
    main->reporter.SetMsgBoxInfo(std::make_shared<MsgBoxInfo>(THANKS));
}
