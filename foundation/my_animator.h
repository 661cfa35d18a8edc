// A small time-based tween engine: animations move, scale, turn, fade, show, hide or destroy a
// scene object over some seconds (optionally along a parabola) and chain so that one starts
// when another finishes; the owning controller calls Step() once per drawn frame. An animation
// whose object was destroyed behind the engine's back is dropped (and logged) at its next step.
#pragma once

#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"

namespace engine {
class SceneObject;
class SpriteView;
class Image;
}  // namespace engine

class AnimatorOwner;

class MyAnimator {
public:
    static constexpr int ANIM_POSITION = 1;
    static constexpr int ANIM_SCALE = 2;
    static constexpr int ANIM_ROTATION = 3;
    static constexpr int ANIM_LOCAL_POSITION = 4;
    static constexpr int ANIM_DELAY = 5;
    static constexpr int ANIM_ENABLE = 6;
    static constexpr int ANIM_DISABLE = 7;
    static constexpr int ANIM_DESTROY = 8;
    static constexpr int ANIM_DIM_SPRITE_RENDERER = 9;
    static constexpr int ANIM_DIM_IMAGE = 10;
    static constexpr int ANIM_SOUND = 11;
    static constexpr int ANIM_SOUND_AS_NEW = 12;
    static constexpr int ANIM_ROTATE_AROUND = 13;

    static constexpr int CURVE_NONE = 0;
    static constexpr int CURVE_Y_BASED_ON_X = 1;
    static constexpr int CURVE_X_BASED_ON_Y = 2;

    // One animation. The engine owns it; its Set... operations go through the engine.
    class MyAnim {
    public:
        // Throws std::invalid_argument for an object that the type needs and is missing
        // (none given, or no sprite/image to dim): that is a caller's mistake.
        MyAnim(engine::SceneObject* sceneObject, int animType, engine::Vec3 finalVector,
               float seconds);

        void Create(engine::SceneObject* sceneObject, int animType, engine::Vec3 finalVector,
                    float seconds);
        // Captures the start value again, from the object's present state (a waiting
        // animation that starts).
        void ReCreate();
        // False when the object (or the colour holder of a dim) is not there.
        bool SetInitialVectors();
        // One step; true when finished (also when dropped, see IsDropped).
        bool AnimStep();
        bool TestFinish(const engine::Vec3& current) const;
        engine::Vec3 Move(const engine::Vec3& current);
        float GetMidwayPortion();
        engine::Vec3 MoveStraightLine(const engine::Vec3& current);
        engine::Vec3 ApplyCurve(engine::Vec3 vec) const;
        void RotateAround();

        // Delay and sound animations never touch their object.
        bool NeedsObject() const;
        // True once the animation ended without effect because its object was gone.
        bool IsDropped() const { return dropped_; }

        engine::ObjectRef sceneObject;
        // Identity of the object in the engine's per-object index; NO_OBJECT for none.
        static constexpr int NO_OBJECT = INT_MIN;
        int objectId = NO_OBJECT;
        std::string objectName;
        engine::Vec3 finalVector{0.0f};
        engine::Vec3 initialVector{0.0f};
        engine::Vec3 currentVector{0.0f};
        float startTime = -1.0f;
        float seconds = 0.0f;
        engine::Ref<engine::SpriteView> spriteRenderer;
        engine::Ref<engine::Image> image;
        int id = 0;
        int curveType = CURVE_NONE;
        float curveFactor = 1.0f;
        int animType = 0;
        bool isSmoothEdges = true;
        engine::Vec3 circleCenter{0.0f};
        engine::Vec3 axis{0.0f, 0.0f, 1.0f};
        int direction = 1;
        float movementPerSecond = -std::numeric_limits<float>::infinity();
        std::string routineAtEnd;
        engine::RoutineArgs routineParams;
        std::string sound;
        float soundDuration = 0.0f;
        // Where sound animations play; set by the engine that runs the animation.
        AnimatorOwner* main = nullptr;

