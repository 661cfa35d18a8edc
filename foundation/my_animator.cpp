// The tween engine. A pass steps a snapshot of the running animations, so that code run from
// an animation (activation hooks, an end routine) may add or delete animations safely; what it
// adds is stepped from the next frame on.
#include "foundation/my_animator.h"

#include <algorithm>  // for std::clamp
#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/ui/image.h"
#include "foundation/animator_owner.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// How near the target counts as arrived, in the units of whatever is animated: position, scale,
// angle or alpha. A change smaller than this finishes at its first step.
constexpr float FINISH_DISTANCE = 0.02f;
const Vec3 UNIT_VECTOR{1.0f, 1.0f, 1.0f};

// The flying pieces' templates live together under "Pivots/FlyingUIPivots".
const std::string FLYING_PIVOTS = "FlyingUIPivots";

// Relies on the four transform types having consecutive numbers. ReadProperty and WriteProperty
// are called for these types only, so their default branch means ANIM_LOCAL_POSITION.
bool IsTransformType(int animType) {
    return animType >= MyAnimator::ANIM_POSITION && animType <= MyAnimator::ANIM_LOCAL_POSITION;
}

Vec3 ReadProperty(const engine::Transform& t, int animType) {
    switch (animType) {
        case MyAnimator::ANIM_POSITION:
            return t.Position();
        case MyAnimator::ANIM_SCALE:
            return t.LocalScale();
        case MyAnimator::ANIM_ROTATION:
            return t.EulerAngles();
        default:
            return t.LocalPosition();
    }
}

void WriteProperty(engine::Transform& t, int animType, const Vec3& value) {
    switch (animType) {
        case MyAnimator::ANIM_POSITION:
            t.SetPosition(value);
            break;
        case MyAnimator::ANIM_SCALE:
            t.SetLocalScale(value);
            break;
        case MyAnimator::ANIM_ROTATION:
            t.SetEulerAngles(value);
            break;
        default:
            t.SetLocalPosition(value);
            break;
    }
}

}  // namespace

// ---- MyAnim ----

MyAnimator::MyAnim::MyAnim(SceneObject* sceneObject, int animType, Vec3 finalVector,
                           float seconds) {
    Create(sceneObject, animType, finalVector, seconds);
}

// Takes an id and captures the start value. A missing object, or a dim without its colour
// component, throws here, before AddAnim or AddWaitingAnim has registered anything.
void MyAnimator::MyAnim::Create(SceneObject* object, int type, Vec3 target, float duration) {
    sceneObject = engine::ObjectRef(object);
    objectId = object ? object->Id() : NO_OBJECT;
    objectName = object ? object->Name() : "";
    animType = type;
    finalVector = target;
    seconds = duration;
    id = globalId;
    // Wraps to 1 instead of overflowing. 0 is never handed out, so waitingFor_ can use it for
    // "waits on nothing".
    globalId = globalId == INT_MAX ? 1 : globalId + 1;
    if (!SetInitialVectors()) {
        throw std::invalid_argument("MyAnimator: animation of type " + std::to_string(type) +
                                    " needs an object" +
                                    (object ? " with a colour to dim (" + objectName + ")" : ""));
    }
}

void MyAnimator::MyAnim::ReCreate() {
    // A failure leaves the animation to be dropped at its first step, with a log line.
    SetInitialVectors();
}

// The range covers the types from ANIM_POSITION to ANIM_ROTATE_AROUND, so a new type numbered
// above it counts as needing no object until the range is widened. Unknown types need none either
// and finish at their first step.
bool MyAnimator::MyAnim::NeedsObject() const {
    switch (animType) {
        case ANIM_DELAY:
        case ANIM_SOUND:
        case ANIM_SOUND_AS_NEW:
            return false;
        default:
            return animType >= ANIM_POSITION && animType <= ANIM_ROTATE_AROUND;
    }
}

