// The frame order, lifecycle hooks, copies, destroy semantics and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/clone_map.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Drives a small engine through Harness and checks which hooks ran, in what order, and what still
// exists afterwards. In the Recording tests, probe components and a scene system hand short
// entries to Note, which appends them to the journal; the test steps frames and compares the whole
// list with the expected one. The journal points at the running fixture's own list, set before the
// test body and cleared after it. Setup leaves entries of its own, so several tests clear the list
// just before the part they measure. The plain tests look at objects, handles and ids directly.
std::vector<std::string>* journal = nullptr;

void Note(const std::string& entry) {
    // With no Recording test running the journal is null and entries are dropped, so the probe
    // classes can also be used from plain tests.
    if (journal) journal->push_back(entry);
}

// Writes every hook it receives into the journal.
class Recorder : public ComponentOf<Recorder> {
public:
    // The default label lets a bare Recorder() be built just to query its hooks.
    explicit Recorder(std::string label = "") : label(std::move(label)) {}
    void OnCreate() override { Note(label + ":create"); }
    void OnActivate() override { Note(label + ":activate"); }
    void OnStart() override { Note(label + ":start"); }
    void OnFrame() override { Note(label + ":frame"); }
    void OnFixedStep() override { Note(label + ":fixed"); }
    void OnDeactivate() override { Note(label + ":deactivate"); }
    void OnDestroy() override { Note(label + ":destroy"); }
    std::string label;
};

class Recording : public ::testing::Test {
protected:
    void SetUp() override { journal = &entries; }
    // The Harness is a local of the test body and is gone by now, so hooks fired during its
    // teardown still reached a living list.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> entries;
};

class FrameProbe : public SceneSystem {
public:
    void OnFrame() override { Note("system:frame"); }
    void OnFixedStep() override { Note("system:fixed"); }
    void OnSceneUnload() override { Note("system:unload"); }
    bool OnPointer(const PointerEvent&) override {
        Note("system:pointer");
        return true;
    }
};

class SequenceProbe : public ComponentOf<SequenceProbe> {
public:
    // The sequence begins in OnStart, so it first runs up to its NextFrame wait and writes its
    // first entry when a later step resumes it.
    void OnStart() override { StartSequence(Run()); }
    Sequence Run() {
        for (;;) {
            co_await NextFrame();
            Note("sequence");
        }
    }
};

TEST_F(Recording, FrameOrderIsInputStartFrameSystemsSequencesFixedDestroyLoad) {
    Harness h;
    h.GetEngine().RegisterScene("Next", [](Scene&) { Note("load"); });
    // The returned system is not needed: asking for it is what puts a FrameProbe into the active
    // scene.
    h.GetEngine().ActiveScene().GetSystem<FrameProbe>();
    SceneObject* a = CreateObject("A");
    a->AddComponent<Recorder>("a");
    a->AddComponent<SequenceProbe>();
    h.StepFrames(1);  // starts the probe's sequence
    entries.clear();

    h.PointerDown(1, 1);
    // Both this destroy and the scene load below are requests held until the end of the frame, so
    // the object still gets its frame and fixed hooks in the step that follows.
    Destroy(a);
    LoadScene("Next");
    h.StepFrames(1);

    // Components come before systems in the frame pass, but systems come before components in the
    // fixed pass. The requested destroy is carried out before the scene is unloaded, which is why
    // a:destroy precedes system:unload.
    const std::vector<std::string> expected = {
        "system:pointer", "a:frame",      "system:frame", "sequence",      "system:fixed",
        "a:fixed",        "a:deactivate", "a:destroy",    "system:unload", "load"};
    EXPECT_EQ(entries, expected);
}

TEST_F(Recording, HooksRunOncePerTransitionAndStartBeforeFirstFrame) {
    Harness h;
    SceneObject* o = CreateObject("O");
    o->AddComponent<Recorder>("o");
    // Outside a scene build, AddComponent on an active object runs create and activate before it
    // returns; start waits for the next frame.
    EXPECT_EQ(entries, (std::vector<std::string>{"o:create", "o:activate"}));
    entries.clear();

    h.StepFrames(2);
    EXPECT_EQ(entries, (std::vector<std::string>{"o:start", "o:frame", "o:fixed", "o:frame",
                                                 "o:fixed"}));
    entries.clear();

    o->SetActive(false);
    // The second call changes nothing, so it must not produce another deactivate entry.
    o->SetActive(false);
    // A frame while inactive adds no entry, neither o:frame nor o:fixed.
    h.StepFrames(1);
    o->SetActive(true);
    // Reactivating gives activate alone; create belongs to the component's first activation and is
    // not repeated.
    EXPECT_EQ(entries, (std::vector<std::string>{"o:deactivate", "o:activate"}));
}

