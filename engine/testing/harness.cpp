/*
 * Runs an engine on a fake platform under a test's control. The constructor seeds the random
 * numbers, sets the screen size and redirects the debug log before it builds the engine. Input
 * calls only queue events, so a test must step frames afterwards for them to take effect.
 */
#include "engine/testing/harness.h"

#include <cmath>
#include <cstdio>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace engine {

Harness::Harness(HarnessDef def)
    : def_(def),
      log_(std::make_shared<std::vector<std::string>>()),
      logMutex_(std::make_shared<std::mutex>()) {
    Random::Seed(def_.seed);
    Screen::SetExactly(def_.screenWidth, def_.screenHeight);
    // The sink captures shared pointers and not `this`, so a copy of it stays usable even after
    // the harness is gone.
    auto lines = log_;
    auto mutex = logMutex_;
    const bool quiet = def_.quiet;
    previousSink_ = DebugLog::SetSink([lines, mutex, quiet](const std::string& line) {
        {
            std::lock_guard lock(*mutex);
            lines->push_back(line);
        }
        if (!quiet) std::fprintf(stderr, "%s\n", line.c_str());
    });
    platform_ = std::make_unique<FakePlatform>();
    engine_ = std::make_unique<Engine>(*platform_);
}

Harness::~Harness() {
    // The engine holds a reference to the platform, so it goes first. The old sink returns last,
    // so lines logged during teardown are still captured.
    engine_.reset();
    platform_.reset();
    DebugLog::SetSink(std::move(previousSink_));
}

bool Harness::LoadScene(const std::string& name) { return engine_->LoadSceneNow(name); }

void Harness::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_->Frame(def_.frameSeconds);
        if (advanceTicks_) {
            // Added as unsigned so that the count wraps past the 32-bit limit without signed
            // overflow. A 0.02 s frame adds 20; the rounding is done per frame.
            platform_->tickCount = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(platform_->tickCount) +
                static_cast<std::uint32_t>(std::lround(def_.frameSeconds * 1000.0f)));
        }
    }
}

void Harness::StepSeconds(float seconds) {
    // Part frames round up: 0.05 s at 0.02 s a frame is 2.5, so 3 frames. The small subtraction
    // keeps a quotient just above 100 from becoming 101.
    StepFrames(static_cast<int>(std::ceil(seconds / def_.frameSeconds - 1e-4f)));
}

void Harness::PointerDown(float x, float y, int id) {
    engine_->QueuePointerEvent({PointerEvent::Kind::DOWN, {x, y}, id});
}
void Harness::PointerDrag(float x, float y, int id) {
    engine_->QueuePointerEvent({PointerEvent::Kind::DRAG, {x, y}, id});
}
void Harness::PointerUp(float x, float y, int id) {
    engine_->QueuePointerEvent({PointerEvent::Kind::UP, {x, y}, id});
}
void Harness::KeyDown(Key key) { engine_->QueueKeyEvent({KeyEvent::Kind::DOWN, key}); }
void Harness::KeyUp(Key key) { engine_->QueueKeyEvent({KeyEvent::Kind::UP, key}); }
void Harness::TapKey(Key key) {
    KeyDown(key);
    StepFrames(1);
    KeyUp(key);
    StepFrames(1);
}
void Harness::Stick(Vec2 position) { engine_->QueueStick(position); }

SceneObject* Harness::Find(const std::string& path) const { return FindByPath(*engine_, path); }

std::vector<std::string> Harness::LogLines() const {
    std::lock_guard lock(*logMutex_);
    return *log_;
}

bool Harness::LogContains(const std::string& text) const {
    // LogLines returns a copy, so the search runs without holding the mutex.
    for (const std::string& line : LogLines()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

void Harness::ClearLog() {
    std::lock_guard lock(*logMutex_);
    log_->clear();
}

// "A/B/C" is split into the root name "A" and the rest "B/C", which that root's transform looks
// up. Several roots may share a name: if the rest is not found under one, the next is tried.
SceneObject* FindByPath(Engine& engine, const std::string& path) {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (SceneObject* root : engine.AllRoots()) {
        if (root->Name() != head) continue;
        if (slash == std::string::npos) return root;
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->Object();
    }
    return nullptr;
}

}  // namespace engine