// Runs at creation and again when a waiting animation starts. It leaves startTime alone: a waiting
// animation has not been stepped, so its clock is still unset.
bool MyAnimator::MyAnim::SetInitialVectors() {
    SceneObject* object = sceneObject.Get();
    if (NeedsObject() && !object) return false;
    switch (animType) {
        case ANIM_POSITION:
        case ANIM_SCALE:
        case ANIM_ROTATION:
        case ANIM_LOCAL_POSITION:
            initialVector = ReadProperty(object->GetTransform(), animType);
            break;
        case ANIM_DELAY:
        case ANIM_ENABLE:
        case ANIM_DISABLE:
        case ANIM_DESTROY:
        case ANIM_SOUND:
        case ANIM_SOUND_AS_NEW:
            initialVector = Vec3(0.0f);
            // The caller's target is replaced for these types, which is why the sequences below
            // can pass a zero vector. A delay uses the way from zero to one as its progress.
            finalVector = UNIT_VECTOR;
            currentVector = initialVector;
            break;
        case ANIM_DIM_SPRITE_RENDERER: {
            engine::SpriteView* sprite = object->GetComponent<engine::SpriteView>();
            // Stored before the check, so that a failed capture in ReCreate leaves an empty
            // reference and AnimStep drops the animation.
            spriteRenderer = sprite;
            if (!sprite) return false;
            // Alpha travels in x, so the target alpha of a dim is finalVector.x.
            initialVector = Vec3(sprite->color.a, 0.0f, 0.0f);
            currentVector = initialVector;
            break;
        }
        case ANIM_DIM_IMAGE: {
            engine::Image* found = object->GetComponent<engine::Image>();
            image = found;
            if (!found) return false;
            initialVector = Vec3(found->color.a, 0.0f, 0.0f);
            currentVector = initialVector;
            break;
        }
        case ANIM_ROTATE_AROUND:
            initialVector = object->GetTransform().Position();
            break;
        default:
            break;
    }
    return true;
}

// Returns true so that the engine treats the animation as finished: what waits on it still starts,
// but Step() skips its end routine.
bool MyAnimator::MyAnim::Drop(const char* why) {
    dropped_ = true;
    Utils::Log("MyAnimator: animation " + std::to_string(id) + " (type " +
               std::to_string(animType) + ") of \"" + objectName + "\" dropped: " + why);
    return true;
}

// Transform types read and write the property itself, while delays and dims keep their progress in
// currentVector. The instant types act once and finish in the same step.
bool MyAnimator::MyAnim::AnimStep() {
    SceneObject* object = sceneObject.Get();
    if (NeedsObject() && !object) return Drop("its object is gone");

    if (IsTransformType(animType)) {
        engine::Transform& t = object->GetTransform();
        // Move comes before TestFinish because its first call starts the clock that TestFinish
        // reads.
        WriteProperty(t, animType, Move(ReadProperty(t, animType)));
        if (!TestFinish(ReadProperty(t, animType))) return false;
        // Sets the exact target, removing the last bit that FINISH_DISTANCE allows.
        WriteProperty(t, animType, finalVector);
        return true;
    }
    switch (animType) {
        case ANIM_DELAY:
            currentVector = Move(currentVector);
            if (!TestFinish(currentVector)) return false;
            currentVector = finalVector;
            return true;
        case ANIM_DIM_SPRITE_RENDERER:
        case ANIM_DIM_IMAGE: {
            // Looked up at each step, because the sprite or image may go while its object remains.
            engine::Color* color = nullptr;
            if (animType == ANIM_DIM_SPRITE_RENDERER) {
                if (engine::SpriteView* sprite = spriteRenderer.Get()) color = &sprite->color;
            } else if (engine::Image* found = image.Get()) {
                color = &found->color;
            }
            if (!color) return Drop("its colour holder is gone");
            currentVector = Move(currentVector);
            color->a = currentVector.x;
            if (!TestFinish(currentVector)) return false;
            color->a = finalVector.x;
            return true;
        }
        // Activation hooks may run game code; nothing here touches the record afterwards.
        case ANIM_ENABLE:
            object->SetActive(true);
            return true;
        case ANIM_DISABLE:
            object->SetActive(false);
            return true;
        case ANIM_DESTROY:
            object->GetEngine().Destroy(object);
            return true;
        case ANIM_SOUND:
        case ANIM_SOUND_AS_NEW:
            PlaySound();
            return true;
        case ANIM_ROTATE_AROUND: {
            RotateAround();
            engine::Transform& t = object->GetTransform();
            if (!TestFinish(t.Position())) return false;
            t.SetPosition(finalVector);
            return true;
        }
        default:
            return true;
    }
}