TEST_F(Recording, InactiveTemplatesWaitForActivationAndBuildsAwakeAfterTheWholeTree) {
    Harness h;
    std::vector<std::string> seenAtCreate;
    // While this builder runs, hooks are held back. Both "built" entries therefore come before
    // root:create, and a component's OnCreate can count on the finished tree.
    h.GetEngine().RegisterScene("Built", [](Scene&) {
        SceneObject* root = CreateObject("Root");
        root->AddComponent<Recorder>("root");
        Note("built root");
        SceneObject* hidden = CreateObject("Hidden", root);
        // Deactivated before the component is added, so the end of the build passes over it and
        // its create hook stays pending.
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>("hidden");
        Note("built all");
    });
    h.LoadScene("Built");
    EXPECT_EQ(entries, (std::vector<std::string>{"built root", "built all", "root:create",
                                                 "root:activate"}));
    entries.clear();
    // Find by path reaches the inactive object, and this first activation delivers the create hook
    // that was held back, followed by activate.
    h.Find("Root/Hidden")->SetActive(true);
    EXPECT_EQ(entries, (std::vector<std::string>{"hidden:create", "hidden:activate"}));
}

// Keeps a pointer into its own tree; a copy must point into the copy.
class Pointer : public ComponentOf<Pointer> {
public:
    // Map gives the copy for an object inside the copied tree and returns an object outside it
    // unchanged. Without this override a copied component would keep pointing into the original
    // tree.
    void RemapReferences(const CloneMap& map) override { target = map.Map(target); }
    SceneObject* target = nullptr;
    int value = 0;
};

TEST(Instantiate, DeepCopiesTreeWithComponentsAndRemapsInnerReferences) {
    Harness h;
    SceneObject* original = CreateObject("Tmpl");
    original->SetTag("Flyer");
    original->SetLayer(7);
    original->GetTransform().SetLocalPosition({1, 2, 3});
    SceneObject* child = CreateObject("Child", original);
    SceneObject* grandChild = CreateObject("Grand", child);
    grandChild->SetActive(false);
    auto* pointer = original->AddComponent<Pointer>();
    // This target lies inside the tree being copied, while the child's Pointer below aims outside
    // it; together they cover both results of the remapping.
    pointer->target = grandChild;
    pointer->value = 42;
    SceneObject* outside = CreateObject("Outside");
    child->AddComponent<Pointer>()->target = outside;

    SceneObject* parent = CreateObject("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    SceneObject* copy = Instantiate(*original, parent);

    EXPECT_EQ(copy->Name(), "Tmpl(Clone)");
    EXPECT_EQ(copy->Tag(), "Flyer");
    EXPECT_EQ(copy->Layer(), 7);
    EXPECT_NE(copy->Id(), original->Id());
    // The copy keeps its local x of 1 under a parent standing at x 10, which gives 11 in the
    // world.
    EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 11.0f);
    Transform* copiedGrand = copy->GetTransform().Find("Child/Grand");
    ASSERT_NE(copiedGrand, nullptr);
    EXPECT_FALSE(copiedGrand->Object().ActiveSelf());
    auto* copiedPointer = copy->GetComponent<Pointer>();
    ASSERT_NE(copiedPointer, nullptr);
    EXPECT_NE(copiedPointer, pointer);
    EXPECT_EQ(copiedPointer->value, 42);
    EXPECT_EQ(copiedPointer->target, &copiedGrand->Object());
    EXPECT_EQ(copy->GetTransform().Find("Child")->Object().GetComponent<Pointer>()->target, outside);
    // The original is untouched.
    EXPECT_EQ(pointer->target, grandChild);
    EXPECT_EQ(original->GetTransform().ChildCount(), 1);
}

