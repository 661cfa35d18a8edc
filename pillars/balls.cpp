/*
 * Hands out a round's balls in equal batches, shoots them one by one and keeps the look, size and
 * counters of the balls up to date. Init finds the scene objects, splits the total and loads the
 * first batch; TryToShoot then starts Volley, a sequence that shoots until nothing is loaded. The
 * next LoadBalls works only once the mode is Stopped and the running folder is empty. Balls added
 * by the user wait in ballsUserAdded until a load, a shot or AddUserBalls itself moves them over.
 * Init must run first, because the other methods work on the objects it finds.
 */
#include "pillars/balls.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_view.h"
#include "engine/render/text_view.h"
#include "engine/render/trail_view.h"
#include "foundation/app_settings.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"

using engine::SceneObject;

namespace {

// Does nothing when the object is gone or has no text view, so a board without counters still
// plays.
void SetText(const engine::ObjectRef& object, const std::string& text) {
    if (SceneObject* o = object.Get()) {
        if (auto* view = o->GetComponent<engine::TextView>()) view->text = text;
    }
}

float CameraTilt() {
    SceneObject* mover = Utils::Find("CameraMover");
    return mover ? mover->GetTransform().LocalEulerAngles().x : 0.0f;
}

}  // namespace

void Main::Balls::Init(int total) {
    ballsTotal = total;
    runtimeBalls = Utils::Find("Runtime/Balls");
    runtimeMisc = Utils::Find("Runtime/Misc");
    ballSubsetText = Utils::Find("Board/CanvasBallsSubCounter/TextArea");
    ballTotalText = Utils::Find("Board/TotalBalls/CanvasTotalBalls/TextArea");
    ballModel = Utils::Find(mainObj->ballModelsPath + "ShootingBallModels/" +
                            (mainObj->isProfessionalBalls ? "ShootingBallPro" : "ShootingBall"));
    userAddedBallsModel = Utils::Find("Main/Models/UserAddedBallsAnim");
    // Undoes HideActiveBalls, which switches the folder off. The model below stays hidden, as it
    // serves only as the template for CreateBall.
    if (SceneObject* folder = runtimeBalls.Get()) folder->SetActive(true);
    if (SceneObject* model = ballModel.Get()) model->SetActive(false);
    ballsIncrement = total / BATCHES;
    // A multiple of the batch size, without the division's remainder, so that LoadBalls counts
    // down to exactly 0. With fewer balls than batches both values are 0 and LoadBalls loads
    // nothing.
    ballsPending = ballsIncrement * BATCHES;
    ballsCurrentlyLoaded = 0;
    LoadBalls();
}

void Main::Balls::LoadBalls() {
    // Volley sets Stopped while its last balls may still be rolling, so the running balls are
    // tested as well.
    if (shootingMode != ShootingMode::Stopped || ballsPending == 0 || HasRunningBalls()) return;
    ballsPending -= ballsIncrement;
    ballsCurrentlyLoaded += ballsIncrement + ballsUserAdded;
    ballsUserAdded = 0;
    // Numbers the batch just taken, counting down to 1. With batches of 70 and 280 still pending,
    // k is 5, and the fifth ball on the board turns grey.
    const int k = ballsIncrement > 0 ? ballsPending / ballsIncrement + 1 : 1;
    if (k - 1 >= 0 && k - 1 <= 5) {
        if (SceneObject* indicator =
                Utils::Find("Board/TotalBalls/ShootingBall" + std::to_string(k))) {
            for (auto* view : indicator->FindComponentsInChildren<engine::MeshView>(true)) {
                view->color = {0.5f, 0.5f, 0.5f, 0.4f};
            }
        }
    }
    shootingMode = ShootingMode::BallsLoaded;
    RefreshBallsUICounters();
}