// Without a player the sound is only logged. The animation still finishes, so a chain behind it
// goes on.
void MyAnimator::MyAnim::PlaySound() {
    if (!main || !main->sounds) {
        Utils::Log("MyAnimator: no sound player, sound \"" + sound + "\" skipped");
        return;
    }
    if (animType == ANIM_SOUND) {
        main->sounds->Play(sound);
    } else {
        main->sounds->PlayAsNew(sound, soundDuration);
    }
}

// Finished when there is no duration, when the value is near enough to the target, or when the
// time is over. The distance test can end an animation a little before its full time; the time
// test ends one whose value does not get there.
bool MyAnimator::MyAnim::TestFinish(const Vec3& current) const {
    return seconds == 0.0f || glm::distance(current, finalVector) < FINISH_DISTANCE ||
           engine::Time::time - startTime > seconds;
}

Vec3 MyAnimator::MyAnim::Move(const Vec3& current) { return ApplyCurve(MoveStraightLine(current)); }

// The clock starts at the first step, not at creation, so time spent waiting in a chain does not
// count. A zero duration returns 1 and avoids dividing by zero. Started at 10.0 with 2 seconds to
// run, the portion at 10.5 is 0.25.
float MyAnimator::MyAnim::GetMidwayPortion() {
    const float now = engine::Time::time;
    if (startTime < 0.0f) startTime = now;
    if (seconds == 0.0f) return 1.0f;
    return (now - startTime) / seconds;
}

// Works from the start value and the clock and ignores the current value, so uneven frames add no
// error, and a change made to the property by other code is overwritten at the next step.
Vec3 MyAnimator::MyAnim::MoveStraightLine(const Vec3&) {
    // A late frame may give more than 1; the clamp prevents overshooting the target.
    const float p = std::clamp(GetMidwayPortion(), 0.0f, 1.0f);
    // Smooth edges start and end slowly: a portion of 0.25 becomes 0.0625 * 2.5, about 0.156,
    // while 0.5 stays 0.5.
    const float weight = isSmoothEdges ? p * p * (3.0f - 2.0f * p) : p;
    return initialVector + (finalVector - initialVector) * weight;
}

Vec3 MyAnimator::MyAnim::ApplyCurve(Vec3 vec) const {
    // A parabola over one coordinate: 0 at both ends, curveFactor * a^2 half-way.
    auto lift = [this](float from, float to, float at) {
        // Half the distance is a, and d is the offset from the middle. From 0 to 4 with factor
        // 0.5, the lift at 2 is 0.5 * 4 = 2, and at 0 or 4 it is 0. A negative factor bends the
        // other way, and equal ends give no bend.
        const float a = (to - from) / 2.0f;
        const float d = at - (to + from) / 2.0f;
        return curveFactor * (a * a - d * d);
    };
    if (curveType == CURVE_Y_BASED_ON_X) {
        vec.y += lift(initialVector.x, finalVector.x, vec.x);
    } else if (curveType == CURVE_X_BASED_ON_Y) {
        vec.x += lift(initialVector.y, finalVector.y, vec.y);
    }
    return vec;
}

