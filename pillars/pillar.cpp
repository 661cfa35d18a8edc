/*
 * Builds a pillar as a stack of cubes, takes cubes out as they are hit and shows the bursts.
 * Create stands the stack at its resting heights; a later hit hides a cube, Restack finds the gap
 * and OnFrame lowers the cubes above it until they rest. Heights are worked out from the active
 * cubes alone, so hiding a cube is what takes it out of the stack. Once the pillar goes, removed_
 * blocks further hits, so the controller hears of it once.
 */
#include "pillars/pillar.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/particle_emitter.h"
#include "engine/render/mesh_view.h"
#include "engine/render/text_view.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "pillars/main.h"
#include "pillars/pillar_cube.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

engine::MeshView* CubeView(SceneObject& cube) {
    // A plain cube shows its own material; a rounded one that of its child.
    if (auto* own = cube.GetComponent<engine::MeshView>()) return own;
    SceneObject* rounded = Utils::Find(cube, "MyRoundedCube");
    return rounded ? rounded->GetComponent<engine::MeshView>() : nullptr;
}

engine::Color CubeColor(SceneObject& cube) {
    engine::MeshView* view = CubeView(cube);
    return view ? view->color : engine::colors::WHITE;
}

}  // namespace

void Pillar::OnCreate() { mainObj = Main::FromScene(); }

void Pillar::Create(const PillarDef& pillarDef, int rowIndex, int colIndex, int level) {
    levelNum = level;
    row = rowIndex;
    col = colIndex;
    const std::size_t n = pillarDef.pillarElementDefs.size();
    items.assign(n, {});
    spaces.assign(n, {});
    itemsCounters.assign(n, 0);
    counter = 0;
    SceneObject* elements = Utils::Find(Object(), "Elements");
    SceneObject* cubeTemplate = Utils::Find("Main/Models/Cube");
    // Without the parent or the template the pillar stays empty with a counter of 0, and GotHit
    // then ignores hits.
    if (!elements || !cubeTemplate) return;
    for (std::size_t i = 0; i < n; ++i) {
        const PillarElementDef& def = pillarDef.pillarElementDefs[i];
        SceneObject* cube = engine::Instantiate(*cubeTemplate, elements);
        cube->SetName("Cube" + std::to_string(i + 1));
        if (engine::MeshView* view = CubeView(*cube)) view->color = def.color;
        cube->GetTransform().SetLocalScale({CUBE_WIDTH, def.scaleH, CUBE_WIDTH});
        cube->GetComponent<PillarCube>()->parentPillar = this;
        cube->SetActive(true);
        items[i] = cube;
        // In a simple pillar each cube counts as one, so the counter equals the number of standing
        // cubes and GotHit can take one off per cube.
        itemsCounters[i] = isComplex ? def.counter : 1;
        counter += itemsCounters[i];
    }
    Restack(true);
    ShowCounter();
    currentItemCounter = itemsCounters.empty() ? 0 : itemsCounters[0];
    if (!isComplex) {
        if (SceneObject* walls = Utils::Find(Object(), "Walls")) walls->SetActive(false);
    }
}

std::vector<SceneObject*> Pillar::StandingCubes() const {
    std::vector<SceneObject*> standing;
    for (const engine::ObjectRef& item : items) {
        if (SceneObject* cube = item.Get(); cube && cube->ActiveSelf()) standing.push_back(cube);
    }
    return standing;
}

// Targets run from the bottom up. Two cubes of height 1 rest at 0.5 and 1.64 (1 + CUBE_GAP + 0.5);
// when the lower one goes, the upper one's target becomes 0.5. Unless `immediately` is set, a cube
// above its target keeps its height and only sets settling_, which leaves the fall to OnFrame.
void Pillar::Restack(bool immediately) {
    float y = 0.0f;
    settling_ = false;
    for (SceneObject* cube : StandingCubes()) {
        engine::Transform& t = cube->GetTransform();
        const float h = t.LocalScale().y;
        const float target = y + h / 2;
        Vec3 p = t.LocalPosition();
        if (immediately || p.y <= target) {
            p.y = target;
        } else {
            settling_ = true;
        }
        t.SetLocalPosition({0.0f, p.y, 0.0f});
        y += h + CUBE_GAP;
    }
}

void Pillar::OnFrame() {
    if (!settling_) return;
    float y = 0.0f;
    bool moving = false;
    // The step depends on the frame time, so the fall takes equally long at any frame rate: a drop
    // of 1.14 units lasts about 0.08 seconds.
    const float step = SETTLE_SPEED * engine::Time::deltaTime;
    for (SceneObject* cube : StandingCubes()) {
        engine::Transform& t = cube->GetTransform();
        const float h = t.LocalScale().y;
        const float target = y + h / 2;
        Vec3 p = t.LocalPosition();
        if (p.y > target) {
            // Clamping to the target keeps a long frame from pushing a cube below its place.
            p.y = std::max(target, p.y - step);
            moving = moving || p.y > target;
            t.SetLocalPosition(p);
        }
        // Adds up resting heights, not current ones, so the cubes above a gap come down together
        // instead of waiting for one another.
        y += h + CUBE_GAP;
    }
    settling_ = moving;
    ShowCounter();
}