        // The next id to hand out: one counter for every engine of the app run.
        static inline int globalId = 1;

    private:
        friend class MyAnimator;
        enum class Place { NONE, RUNNING, WAITING };

        void PlaySound();
        bool Drop(const char* why);

        Place place_ = Place::NONE;
        // The predecessor whose waiting list holds this animation.
        int waitingFor_ = 0;
        bool dropped_ = false;
    };

    using AnimPtr = std::shared_ptr<MyAnim>;
    using AnimMap = std::map<int, AnimPtr>;
    using AnimList = std::vector<AnimPtr>;

    // `main` may be nullptr (the private engine of an ObjectAnimator): then no routine or
    // sound can be started and the shared sequences are not available.
    explicit MyAnimator(AnimatorOwner* main);
    MyAnimator(const MyAnimator&) = delete;
    MyAnimator& operator=(const MyAnimator&) = delete;

    int AddAnim(engine::SceneObject* sceneObject, int animType, engine::Vec3 finalVector,
                float seconds);
    // When waitForAnimId is unknown (never made, finished or deleted) this is AddAnim.
    int AddWaitingAnim(engine::SceneObject* sceneObject, int animType, engine::Vec3 finalVector,
                       float seconds, int waitForAnimId);
    void AddToMemory(const AnimPtr& anim, bool isRunning, int waitForAnimId);

    // These require an id that is still in the engine (throw std::out_of_range otherwise).
    void SetRoutineAfter(int id, const std::string& routine, const engine::RoutineArgs& params);
    void SetCurve(int id, int curveType, float curveFactor);
    void SetSmoothEdges(int id, bool isSmoothEdges);
    void SetSound(int id, const std::string& sound, float soundDuration);
    void SetRotateAroundInfo(int id, engine::Vec3 circleCenter, engine::Vec3 axis, int direction);

    // nullptr when the id is not in the engine.
    MyAnim* GetAnimById(int id) const;
    bool HasAnimation(const engine::SceneObject* sceneObject) const;
    std::set<int>& GetListByObject(const engine::SceneObject* sceneObject);
    AnimList& GetWaitingAnimList(int id);
    // Empty when the id has no waiting list.
    AnimList PopWaitingAnim(int id);
    void DeleteFromObjectAnims(int id);
    // Removes every animation of the object, running or waiting, and the chains that wait
    // on them (those could never start).
    void DeleteObjectAnims(const engine::SceneObject* sceneObject);
    void DeleteAll();
    // What a game does when it leaves play for its level screen; nothing stays behind.
    void RemoveAll();

    // One frame of every running animation; false when nothing was running.
    bool Step();

    // The flying points label; returns the id of its last animation.
    int AnimatePointsTextLabel(engine::Vec3 startPos, int points, int idAfterAnim);
    // The flying star of a progress bar; `fixedStar` is shown when it has landed.
    void AnimateFlyingStar(int starNum, engine::SceneObject* fixedStar);

    AnimatorOwner* Main() const { return main_; }
    const AnimMap& AllAnims() const { return allAnims_; }
    const AnimMap& RunningAnims() const { return runningAnims_; }
    const std::map<int, AnimList>& WaitingAnims() const { return myWaitingAnims_; }
    const std::unordered_map<int, std::set<int>>& AnimsByObjectId() const {
        return allAnimsByObjectId_;
    }

private:
    MyAnim& Require(int id) const;
    void FinishAnim(int id);
    void RemoveIdFromObject(const MyAnim& anim);
    // Removes one animation wherever it is, and everything that waits on it.
    void Discard(int id);

    AnimatorOwner* main_;
    AnimMap allAnims_;
    AnimMap runningAnims_;
    std::map<int, AnimList> myWaitingAnims_;
    std::unordered_map<int, std::set<int>> allAnimsByObjectId_;
};