// Unlike Move, this turns the object a little further from where it stands, using the frame time.
// AnimStep then puts it exactly on finalVector when the time is over or the target is near.
void MyAnimator::MyAnim::RotateAround() {
    if (startTime < 0.0f) startTime = engine::Time::time;
    // Negative infinity marks a speed not yet worked out. It is computed once, at the first step,
    // so the centre must be set before then. An angle of 90 over 2 seconds gives 45 per second, or
    // 0.9 for a frame of 0.02 seconds.
    if (std::isinf(movementPerSecond) && movementPerSecond < 0.0f) {
        const float angle =
            engine::AngleBetween(initialVector - circleCenter, finalVector - circleCenter);
        // With no time to spread it over, the whole turn happens in the one step.
        movementPerSecond = seconds > 0.0f ? angle / seconds : angle;
    }
    const float step = seconds > 0.0f ? engine::Time::deltaTime : 1.0f;
    // The angle itself does not tell which way to turn; direction does, and -1 reverses the turn.
    const float degrees = movementPerSecond * static_cast<float>(direction) * step;
    if (degrees != 0.0f) {
        if (SceneObject* object = sceneObject.Get()) {
            object->GetTransform().RotateAround(circleCenter, axis, degrees);
        }
    }
}

// ---- MyAnimator ----

MyAnimator::MyAnimator(AnimatorOwner* main) : main_(main) {}

int MyAnimator::AddAnim(SceneObject* sceneObject, int animType, Vec3 finalVector, float seconds) {
    auto anim = std::make_shared<MyAnim>(sceneObject, animType, finalVector, seconds);
    anim->main = main_;
    AddToMemory(anim, true, 0);
    return anim->id;
}

int MyAnimator::AddWaitingAnim(SceneObject* sceneObject, int animType, Vec3 finalVector,
                               float seconds, int waitForAnimId) {
    // A predecessor that has already finished will not release anyone, so the new animation runs
    // at once instead of waiting for ever.
    if (!allAnims_.contains(waitForAnimId)) {
        return AddAnim(sceneObject, animType, finalVector, seconds);
    }
    auto anim = std::make_shared<MyAnim>(sceneObject, animType, finalVector, seconds);
    anim->main = main_;
    AddToMemory(anim, false, waitForAnimId);
    return anim->id;
}

// Keeps the books in step: an animation is in allAnims_ and in either runningAnims_ or one waiting
// list, with place_ and waitingFor_ telling which. Discard relies on these two to find it. One
// without an object stays out of the per-object index.
void MyAnimator::AddToMemory(const AnimPtr& anim, bool isRunning, int waitForAnimId) {
    if (isRunning) {
        runningAnims_[anim->id] = anim;
        anim->place_ = MyAnim::Place::RUNNING;
        anim->waitingFor_ = 0;
    } else {
        GetWaitingAnimList(waitForAnimId).push_back(anim);
        anim->place_ = MyAnim::Place::WAITING;
        anim->waitingFor_ = waitForAnimId;
    }
    allAnims_[anim->id] = anim;
    if (anim->objectId != MyAnim::NO_OBJECT) allAnimsByObjectId_[anim->objectId].insert(anim->id);
}

// The reference is good only while the animation stays in the engine, so the setters use it at
// once and do not keep it.
MyAnimator::MyAnim& MyAnimator::Require(int id) const {
    auto it = allAnims_.find(id);
    if (it == allAnims_.end()) {
        throw std::out_of_range("MyAnimator: no animation with id " + std::to_string(id));
    }
    return *it->second;
}

void MyAnimator::SetRoutineAfter(int id, const std::string& routine,
                                 const engine::RoutineArgs& params) {
    MyAnim& anim = Require(id);
    anim.routineAtEnd = routine;
    anim.routineParams = params;
}

void MyAnimator::SetCurve(int id, int curveType, float curveFactor) {
    MyAnim& anim = Require(id);
    anim.curveType = curveType;
    anim.curveFactor = curveFactor;
}

void MyAnimator::SetSmoothEdges(int id, bool isSmoothEdges) {
    Require(id).isSmoothEdges = isSmoothEdges;
}

