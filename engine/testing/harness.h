// The headless harness: a real engine on a fake platform with a temporary data folder,
// stepped with a fixed frame time. Tests build scenes with the games' own builders.
//
//   engine::Harness h;
//   h.GetEngine().RegisterScene("Test", BuildTestScene);
//   h.LoadScene("Test");
//   h.StepSeconds(2.0f);
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/testing/fake_platform.h"

namespace engine {

struct HarnessDef {
    std::uint32_t seed = 12345;
    float frameSeconds = 0.02f;
    int screenWidth = 540;
    int screenHeight = 960;
    // Keep the debug log off stderr; every line is still captured.
    bool quiet = true;
};

class Harness {
public:
    explicit Harness(HarnessDef def = {});
    ~Harness();

    Engine& GetEngine() { return *engine_; }
    FakePlatform& GetPlatform() { return *platform_; }

    // Loads at once; fails the calling test's expectations through the return value.
    bool LoadScene(const std::string& name);
    void StepFrames(int frames);
    void StepSeconds(float seconds);
    // Also moves the fake tick count along with the game clock.
    void SetAdvanceTicks(bool advance) { advanceTicks_ = advance; }

    // Pointer events at screen pixels (origin bottom-left), taken at the next frame.
    void PointerDown(float x, float y, int id = 0);
    void PointerDrag(float x, float y, int id = 0);
    void PointerUp(float x, float y, int id = 0);
    // Keys (and the stick) as the window would send them, taken at the next frame.
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Down at the next frame, up at the one after.
    void TapKey(Key key);
    void Stick(Vec2 position);

    // Object by path from the scene root ("A/B/C"), inactive objects included.
    SceneObject* Find(const std::string& path) const;

    std::vector<std::string> LogLines() const;
    bool LogContains(const std::string& text) const;
    void ClearLog();

private:
    HarnessDef def_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<std::vector<std::string>> log_;
    std::shared_ptr<std::mutex> logMutex_;
    DebugLog::Sink previousSink_;
    bool advanceTicks_ = true;
};

// The object at a slash path from the scene root, inactive objects included.
SceneObject* FindByPath(Engine& engine, const std::string& path);

}  // namespace engine