float Pillar::TopY() const {
    const std::vector<SceneObject*> standing = StandingCubes();
    if (standing.empty()) return GetTransform().Position().y;
    const engine::Transform& t = standing.back()->GetTransform();
    // The cube's height is in pillar units; the pillar's world scale turns it into world units. An
    // empty pillar reports its own base height.
    const float scaleY = GetTransform().LossyScale().y;
    return t.Position().y + t.LocalScale().y * scaleY / 2;
}

void Pillar::ShowCounter() {
    if (!counterText_) counterText_ = Utils::Find(Object(), "Counter");
    SceneObject* text = counterText_.Get();
    if (!text) return;
    if (auto* view = text->GetComponent<engine::TextView>()) view->text = std::to_string(counter);
    const Vec3 p = text->GetTransform().Position();
    // The label sits at a world height taken from TopY, so this method has to run again whenever
    // the top cube moves or goes.
    text->GetTransform().SetPosition({p.x, TopY() + 0.16f, p.z});
}

void Pillar::GotHit(int id) {
    if (isComplex || counter <= 0 || removed_) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SceneObject* cube = items[i].Get();
        // Cubes already hidden are skipped, so a second contact with the same cube takes nothing
        // more off the counter.
        if (!cube || cube->Id() != id || !cube->ActiveSelf()) continue;
        counter -= 1;
        if (SceneObject* space = spaces[i].Get()) space->SetActive(false);
        // The burst comes before the cube is hidden, because TopY would otherwise already leave
        // out a hit top cube. Hiding must in turn precede Restack, which reads the active cubes.
        Explode(cube->GetTransform().Position(), CubeColor(*cube), 1.0f, TopY());
        cube->SetActive(false);
        Restack(false);
        ShowCounter();
        if (counter <= 0) Removed();
        return;
    }
}

void Pillar::GotHitBySkyShooter() {
    if (removed_) return;
    const std::vector<SceneObject*> standing = StandingCubes();
    if (!standing.empty()) {
        SceneObject* top = standing.back();
        Explode(top->GetTransform().Position(), CubeColor(*top), 1.25f, TopY());
    }
    counter = 0;
    Removed();
}

void Pillar::Removed() {
    // Set first, so a hit that arrives while the object is being destroyed returns early and the
    // removal isn't reported twice.
    removed_ = true;
    Object().SetActive(false);
    engine::Destroy(&Object());
    if (Main* main = mainObj.Get()) main->PillarRemoved(row, col);
}

void Pillar::ResetSceneState() {
    explosionCounter = 0;
    explosionSoundStamped = false;
}

namespace {

// Counts an explosion while it lives.
class ExplosionLife : public engine::ComponentOf<ExplosionLife> {
public:
    void OnDestroy() override {
        // ResetSceneState may zero the count while older bursts still live; the clamp keeps their
        // later destruction from taking it below zero.
        Pillar::explosionCounter = std::max(0, Pillar::explosionCounter - 1);
    }
};

}  // namespace

void Pillar::Explode(Vec3 position, engine::Color color, float scaleFactor, float topY) {
    Main* main = Main::FromScene();
    const std::int32_t now = engine::Engine::Current().GetPlatform().TickCount();
    // The flag lets the first burst after a reset sound whatever tick is stored. For bursts at 0,
    // 50 and 100 ms, the first and last sound: the one at 50 is within the gap and leaves the
    // stored tick alone. This runs before the checks below, so a burst that isn't drawn can still
    // be heard.
    if (!explosionSoundStamped || now - tickLastExplosion > EXPLOSION_SOUND_GAP_MS) {
        if (main && main->sounds) main->sounds->PlayAsNew("Explosion", EXPLOSION_SOUND_LIFE);
        tickLastExplosion = now;
        explosionSoundStamped = true;
    }
    if (explosionCounter > MAX_VISIBLE_EXPLOSIONS) return;
    SceneObject* model = Utils::Find("Main/Models/Explode");
    SceneObject* folder = Utils::Find("Runtime/Explosions");
    if (!model || !folder) return;
    SceneObject* explosion = engine::Instantiate(*model, folder);
    // The fallback equals the largest pillar size, 0.9 times a cell of 0.5. At that size a
    // scaleFactor of 1 scales the model by 1.3 * 0.45 = 0.585.
    const float pillarSize = main && main->sizes ? main->sizes->pillarSize : 0.45f;
    engine::Transform& t = explosion->GetTransform();
    t.SetLocalScale(t.LocalScale() * (scaleFactor * 1.3f * pillarSize));
    for (auto* emitter : explosion->FindComponentsInChildren<engine::ParticleEmitter>(true)) {
        emitter->startColor = color;
        // Same colour with zero alpha, so the particles fade out without changing hue.
        emitter->endColor = {color.r, color.g, color.b, 0.0f};
    }
    for (auto* view : explosion->FindComponentsInChildren<engine::MeshView>(true)) {
        view->color = {color.r, color.g, color.b, view->color.a};
    }
    t.SetPosition({position.x, topY, position.z});
    explosion->AddComponent<ExplosionLife>();
    explosion->SetActive(true);
    // Balanced by ExplosionLife when the object is destroyed, so the early returns above must not
    // count.
    explosionCounter += 1;
    engine::Destroy(explosion, EXPLOSION_LIFE);
}