// To be called before the next Step(), since a running sound animation plays and finishes at its
// first step. soundDuration matters only to ANIM_SOUND_AS_NEW.
void MyAnimator::SetSound(int id, const std::string& sound, float soundDuration) {
    MyAnim& anim = Require(id);
    anim.sound = sound;
    anim.soundDuration = soundDuration;
}

// A zero axis gives no plane to turn in, so it is refused before anything is changed.
void MyAnimator::SetRotateAroundInfo(int id, Vec3 circleCenter, Vec3 axis, int direction) {
    if (glm::length(axis) == 0.0f) {
        throw std::invalid_argument("MyAnimator: a rotate-around needs a non-zero axis");
    }
    MyAnim& anim = Require(id);
    anim.circleCenter = circleCenter;
    anim.axis = axis;
    anim.direction = direction;
}

MyAnimator::MyAnim* MyAnimator::GetAnimById(int id) const {
    auto it = allAnims_.find(id);
    return it == allAnims_.end() ? nullptr : it->second.get();
}

bool MyAnimator::HasAnimation(const SceneObject* sceneObject) const {
    return sceneObject && allAnimsByObjectId_.contains(sceneObject->Id());
}

std::set<int>& MyAnimator::GetListByObject(const SceneObject* sceneObject) {
    if (!sceneObject) throw std::invalid_argument("MyAnimator: GetListByObject of no object");
    return allAnimsByObjectId_[sceneObject->Id()];
}

// Creates an empty list on first use, which AddToMemory needs for the first follower of an
// animation.
MyAnimator::AnimList& MyAnimator::GetWaitingAnimList(int id) { return myWaitingAnims_[id]; }

MyAnimator::AnimList MyAnimator::PopWaitingAnim(int id) {
    auto it = myWaitingAnims_.find(id);
    if (it == myWaitingAnims_.end()) return {};
    // The list is moved out and its entry erased, so callers can loop over it while the map
    // changes.
    AnimList list = std::move(it->second);
    myWaitingAnims_.erase(it);
    return list;
}

void MyAnimator::RemoveIdFromObject(const MyAnim& anim) {
    // Keyed by the object's id, so the entry can go even after the object itself has gone.
    if (anim.objectId == MyAnim::NO_OBJECT) return;
    auto it = allAnimsByObjectId_.find(anim.objectId);
    if (it == allAnimsByObjectId_.end()) return;
    it->second.erase(anim.id);
    // An empty set must not stay, because HasAnimation only asks whether the object has an entry.
    if (it->second.empty()) allAnimsByObjectId_.erase(it);
}

// Touches the per-object index only: the animation itself goes on running or waiting, but is no
// longer found through its object.
void MyAnimator::DeleteFromObjectAnims(int id) {
    auto it = allAnims_.find(id);
    if (it != allAnims_.end()) RemoveIdFromObject(*it->second);
}

// Walks the chain with a work list instead of recursion. If B waits on A and C on B, discarding A
// removes A, then B, then C, even when they animate different objects. An unknown id does no harm.
void MyAnimator::Discard(int id) {
    std::vector<int> pending{id};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        if (auto it = allAnims_.find(current); it != allAnims_.end()) {
            // This copy keeps the record alive while the maps let go of it.
            AnimPtr anim = it->second;
            if (anim->place_ == MyAnim::Place::RUNNING) {
                runningAnims_.erase(current);
            } else if (anim->place_ == MyAnim::Place::WAITING) {
                if (auto list = myWaitingAnims_.find(anim->waitingFor_);
                    list != myWaitingAnims_.end()) {
                    std::erase(list->second, anim);
                    if (list->second.empty()) myWaitingAnims_.erase(list);
                }
            }
            anim->place_ = MyAnim::Place::NONE;
            RemoveIdFromObject(*anim);
            allAnims_.erase(it);
        }
        // What waits on a deleted animation can never start.
        for (const AnimPtr& orphan : PopWaitingAnim(current)) {
            // Already taken off its waiting list, so its own turn in the loop must not look for it
            // there.
            orphan->place_ = MyAnim::Place::NONE;
            pending.push_back(orphan->id);
        }
    }
}