bool Main::Balls::TryToShoot() {
    if (ballsPending <= 0 && ballsCurrentlyLoaded <= 0) return false;
    if (shootingMode == ShootingMode::Shooting || HasRunningBalls()) return false;
    // Set before the sequence starts, so a second call is refused even if no ball exists yet.
    shootingMode = ShootingMode::Shooting;
    if (mainObj) mainObj->StartSequence(Volley());
    return true;
}

engine::Sequence Main::Balls::Volley() {
    RefreshBallsUICounters();
    if (mainObj->sounds) mainObj->sounds->Play("ShootBall");
    while (true) {
        // Tested before user balls are fetched: those added after the last shot stay in
        // ballsUserAdded for the next load.
        if (ballsCurrentlyLoaded <= 0) {
            if (mainObj->sounds) mainObj->sounds->Stop("ShootBall");
            shootingMode = ShootingMode::Stopped;
            co_return;
        }
        // Balls added during the volley join it here, before the next shot.
        ballsCurrentlyLoaded += PopUserAddedBalls();
        CreateBall();
        ballsCurrentlyLoaded -= 1;
        RefreshBallsUICounters();
        // Gives control back to the engine between shots; the loop goes on after the interval.
        co_await engine::Wait{SHOT_INTERVAL};
    }
}

SceneObject* Main::Balls::CreateBall() {
    SceneObject* model = ballModel.Get();
    SceneObject* folder = runtimeBalls.Get();
    if (!model || !folder) return nullptr;
    // The copy takes the template's place in the world, but lives in the running folder.
    SceneObject* ball = engine::Instantiate(*model, folder);
    // The position must be copied before ApplySize, which keeps x and z but sets the height
    // itself. The ball is activated last, when its size and tilt are right.
    ball->GetTransform().SetPosition(model->GetTransform().Position());
    ball->GetTransform().SetRotation(model->GetTransform().Rotation());
    ApplySize(*ball, AppSettings::GetValueFloat("BallSize", DEFAULT_BALL_SIZE));
    TurnBall(*ball, CameraTilt());
    ball->SetActive(true);
    return ball;
}

void Main::Balls::ApplySize(SceneObject& ball, float size) {
    engine::Transform& t = ball.GetTransform();
    t.SetLocalScale(engine::Vec3(size));
    const engine::Vec3 p = t.Position();
    // Half the size as height lets the ball rest on the plane y = 0: size 0.5 gives y 0.25.
    t.SetPosition({p.x, size * 0.5f, p.z});
    if (auto* trail = ball.GetComponent<engine::TrailView>()) {
        trail->startWidth = size;
        trail->time = size * TRAIL_TIME_PER_SIZE;
    }
}

// Sets the tilt from the angle and a fixed offset instead of adding to the old tilt, so repeated
// calls do not build up. Professional balls tilt about x, the others about z.
void Main::Balls::TurnBall(SceneObject& ball, float angle) const {
    engine::Transform& t = ball.GetTransform();
    const engine::Vec3 e = t.LocalEulerAngles();
    if (mainObj && mainObj->isProfessionalBalls) {
        t.SetLocalEulerAngles({Utils::NormalizeAngle(angle + PRO_TILT_OFFSET), e.y, e.z});
    } else {
        t.SetLocalEulerAngles({e.x, e.y, angle + PLAIN_TILT_OFFSET});
    }
}

int Main::Balls::RunningBallCount() const {
    SceneObject* folder = runtimeBalls.Get();
    if (!folder) return 0;
    int count = 0;
    for (engine::Transform* child : folder->GetTransform().Children()) {
        // A ball marked for destruction can still be a child of the folder; counting it would hold
        // up the next load.
        if (!child->Object().IsDestroyRequested()) ++count;
    }
    return count;
}

bool Main::Balls::HasRunningBalls() const { return RunningBallCount() > 0; }