TEST_F(Recording, DestroyWaitsForTheEndOfTheFrameAndDelaysUseTheGameClock) {
    Harness h;
    SceneObject* now = CreateObject("Now");
    now->AddComponent<Recorder>("now");
    SceneObject* child = CreateObject("Child", now);
    SceneObject* later = CreateObject("Later");
    // Handles rather than raw pointers are tested later, because the pointers dangle once the
    // objects are gone.
    ObjectRef nowRef = now->Ref();
    ObjectRef childRef = child->Ref();
    ObjectRef laterRef = later->Ref();

    Destroy(now);
    // The delay counts from game time 0, as no frame has been stepped yet.
    Destroy(later, 0.5f);
    EXPECT_TRUE(nowRef);  // still there until the frame ends
    EXPECT_NE(FindActiveObject("Now"), nullptr);
    h.StepFrames(1);
    EXPECT_FALSE(nowRef);
    // The child was never named in a destroy; it goes with its parent.
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(laterRef);

    Time::timeScale = 0.0f;
    // Two seconds of frames pass here, well over the 0.5 s delay, but at scale zero they add no
    // game time.
    h.StepSeconds(2.0f);
    EXPECT_TRUE(laterRef) << "a paused clock holds delayed destroys";
    Time::timeScale = 1.0f;
    // One frame before the pause and 23 now make 24 frames of 0.02 s, or 0.48 s, just short of
    // 0.5.
    h.StepFrames(23);  // 0.02 + 0.46 s of game time so far
    EXPECT_TRUE(laterRef);
    // This ends at 0.52 s. Two frames are taken at once so that nothing depends on how the float
    // sum rounds at exactly 0.50.
    h.StepFrames(2);
    EXPECT_FALSE(laterRef);
}

// Handles are made on first use, so the first one to an object can be taken while it goes
// away: by a hook of its own, or by a component's destructor once the object is past saving.
struct HandlesTakenOnTheWayOut {
    ObjectRef inOnDestroy;
    Ref<Component> componentInOnDestroy;
    ObjectRef inDestructor;
};
// The hooks and destructors take no arguments, so they find the place to store their handles
// through this pointer. It is set only while the test steps its frame.
HandlesTakenOnTheWayOut* wayOut = nullptr;

class TakesHandlesInOnDestroy : public ComponentOf<TakesHandlesInOnDestroy> {
public:
    void OnDestroy() override {
        wayOut->inOnDestroy = Object().Ref();
        wayOut->componentInOnDestroy = Ref<Component>(this);
    }
};

class TakesAHandleInItsDestructor : public ComponentOf<TakesAHandleInItsDestructor> {
public:
    ~TakesAHandleInItsDestructor() override {
        // The null check covers components destroyed when no test is collecting handles, and
        // HasObject covers a component that belongs to no object, where Object() has nothing to
        // refer to.
        if (wayOut && HasObject()) wayOut->inDestructor = Object().Ref();
    }
};

TEST(Handles, TakenFirstWhileTheTargetGoesTheyTurnFalseWithIt) {
    Harness h;
    HandlesTakenOnTheWayOut handles;
    wayOut = &handles;
    SceneObject* parent = CreateObject("Parent");
    // The two takers sit on separate objects. On a shared one, the handle made in OnDestroy would
    // already exist when the destructor asked, and the destructor case would no longer be a first
    // use.
    CreateObject("Hooked", parent)->AddComponent<TakesHandlesInOnDestroy>();
    CreateObject("Destructed", parent)->AddComponent<TakesAHandleInItsDestructor>();
    Destroy(parent);
    h.StepFrames(1);
    // Cleared before handles goes out of scope: locals die in reverse order, so the Harness is
    // torn down after it and a late destructor must not write there.
    wayOut = nullptr;
    EXPECT_FALSE(handles.inOnDestroy);
    EXPECT_FALSE(handles.componentInOnDestroy);
    EXPECT_FALSE(handles.inDestructor);
}

TEST(Ids, AreUniqueAmongLiveObjects) {
    Harness h;
    std::set<int> ids;
    for (int i = 0; i < 100; ++i) {
        const int id = CreateObject("O")->Id();
        EXPECT_NE(id, INT_MIN);
        // The set's insert reports false in second for a duplicate. Nothing is destroyed in the
        // loop, so all 100 objects are alive together.
        EXPECT_TRUE(ids.insert(id).second);
    }
}

TEST_F(Recording, SceneReloadKeepsObjectsKeptAcrossScenes) {
    Harness h;
    int builds = 0;
    h.GetEngine().RegisterScene("Level", [&builds](Scene&) {
        ++builds;
        CreateObject("LevelThing")->AddComponent<Recorder>("thing");
        // The builder runs again on reload. The kept Music is already in place by then, so this
        // check avoids making a second one.
        if (!FindActiveObject("Music")) {
            SceneObject* music = CreateObject("Music");
            music->AddComponent<Recorder>("music");
            KeepAcrossScenes(music);
        }
    });
    ASSERT_TRUE(h.LoadScene("Level"));
    ObjectRef thing = FindActiveObject("LevelThing")->Ref();
    ObjectRef music = FindActiveObject("Music")->Ref();
    // Lets the start and frame entries of the first load pass before the list is cleared.
    h.StepFrames(1);
    entries.clear();

    ReloadScene();
    EXPECT_TRUE(thing) << "the reload waits for the end of the frame";
    h.StepFrames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(thing);
    EXPECT_TRUE(music);
    EXPECT_NE(FindActiveObject("LevelThing"), nullptr);
    // Counts are compared instead of the whole list, since the frame also writes entries that do
    // not matter here.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "music:destroy"), 0);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "thing:destroy"), 1);
    // An unregistered scene name is refused with false.
    EXPECT_FALSE(h.GetEngine().LoadScene("NoSuchScene"));
}