void MyAnimator::DeleteObjectAnims(const SceneObject* sceneObject) {
    if (!sceneObject) return;
    auto it = allAnimsByObjectId_.find(sceneObject->Id());
    if (it == allAnimsByObjectId_.end()) return;
    // A copy, because Discard shrinks this set and erases it when empty. An id that has already
    // gone as the follower of an earlier one is simply not found.
    const std::set<int> ids = it->second;
    for (int id : ids) Discard(id);
    allAnimsByObjectId_.erase(sceneObject->Id());
}

void MyAnimator::DeleteAll() {
    // A pass in progress holds records in its snapshot; they must not be stepped any more.
    for (auto& [id, anim] : allAnims_) anim->place_ = MyAnim::Place::NONE;
    allAnims_.clear();
    runningAnims_.clear();
    myWaitingAnims_.clear();
    allAnimsByObjectId_.clear();
}

void MyAnimator::RemoveAll() {
    // The per-object index goes too: left behind, it would report animations that no longer
    // exist and never lose them.
    DeleteAll();
}

// Steps the animations in order of id and finishes them after the loop, so a follower gets its
// first step in the next call and each link of a chain takes at least one frame. The call that
// finishes the last animation still returns true.
bool MyAnimator::Step() {
    if (runningAnims_.empty()) {
        // With nothing running, no waiting animation can be released any more, so leftovers are
        // cleared.
        DeleteAll();
        return false;
    }

    AnimList pass;
    pass.reserve(runningAnims_.size());
    for (const auto& [id, anim] : runningAnims_) pass.push_back(anim);

    std::vector<int> finished;
    AnimPtr withRoutine;
    for (const AnimPtr& anim : pass) {
        // The step of an earlier animation in this pass may have deleted this one, which only the
        // snapshot still holds.
        if (anim->place_ != MyAnim::Place::RUNNING) continue;
        if (!anim->AnimStep()) continue;
        // Code run by the step (an activation hook) may have deleted it.
        if (anim->place_ != MyAnim::Place::RUNNING) continue;
        finished.push_back(anim->id);
        if (!anim->dropped_ && !anim->routineAtEnd.empty()) {
            withRoutine = anim;
            // At most one end routine starts per call. Animations behind this one in the snapshot
            // get their step in the next call.
            break;
        }
    }

    // The finished animations are still registered here, so an animation that the routine chains
    // to one of their ids waits properly and is released by FinishAnim below.
    if (withRoutine) {
        if (main_) {
            main_->StartAnimRoutine(withRoutine->routineAtEnd, withRoutine->routineParams);
        } else {
            Utils::Log("MyAnimator: no owner to start routine \"" + withRoutine->routineAtEnd +
                       "\"");
        }
    }
    for (int id : finished) FinishAnim(id);
    return true;
}

void MyAnimator::FinishAnim(int id) {
    auto it = allAnims_.find(id);
    if (it == allAnims_.end()) return;  // deleted by the end routine
    AnimPtr anim = it->second;
    RemoveIdFromObject(*anim);
    runningAnims_.erase(id);
    allAnims_.erase(it);
    anim->place_ = MyAnim::Place::NONE;
    for (const AnimPtr& next : PopWaitingAnim(id)) {
        // The value captured at creation may be out of date, because the predecessor may have
        // changed the same object. The shrinking of the flying star is created at scale 1x, but
        // has to start from the 12x that the growing left.
        next->ReCreate();
        next->place_ = MyAnim::Place::RUNNING;
        next->waitingFor_ = 0;
        runningAnims_[next->id] = next;
    }
}

// ---- Shared sequences ----