void Main::Balls::AddUserBalls() {
    ballsUserAdded += ballsIncrement;
    if (SceneObject* model = userAddedBallsModel.Get()) {
        SceneObject* effect = engine::Instantiate(*model, runtimeMisc.Get());
        effect->GetTransform().SetLocalPosition(model->GetTransform().LocalPosition());
        if (SceneObject* text = Utils::Find(*effect, "CanvasUserAddedAnimCounter/TextArea")) {
            if (auto* view = text->GetComponent<engine::TextView>()) {
                view->text = "+" + std::to_string(ballsIncrement);
            }
        }
        effect->SetActive(true);
        engine::Destroy(effect, ADDED_EFFECT_LIFE);
    }
    // During a volley the balls stay in ballsUserAdded, and Volley fetches them before its next
    // shot. Otherwise they are loaded at once, so the counter shows them.
    if (shootingMode != ShootingMode::Shooting) {
        ballsCurrentlyLoaded += PopUserAddedBalls();
        RefreshBallsUICounters();
    }
}

// Returns the waiting balls and zeroes the count in one step, so no ball is loaded twice.
int Main::Balls::PopUserAddedBalls() { return std::exchange(ballsUserAdded, 0); }

void Main::Balls::HideActiveBalls() {
    if (SceneObject* folder = runtimeBalls.Get()) folder->SetActive(false);
}

float Main::Balls::GetRemainingBallsRatio() const {
    // What is left once the first batch is loaded. With 420 balls in batches of 70, spare is 350,
    // and 210 pending give 0.6. A total of one batch has no spare and gives 0.
    const int spare = ballsTotal - ballsIncrement;
    return spare > 0 ? static_cast<float>(ballsPending) / static_cast<float>(spare) : 0.0f;
}

void Main::Balls::SetBallModel(const std::string& id) {
    const std::string folder = mainObj->ballModelsPath + "Balls3D/" +
                               (mainObj->isProfessionalBalls ? "BallsPro/" : "Balls/");
    SceneObject* model = Utils::Find(folder + "Ball" + id);
    // An unknown id falls back to the default ball of the current kind. If that is missing too,
    // the balls keep their look.
    if (!model)
        model = Utils::Find(folder + "Ball" + (mainObj->isProfessionalBalls ? "3001" : "2001"));
    SceneObject* shooting = ballModel.Get();
    if (!model || !shooting) return;
    auto apply = [&](SceneObject& target) {
        auto* from = model->GetComponent<engine::TrailView>();
        auto* to = target.GetComponent<engine::TrailView>();
        if (from && to) {
            to->startColor = from->startColor;
            to->endColor = from->endColor;
        }
        auto* look = model->FindComponentInChildren<engine::MeshView>(true);
        auto* mesh = target.FindComponentInChildren<engine::MeshView>(true);
        if (look && mesh) {
            mesh->color = look->color;
            mesh->texture = look->texture;
        }
        TurnBall(target, CameraTilt());
    };
    // The template changes too, so balls shot later have the new look, not just those already
    // running.
    apply(*shooting);
    if (SceneObject* running = runtimeBalls.Get()) {
        for (engine::Transform* child : running->GetTransform().Children()) apply(child->Object());
    }
}

void Main::Balls::SetBallsSize() {
    // The template needs no change here, because CreateBall reads the same setting for every new
    // ball.
    const float size = AppSettings::GetValueFloat("BallSize", DEFAULT_BALL_SIZE);
    if (SceneObject* running = runtimeBalls.Get()) {
        for (engine::Transform* child : running->GetTransform().Children()) {
            ApplySize(child->Object(), size);
        }
    }
}

void Main::Balls::TurnBalls(float angle) {
    if (SceneObject* running = runtimeBalls.Get()) {
        for (engine::Transform* child : running->GetTransform().Children()) {
            TurnBall(child->Object(), angle);
        }
    }
}

void Main::Balls::RefreshBallsUICounters() {
    SetText(ballSubsetText, std::to_string(ballsCurrentlyLoaded));
    SetText(ballTotalText, "(" + std::to_string(ballsPending) + ")");
}