TEST_F(Recording, SystemsHearOfAnUnloadWhileTheSceneObjectsAreStillThere) {
    Harness h;
    h.GetEngine().RegisterScene("Level", [](Scene& scene) {
        scene.GetSystem<FrameProbe>();
        CreateObject("LevelThing")->AddComponent<Recorder>("thing");
    });
    ASSERT_TRUE(h.LoadScene("Level"));
    entries.clear();
    // Unloads and rebuilds inside the call, with no frame stepped, so the expected list has no
    // start or frame entries.
    ASSERT_TRUE(h.GetEngine().LoadSceneNow("Level"));
    const std::vector<std::string> expected = {"system:unload", "thing:deactivate", "thing:destroy",
                                               "thing:create", "thing:activate"};
    EXPECT_EQ(entries, expected);
}

TEST(Components, LookupsFindByTypeAndSkipInactiveChildrenUnlessAsked) {
    Harness h;
    SceneObject* root = CreateObject("Root");
    SceneObject* off = CreateObject("Off", root);
    off->SetActive(false);
    auto* hidden = off->AddComponent<Pointer>();
    EXPECT_EQ(root->FindComponentInChildren<Pointer>(), nullptr);
    EXPECT_EQ(root->FindComponentInChildren<Pointer>(true), hidden);
    auto* onRoot = root->AddComponent<Pointer>();
    EXPECT_EQ(root->GetComponent<Pointer>(), onRoot);
    // The search includes the object it starts from: one Pointer on the root and one on the
    // inactive child make two.
    EXPECT_EQ(root->FindComponentsInChildren<Pointer>(true).size(), 2u);
    EXPECT_EQ(onRoot->GetComponent<Pointer>(), onRoot);
}

// The frame passes visit only components that override OnFrame / OnFixedStep; an override
// made in a base between the class and Component, or declared private, must still be found.
class FrameBase : public Component {
public:
    void OnFrame() override { Note("base:frame"); }
};
// Declares no hook of its own; the override is inherited from FrameBase, which ComponentOf takes
// as its base here.
class ThroughBase : public ComponentOf<ThroughBase, FrameBase> {};
class PrivateHooks : public ComponentOf<PrivateHooks> {
private:
    void OnFrame() override { Note("private:frame"); }
    void OnFixedStep() override { Note("private:fixed"); }
};
class StartOnly : public ComponentOf<StartOnly> {
public:
    void OnStart() override { Note("startonly:start"); }
};

TEST_F(Recording, FramePassesFindEveryOverrideAndSkipComponentsWithout) {
    // RegularHooks is a set of bits for the per-frame hooks and can be asked of a component
    // without an object. OnStart has no part in it, so StartOnly reports zero yet still gets its
    // start below.
    EXPECT_EQ(StartOnly().RegularHooks(), 0u);
    EXPECT_EQ(ThroughBase().RegularHooks(), unsigned{Component::HOOK_FRAME});
    EXPECT_EQ(Recorder().RegularHooks(), Component::HOOK_FRAME | Component::HOOK_FIXED_STEP);

    Harness h;
    SceneObject* o = CreateObject("O");
    o->AddComponent<ThroughBase>();
    o->AddComponent<PrivateHooks>();
    o->AddComponent<StartOnly>();
    h.StepFrames(1);
    // Within one pass the components run in the order they were added, and the fixed pass follows
    // the whole frame pass.
    EXPECT_EQ(entries, (std::vector<std::string>{"startonly:start", "base:frame",
                                                 "private:frame", "private:fixed"}));
}

TEST_F(Recording, DestroyingAComponentLeavesItsObject) {
    Harness h;
    SceneObject* o = CreateObject("O");
    auto* r = o->AddComponent<Recorder>("r");
    Ref<Recorder> ref(r);
    // This overload takes the component alone. After the step r dangles, so the checks go through
    // ref and the object.
    h.GetEngine().Destroy(r);
    h.StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(FindActiveObject("O"), nullptr);
}

}  // namespace