int MyAnimator::AnimatePointsTextLabel(Vec3 startPos, int points, int idAfterAnim) {
    if (!main_) throw std::logic_error("MyAnimator: a points label needs an owner");
    SceneObject* label = Utils::InstantiateRuntimeObject("FlyingLabel", FLYING_PIVOTS);
    engine::Transform& t = label->GetTransform();
    t.SetPosition(startPos + Vec3(0.0f, 0.0f, -2.0f));
    // The limit is exclusive: 1000 points keep the normal size and 1001 double it.
    if (points > 1000) t.SetLocalScale(t.LocalScale() * 2.0f);
    auto* text = label->FindComponentInChildren<engine::TextView>(true);
    if (!text) throw std::logic_error("MyAnimator: the FlyingLabel template has no 3D text");
    text->text = std::to_string(points);

    const int enable = AddWaitingAnim(label, ANIM_ENABLE, Vec3(0.0f), 0.0f, idAfterAnim);
    // Worked out now, not when the flight starts, so a later move of the points text does not
    // change the target.
    const Vec3 target = main_->CanvasItemToWorldPosition(main_->pointsTextObject, -2.0f);
    const int fly = AddWaitingAnim(label, ANIM_POSITION, target, 1.0f, enable);
    SetSmoothEdges(fly, false);
    const int destroy = AddWaitingAnim(label, ANIM_DESTROY, Vec3(0.0f), 0.0f, fly);
    // Tied to the removal, so the points are added when the label has arrived and goes away, not
    // while it flies.
    SetRoutineAfter(destroy, "AddPoints", {points});
    return destroy;
}

// Flight and growth both wait on the star being shown and so run side by side: one second of
// flight against half a second growing and half a second shrinking. Then the fixed star appears,
// the flying one is destroyed, and the sparks show for a second.
void MyAnimator::AnimateFlyingStar(int /*starNum*/, SceneObject* fixedStar) {
    if (!main_) throw std::logic_error("MyAnimator: a flying star needs an owner");
    if (!fixedStar) throw std::invalid_argument("MyAnimator: a flying star needs its fixed star");

    if (main_->sounds) {
        main_->sounds->PlayAsNew("WinningStar", 1.0f);
    } else {
        Utils::Log("MyAnimator: no sound player, sound \"WinningStar\" skipped");
    }

    SceneObject* star = Utils::InstantiateRuntimeObject("FlyingStar", FLYING_PIVOTS);
    const int enable = AddAnim(star, ANIM_ENABLE, Vec3(0.0f), 0.0f);

    const Vec3 target = main_->CanvasItemToWorldPosition(fixedStar, -1.5f);
    const int fly = AddWaitingAnim(star, ANIM_POSITION, target, 1.0f, enable);
    // The sideways bend grows with the square of the height covered: over a height of 10, it is
    // 0.03 * 25 = 0.75 half-way.
    SetCurve(fly, CURVE_X_BASED_ON_Y, 0.03f);

    const Vec3 scale = star->GetTransform().LocalScale();
    const int grow = AddWaitingAnim(star, ANIM_SCALE, scale * 12.0f, 0.5f, enable);
    const int shrink = AddWaitingAnim(star, ANIM_SCALE, scale, 0.5f, grow);

    // Waits on the shrinking, not on the flight. The fixed star is shown before the flying one is
    // destroyed, so there is no frame without a star between the two.
    const int showFixed = AddWaitingAnim(fixedStar, ANIM_ENABLE, Vec3(0.0f), 0.0f, shrink);
    const int destroyStar = AddWaitingAnim(star, ANIM_DESTROY, Vec3(0.0f), 0.0f, showFixed);

    SceneObject* sparks = Utils::InstantiateRuntimeObject("Sparks", FLYING_PIVOTS);
    sparks->GetTransform().SetPosition(target);
    const int showSparks = AddWaitingAnim(sparks, ANIM_ENABLE, Vec3(0.0f), 0.0f, destroyStar);
    // A delay needs no object, but naming the sparks lists it under them, so DeleteObjectAnims
    // finds it too.
    const int sparkle = AddWaitingAnim(sparks, ANIM_DELAY, Vec3(0.0f), 1.0f, showSparks);
    AddWaitingAnim(sparks, ANIM_DESTROY, Vec3(0.0f), 0.0f, sparkle);
}
