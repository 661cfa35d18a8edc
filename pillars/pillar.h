// One pillar: a stack of cubes standing in a cell of the board. Each hit by a shot ball takes
// the touched cube out with a small explosion, and the cubes above it settle down, so the
// pillar keeps standing on the board until its last cube is gone; then it tells the
// controller. A falling ball or a bomb takes the whole pillar at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "pillars/pillar_def.h"

class Main;

class Pillar : public engine::ComponentOf<Pillar> {
public:
    static constexpr int MAX_VISIBLE_EXPLOSIONS = 25;
    static constexpr int EXPLOSION_SOUND_GAP_MS = 70;
    static constexpr float EXPLOSION_LIFE = 2.0f;
    static constexpr float EXPLOSION_SOUND_LIFE = 0.5f;
    // Between two cubes of a stack, in the pillar's own units.
    static constexpr float CUBE_GAP = 0.14f;
    static constexpr float CUBE_WIDTH = 0.95f;
    // How fast the cubes above a lost one come down, pillar units per second.
    static constexpr float SETTLE_SPEED = 14.0f;

    // Shared by all pillars of the scene.
    static inline bool isComplex = false;
    static inline int explosionCounter = 0;
    static inline std::int32_t tickLastExplosion = 0;
    static inline bool explosionSoundStamped = false;

    int counter = 0;
    // The cubes, bottom to top.
    std::vector<engine::ObjectRef> items;
    std::vector<engine::ObjectRef> spaces;
    int currentItemIndex = 0;
    int currentItemCounter = 0;
    int levelNum = 0;
    int row = 0;
    int col = 0;
    std::vector<int> itemsCounters;
    engine::Ref<Main> mainObj;

    void OnCreate() override;
    void OnFrame() override;

    // Builds the cube stack under the child "Elements" from the hidden cube template.
    void Create(const PillarDef& pillarDef, int row, int col, int levelNum);
    // A shot ball touched the cube whose object id is `id`.
    void GotHit(int id);
    // The pillar goes whole.
    void GotHitBySkyShooter();

    // Height of the top of the highest cube still standing, in world units.
    float TopY() const;
    // The cubes still standing, bottom to top.
    std::vector<engine::SceneObject*> StandingCubes() const;

    // A burst of the cube's colour at `position` (its y is taken from `topY`), at most
    // MAX_VISIBLE_EXPLOSIONS at once; the sound at most every EXPLOSION_SOUND_GAP_MS.
    static void Explode(engine::Vec3 position, engine::Color color, float scaleFactor, float topY);
    // Forgets the explosions of an earlier scene.
    static void ResetSceneState();

private:
    void Removed();
    void ShowCounter();
    void Restack(bool immediately);

    bool removed_ = false;
    bool settling_ = false;
    engine::ObjectRef counterText_;
};
