// Offscreen rendering of small scenes, checked pixel by pixel where things should be: lit
// meshes, sprites, 3D text, lines, UI on top with fill and clipping, texture updates,
// back-to-front blending, screenshots and the ad panel. Skipped only when no GL context can
// be made at all.
#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>  // for getpid

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/gl/ad_overlay.h"
#include "engine/gl/renderer.h"
#include "engine/gl/window.h"
#include "engine/physics/particle_emitter.h"
#include "engine/platform/local_ads_service.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_view.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_builder.h"

using namespace engine;
using namespace engine::gl;

namespace {

constexpr int W = 540;
constexpr int H = 960;

struct Rgb {
    float r, g, b;
};

// Tests render the same way on any machine: SDL's offscreen driver, never a window.
Window* OpenOffscreen(std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowDef def = DefaultWindowDef();
    def.allowOffscreen = true;
    def.vsync = false;
    return Window::Open(def, error).release();
}

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = OpenOffscreen(&skipReason_);
        if (!window_) return;
        renderer_ = Renderer::Create(&skipReason_).release();
        if (renderer_) {
            std::printf("GL renderer: %s, %s\n", renderer_->GlRendererName().c_str(),
                        renderer_->GlVersion().c_str());
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        ASSERT_EQ(window_->DrawableWidth(), W);
        ASSERT_EQ(window_->DrawableHeight(), H);
    }

    // Builds a scene with a main camera at (0, 0, -10) looking along +z, then `build`.
    void Load(std::function<void()> build, Color background = {0.1f, 0.1f, 0.2f, 1.0f}) {
        h.GetEngine().RegisterScene("Test", [build, background](Scene&) {
            SceneObject* cameraObject = CreateObject("Main Camera");
            cameraObject->SetTag("MainCamera");
            cameraObject->GetTransform().SetPosition({0, 0, -10});
            Camera* camera = cameraObject->AddComponent<Camera>();
            camera->backgroundColor = background;
            build();
        });
        ASSERT_TRUE(h.LoadScene("Test"));
        h.StepFrames(1);
    }

    void Draw() {
        renderer_->Render(h.GetEngine());
        ASSERT_TRUE(renderer_->ReadPixels(pixels, width, height));
        ASSERT_EQ(width, W);
        ASSERT_EQ(height, H);
        EXPECT_FALSE(h.LogContains("GL error"));
    }

    // Pixel at screen coordinates with the origin at the bottom-left.
    Rgb At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(H - 1 - y) * W + static_cast<std::size_t>(x)) * 4;
        return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f};
    }
    Rgb AtWorld(const Vec3& world) const {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static void ExpectColor(const Rgb& actual, const Rgb& expected, const char* what,
                            float tolerance = 0.08f) {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
        EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
        EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    }

    static std::shared_ptr<Sprite> WhiteSprite(int pixelsPerUnit = 8) {
        return Sprite::Create(std::make_shared<Texture>(8, 8, colors::WHITE),
                              static_cast<float>(pixelsPerUnit));
    }

    static Window* window_;
    static Renderer* renderer_;
    static std::string skipReason_;

    Harness h;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

Window* RenderTest::window_ = nullptr;
Renderer* RenderTest::renderer_ = nullptr;
std::string RenderTest::skipReason_;

SceneObject* AddLight(Vec3 euler) {
    SceneObject* light = CreateObject("Light");
    light->GetTransform().SetEulerAngles(euler);
    light->AddComponent<Light>();
    return light;
}

TEST_F(RenderTest, CubeSpriteTextAndUiLandWhereTheyShould) {
    Load([] {
        AddLight({0, 0, 0});  // shines along +z, straight onto the faces the camera sees
        SceneObject* cube = CreateObject("Cube");
        cube->GetTransform().SetPosition({-1.5f, 1.5f, 0});
        cube->GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
        cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 0, 0, 1});

        SceneObject* sprite = CreateObject("Sprite");
        sprite->GetTransform().SetPosition({1.5f, 1.5f, 0});
        sprite->AddComponent<SpriteView>(WhiteSprite(), Color{0, 1, 0, 1});

        SceneObject* text = CreateObject("Text");
        text->GetTransform().SetPosition({0, -1.5f, 0});
        text->AddComponent<TextView>("HELLO", 1.2f, Color{1, 1, 0, 1});

        Canvas* canvas = UiBuilder::MakeCanvas();
        // 400 x 150 canvas units at a scale of 0.5: 200 x 75 pixels, 50 pixels above the bottom.
        UiBuilder::MakeImage(&canvas->Object(), "Bar",
                             UiLayout::At({0, 100}, {400, 150}, {0.5f, 0}), {0, 0, 1, 1});
    });
    Draw();
    ExpectColor(AtWorld({-1.5f, 1.5f, -0.75f}), {1, 0, 0}, "cube, lit head-on");
    ExpectColor(AtWorld({1.5f, 1.5f, 0}), {0, 1, 0}, "sprite");
    ExpectColor(AtWorld({4.0f, 4.0f, 0}), {0.1f, 0.1f, 0.2f}, "background");
    ExpectColor(At(270, 87), {0, 0, 1}, "UI image");
    ExpectColor(At(160, 87), {0.1f, 0.1f, 0.2f}, "beside the UI image");

    // The text covers a band around its position with yellow strokes.
    const Vec3 t = Camera::Main()->WorldToScreenPoint({0, -1.5f, 0});
    int yellow = 0;
    for (int y = static_cast<int>(t.y) - 15; y <= static_cast<int>(t.y) + 15; ++y) {
        for (int x = static_cast<int>(t.x) - 80; x <= static_cast<int>(t.x) + 80; ++x) {
            const Rgb p = At(x, y);
            if (p.r > 0.8f && p.g > 0.8f && p.b < 0.3f) ++yellow;
        }
    }
    EXPECT_GT(yellow, 100);
    const RenderStats& s = renderer_->LastStats();
    EXPECT_EQ(s.meshes, 1);
    EXPECT_EQ(s.sprites, 1);
    EXPECT_EQ(s.texts, 1);
    EXPECT_EQ(s.uiItems, 1);
}

TEST_F(RenderTest, LightingFollowsTheLightsDirection) {
    Load([] {
        AddLight({0, 0, 0});
        CreateObject("Cube")->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 0, 0, 1});
    });
    struct Case {
        Vec3 lightEuler;
        float expectedRed;
    };
    // Head-on: ambient plus full light (clamped to 1); from behind: ambient alone; from the
    // side at 60 degrees: ambient plus half the light.
    const Case cases[] = {{{0, 0, 0}, 1.0f},
                          {{0, 180, 0}, Light::ambientColor.r},
                          {{0, 60, 0}, Light::ambientColor.r + 0.5f}};
    for (const Case& c : cases) {
        h.Find("Light")->GetTransform().SetEulerAngles(c.lightEuler);
        Draw();
        EXPECT_NEAR(AtWorld({0, 0, -0.5f}).r, c.expectedRed, 0.03f)
            << "light at " << c.lightEuler.y << " degrees";
    }
}

TEST_F(RenderTest, ChangedTexturePixelsAreUploadedAgain) {
    auto texture = std::make_shared<Texture>(4, 4, Color{1, 0, 0, 1});
    Load([texture] {
        CreateObject("Picture")->AddComponent<SpriteView>(Sprite::Create(texture, 2.0f));
    });
    Draw();
    ExpectColor(AtWorld({0, 0, 0}), {1, 0, 0}, "first upload");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, {0, 0, 1, 1});
    }
    Draw();
    ExpectColor(AtWorld({0, 0, 0}), {0, 0, 1}, "after the change");
}

TEST_F(RenderTest, SpriteShowsItsRectangleAtItsPivotAndSize) {
    // Left half red, right half green; the sprite is the green half, pivot at its
    // bottom-left, 4 pixels per unit: 1 x 2 units standing on the object's origin.
    auto picture = std::make_shared<Texture>(8, 8, Color{1, 0, 0, 1});
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) picture->SetPixel(x, y, {0, 1, 0, 1});
    }
    picture->SetFilter(Texture::Filter::NEAREST);
    Load([picture] {
        auto sprite = Sprite::Create(picture, {4, 0, 4, 8}, {0, 0}, 4.0f);
        CreateObject("Half")->AddComponent<SpriteView>(sprite);
    });
    Draw();
    ExpectColor(AtWorld({0.1f, 0.1f, 0}), {0, 1, 0}, "bottom-left corner");
    ExpectColor(AtWorld({0.9f, 1.9f, 0}), {0, 1, 0}, "top-right corner");
    ExpectColor(AtWorld({-0.1f, 1.0f, 0}), {0.1f, 0.1f, 0.2f}, "left of the pivot");
    ExpectColor(AtWorld({0.5f, 2.1f, 0}), {0.1f, 0.1f, 0.2f}, "above its height");
}

TEST_F(RenderTest, MeshTextureRectangleShowsItsPartOfThePicture) {
    // Left half red, right half green; the cube's front face shows only the right half.
    auto picture = std::make_shared<Texture>(8, 8, Color{1, 0, 0, 1});
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) picture->SetPixel(x, y, {0, 1, 0, 1});
    }
    picture->SetFilter(Texture::Filter::NEAREST);
    Load([picture] {
        SceneObject* cube = CreateObject("Cube");
        cube->GetTransform().SetLocalScale({3, 3, 3});
        auto* mesh = cube->AddComponent<MeshView>(MeshView::Shape::CUBE);
        mesh->lit = false;
        mesh->texture = picture;
        mesh->uvRect = {0.5f, 0.0f, 0.5f, 1.0f};
        mesh->textureOnFrontFaceOnly = true;
    });
    Draw();
    ExpectColor(AtWorld({-1.2f, 0, -1.5f}), {0, 1, 0}, "left edge of the face");
    ExpectColor(AtWorld({1.2f, 0, -1.5f}), {0, 1, 0}, "right edge of the face");
}

TEST_F(RenderTest, TransparentThingsBlendBackToFrontAndSortingOrderComesFirst) {
    Load(
        [] {
            // Made near first, far second: drawing in creation order would put blue on top.
            SceneObject* nearSprite = CreateObject("Near");
            nearSprite->GetTransform().SetPosition({0, 0, -1});
            nearSprite->AddComponent<SpriteView>(WhiteSprite(2), Color{1, 0, 0, 0.5f});
            SceneObject* farSprite = CreateObject("Far");
            farSprite->GetTransform().SetPosition({0, 0, 1});
            farSprite->AddComponent<SpriteView>(WhiteSprite(2), Color{0, 0, 1, 0.5f});

            SceneObject* low = CreateObject("NearLowOrder");
            low->GetTransform().SetPosition({0, 3, -1});
            low->AddComponent<SpriteView>(WhiteSprite(2), Color{1, 0, 0, 1});
            SceneObject* high = CreateObject("FarHighOrder");
            high->GetTransform().SetPosition({0, 3, 1});
            high->AddComponent<SpriteView>(WhiteSprite(2), Color{0, 0, 1, 1})->sortingOrder = 1;
        },
        colors::BLACK);
    Draw();
    ExpectColor(AtWorld({0, 0, -1}), {0.5f, 0, 0.25f}, "red over half-blue");
    ExpectColor(AtWorld({0, 3, -1}), {0, 0, 1}, "the higher sorting order on top");
}

TEST_F(RenderTest, LinesAreDrawnAsRibbonsFacingTheCamera) {
    Load([] {
        LineView* line = CreateObject("Line")->AddComponent<LineView>();
        line->SetPositions({{-3, -2, 0}, {3, -2, 0}});
        line->startWidth = line->endWidth = 0.4f;
        line->startColor = {1, 1, 0, 1};
        line->endColor = {1, 1, 0, 1};
    });
    Draw();
    ExpectColor(AtWorld({0, -2, 0}), {1, 1, 0}, "on the line");
    ExpectColor(AtWorld({0, -2.5f, 0}), {0.1f, 0.1f, 0.2f}, "beside the line");
    EXPECT_EQ(renderer_->LastStats().lines, 1);
}

TEST_F(RenderTest, ParticlesAreDrawnAsCameraFacingDots) {
    Load([] {
        SceneObject* sparks = CreateObject("Sparks");
        sparks->GetTransform().SetPosition({1, 1, 0});
        auto* emitter = sparks->AddComponent<ParticleEmitter>();
        emitter->playOnAwake = false;
        emitter->rate = 0.0f;
        emitter->startSpeed = 0.0f;
        emitter->startSize = 1.0f;
        emitter->startLifetime = 100.0f;
        emitter->startColor = emitter->endColor = {1, 0, 1, 1};
    });
    h.Find("Sparks")->GetComponent<ParticleEmitter>()->Emit(1);
    Draw();
    ExpectColor(AtWorld({1, 1, 0}), {1, 0, 1}, "the dot's centre");
    ExpectColor(AtWorld({1.6f, 1, 0}), {0.1f, 0.1f, 0.2f}, "outside the dot");
    EXPECT_EQ(renderer_->LastStats().particles, 1);
}

TEST_F(RenderTest, UiFillAmountAndScrollClippingAndOrderOverTheScene) {
    Load([] {
        // A white quad behind the whole UI: the UI draws over the 3D scene.
        SceneObject* quad = CreateObject("Backdrop");
        quad->GetTransform().SetLocalScale({30, 30, 1});
        quad->AddComponent<MeshView>(MeshView::Shape::QUAD)->lit = false;

        Canvas* canvas = UiBuilder::MakeCanvas();
        SceneObject* root = &canvas->Object();
        // Top band: 1080 x 200 units (540 x 100 px) half filled from the left.
        Image* bar = UiBuilder::MakeImage(root, "Bar", UiLayout::At({0, 0}, {1080, 200}, {0.5f, 1}),
                                          {0, 0.8f, 0, 1});
        bar->fillAmount = 0.5f;
        // A scroll view of 600 x 400 units in the middle, content 1200 tall: a red image at
        // the content's top that is taller than the view must not spill out of it.
        UiBuilder::MakeScrollView(root, "Scroll", UiLayout::At({0, 0}, {600, 400}), 1200.0f,
                                  {0, 0, 0, 1});
        SceneObject* content = &root->GetTransform().Find("Scroll/Content")->Object();
        UiBuilder::MakeImage(content, "Tall", UiLayout::Fill(), {1, 0, 0, 1});
    });
    Draw();
    ExpectColor(At(100, 910), {0, 0.8f, 0}, "filled half of the bar");
    ExpectColor(At(440, 910), {1, 1, 1}, "unfilled half shows the scene");
    ExpectColor(At(270, 480), {1, 0, 0}, "inside the scroll view");
    ExpectColor(At(270, 480 + 100 + 10), {1, 1, 1}, "above the scroll view: clipped");
    ExpectColor(At(270, 480 - 100 - 10), {1, 1, 1}, "below the scroll view: clipped");
}

TEST_F(RenderTest, ScreenshotWritesTheFrameAsPng) {
    Load([] {
        SceneObject* cube = CreateObject("Cube");
        cube->GetTransform().SetPosition({0, 3, 0});
        cube->GetTransform().SetLocalScale({2, 2, 2});
        cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 0.5f, 0, 1})->lit = false;
    });
    Draw();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("render_test_" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(renderer_->SaveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, W);
    EXPECT_EQ(rgba->h, H);
    // The file's rows run from the top of the screen: the cube is in the upper half.
    const Vec3 cube = Camera::Main()->WorldToScreenPoint({0, 3, -1});
    const int cubeRow = H - 1 - static_cast<int>(cube.y);
    ASSERT_LT(cubeRow, H / 2);
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    const auto px = [&](int x, int row) { return bytes + row * rgba->pitch + x * 4; };
    EXPECT_NEAR(px(270, cubeRow)[0], 255, 3);
    EXPECT_NEAR(px(270, cubeRow)[1], 128, 3);
    EXPECT_NEAR(px(270, cubeRow)[3], 255, 0);
    EXPECT_NEAR(px(270, H - 1 - cubeRow)[0], 26, 3);  // the mirrored row: background
    EXPECT_NEAR(px(270, H - 1 - cubeRow)[2], 51, 3);
    EXPECT_EQ(px(5, 5)[3], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer_->SaveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(RenderTest, AdOverlayCoversTheScreenAndShowsCloseAfterTheWait) {
    Load([] {
        SceneObject* cube = CreateObject("Cube");
        cube->GetTransform().SetLocalScale({20, 20, 1});
        cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 1, 1, 1})->lit = false;
    });
    std::int32_t now = 0;
    LocalAdsService ads([&now] { return now; });
    ads.Initialize("test", true);
    now = LocalAdsService::READY_AFTER_MS;
    ads.Show("Interstitial");
    const AdOverlayLayout layout = LayoutAdOverlay(W, H);
    const int bx = static_cast<int>(layout.closeButton.x + 4);
    const int by = static_cast<int>(layout.closeButton.y + 4);

    renderer_->Render(h.GetEngine());
    renderer_->DrawAdOverlay(ads);
    ASSERT_TRUE(renderer_->ReadPixels(pixels, width, height));
    EXPECT_LT(At(10, 10).r, 0.1f);  // dark panel over the white scene
    EXPECT_LT(At(bx, by).b, 0.2f);  // no button yet

    now += LocalAdsService::CLOSABLE_AFTER_MS;
    renderer_->Render(h.GetEngine());
    renderer_->DrawAdOverlay(ads);
    ASSERT_TRUE(renderer_->ReadPixels(pixels, width, height));
    ExpectColor(At(bx, by), {0.2f, 0.6f, 0.95f}, "the Close button");
}

}  // namespace

// The window's own event path: SDL events in, engine pointer events (bottom-left pixels) and
// app requests out.
TEST_F(RenderTest, WindowTurnsSdlEventsIntoPointerEventsAndRequests) {
    window_->PollEvents();  // whatever the driver queued on its own
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto mouse = [&](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    };
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    mouse(SDL_MOUSEMOTION, 5, 5);  // no button held: not a drag
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    mouse(SDL_MOUSEMOTION, 120, 90);
    mouse(SDL_MOUSEBUTTONUP, 130, 80);
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 79, 0.9f, 0.9f);       // takes the freed pointer id
    finger(SDL_FINGERMOTION, 12345, 0.9f, 0.9f);  // an unknown finger is ignored
    // The mouse events SDL makes up from touches would double every finger.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);

    using K = PointerEvent::Kind;
    struct Expected {
        K kind;
        Vec2 position;
        int id;
    };
    const Expected expected[] = {
        {K::DOWN, {100, 860}, 0}, {K::DRAG, {120, 870}, 0}, {K::UP, {130, 880}, 0},
        {K::DOWN, {270, 720}, 1}, {K::DOWN, {54, 864}, 2},  {K::UP, {270, 480}, 1},
        {K::DOWN, {486, 96}, 1},
    };
    const std::vector<PointerEvent> events = window_->PollEvents();
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_NEAR(events[i].position.x, expected[i].position.x, 1e-3f) << i;
        EXPECT_NEAR(events[i].position.y, expected[i].position.y, 1e-3f) << i;
        EXPECT_EQ(events[i].pointerId, expected[i].id) << i;
    }

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    window_->PollEvents();
    // Esc is a key like any other; losing the focus lets go of it.
    const std::vector<KeyEvent> keys = window_->TakeKeyEvents();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, Key::ESCAPE);
    EXPECT_EQ(keys[0].kind, KeyEvent::Kind::DOWN);
    EXPECT_EQ(keys[1].kind, KeyEvent::Kind::UP);
    EXPECT_TRUE(window_->TakeKeyEvents().empty());
    EXPECT_TRUE(window_->IsPaused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(focus);
    window_->PollEvents();
    EXPECT_FALSE(window_->IsPaused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    window_->PollEvents();
    EXPECT_TRUE(window_->QuitRequested());
}

TEST_F(RenderTest, AFrameIsDrawnOnlyWhenSomethingVisibleChanged) {
    auto picture = std::make_shared<Texture>(4, 4, Color{1, 0, 0, 1});
    Load([picture] {
        AddLight({0, 0, 0});
        CreateObject("Cube")->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 0, 0, 1});
        SceneObject* sprite = CreateObject("Sprite");
        sprite->GetTransform().SetPosition({2, 0, 0});
        sprite->AddComponent<SpriteView>(Sprite::Create(picture, 4.0f));
        SceneObject* sparks = CreateObject("Sparks");
        auto* emitter = sparks->AddComponent<ParticleEmitter>();
        emitter->playOnAwake = false;
        emitter->rate = 0.0f;
        emitter->startSpeed = 1.0f;
        emitter->startLifetime = 0.5f;
        Canvas* canvas = UiBuilder::MakeCanvas();
        UiBuilder::MakeLabel(&canvas->Object(), "Score", UiLayout::At({0, 100}, {400, 100}), "10",
                             60.0f, colors::WHITE);
        UiBuilder::MakeImage(&canvas->Object(), "Bar", UiLayout::At({0, -100}, {400, 50}),
                             {0, 0, 1, 1});
    });
    auto redraws = [this] {
        h.StepFrames(1);
        return renderer_->RenderIfChanged(h.GetEngine());
    };
    EXPECT_TRUE(redraws()) << "the first frame";
    EXPECT_FALSE(redraws()) << "nothing changed";
    EXPECT_FALSE(redraws()) << "still nothing";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a moved cube",
         [this] {
             h.Find("Cube")->GetTransform().SetPosition({0.1f, 0, 0});
         }},
        {"a turned cube",
         [this] {
             h.Find("Cube")->GetTransform().SetEulerAngles({0, 10, 0});
         }},
        {"a mesh colour",
         [this] {
             h.Find("Cube")->GetComponent<MeshView>()->color = {0, 1, 0, 1};
         }},
        {"a light turned",
         [this] {
             h.Find("Light")->GetTransform().SetEulerAngles({0, 40, 0});
         }},
        {"a hidden cube", [this] { h.Find("Cube")->SetActive(false); }},
        {"a sprite colour",
         [this] {
             h.Find("Sprite")->GetComponent<SpriteView>()->color = {1, 1, 1, 0.5f};
         }},
        {"new texture pixels",
         [picture] {
             picture->SetPixel(1, 1, {0, 0, 1, 1});
         }},
        {"a label's text", [this] { h.Find("Canvas/Score")->GetComponent<Label>()->text = "20"; }},
        {"an image's fill",
         [this] { h.Find("Canvas/Bar")->GetComponent<Image>()->fillAmount = 0.5f; }},
        {"the background",
         [] {
             Camera::Main()->backgroundColor = {0.3f, 0.1f, 0.1f, 1};
         }},
        {"the screen's size", [] { Screen::width = W - 2; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(redraws()) << c.what;
        EXPECT_FALSE(redraws()) << "after " << c.what;
    }
    Screen::width = W;
    EXPECT_TRUE(redraws()) << "the size back";

    // Moving particles redraw every frame while they live, and stop when they are gone.
    h.Find("Sparks")->GetComponent<ParticleEmitter>()->Emit(3);
    EXPECT_TRUE(redraws());
    EXPECT_TRUE(redraws());
    h.StepSeconds(1.0f);
    EXPECT_TRUE(redraws()) << "the last frame without them";
    EXPECT_FALSE(redraws());
}

// A flat-faced shape's outline is marked by lines along it; a round one's by its own pixels.
TEST_F(RenderTest, SolidOutlinesHaveInBetweenPixelsWithoutMultisampling) {
    for (const MeshView::Shape shape : {MeshView::Shape::CUBE, MeshView::Shape::SPHERE}) {
        Load(
            [shape] {
                SceneObject* solid = CreateObject("Solid");
                solid->GetTransform().SetLocalScale({3, 3, 3});
                solid->GetTransform().SetEulerAngles({0, 0, 20});
                solid->AddComponent<MeshView>(shape, Color{1, 1, 1, 1})->lit = false;
            },
            colors::BLACK);
        Draw();
        // Along the outline a hard edge would give only black and white pixels.
        int between = 0;
        int edge = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const float r = At(x, y).r;
                if (r > 0.02f && r < 0.98f) ++between;
                if (x > 0 && std::abs(r - At(x - 1, y).r) > 0.02f) ++edge;
            }
        }
        const int shapeNumber = static_cast<int>(shape);
        EXPECT_GT(edge, 0) << "shape " << shapeNumber;
        EXPECT_GT(between, edge / 4) << "the outline is smoothed, shape " << shapeNumber;
    }
}

// Where two faces of one cube meet, each lit its own way, the crease is smoothed like the
// outline; the faces mark their side of it themselves, not the lines drawn along the outline.
TEST_F(RenderTest, TheCreaseBetweenTwoFacesOfACubeIsSmoothed) {
    const Quat turn = Quat(glm::radians(Vec3(25.0f, 40.0f, 35.0f)));
    Load(
        [turn] {
            AddLight({30, -60, 0});
            SceneObject* cube = CreateObject("Cube");
            cube->GetTransform().SetLocalScale({3, 3, 3});
            cube->GetTransform().SetRotation(turn);
            cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{0.9f, 0.6f, 0.3f, 1});
        },
        colors::BLACK);
    Draw();
    // The longest edge on the screen whose two faces both turn to the camera.
    const Vec3 eye{0, 0, -10};
    Vec2 from(0.0f);
    Vec2 to(0.0f);
    float longest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 a{(corner & 1) ? 1.5f : -1.5f, (corner & 2) ? 1.5f : -1.5f,
                     (corner & 4) ? 1.5f : -1.5f};
        for (int axis = 0; axis < 3; ++axis) {
            if (a[axis] > 0.0f) continue;
            Vec3 b = a;
            b[axis] = 1.5f;
            bool bothShow = true;
            for (int across = 0; across < 3; ++across) {
                if (across == axis) continue;
                Vec3 normal(0.0f);
                normal[across] = a[across] > 0.0f ? 1.0f : -1.0f;
                bothShow = bothShow && glm::dot(turn * normal, eye - turn * a) > 0.0f;
            }
            const Vec3 sa = Camera::Main()->WorldToScreenPoint(turn * a);
            const Vec3 sb = Camera::Main()->WorldToScreenPoint(turn * b);
            const float length = glm::length(Vec2(sb) - Vec2(sa));
            if (bothShow && length > longest) {
                longest = length;
                from = Vec2(sa);
                to = Vec2(sb);
            }
        }
    }
    ASSERT_GT(longest, 60.0f);
    const Vec2 along = glm::normalize(to - from);
    const Vec2 across{-along.y, along.x};
    // Not upright nor flat, or it would not stair-step.
    ASSERT_GT(std::min(std::abs(along.x), std::abs(along.y)), 0.1f);
    const Vec2 middle = (from + to) * 0.5f;
    auto at = [this](const Vec2& p) {
        return At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    };
    const Rgb one = at(middle + across * 8.0f);
    const Rgb other = at(middle - across * 8.0f);
    auto near = [](const Rgb& p, const Rgb& q) {
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 0.03f;
    };
    // Far enough apart for a step to show, which the smoothing leaves alone below a contrast.
    ASSERT_GT(std::abs(one.r - other.r) + std::abs(one.g - other.g), 0.5f)
        << "the two faces are lit differently";
    int mixed = 0;
    for (float t = -longest / 6.0f; t <= longest / 6.0f; t += 1.0f) {
        for (float d = -1.5f; d <= 1.5f; d += 1.0f) {
            const Rgb c = at(middle + along * t + across * d);
            if (!near(c, one) && !near(c, other)) ++mixed;
        }
    }
    EXPECT_GT(mixed, 4) << "the crease has in-between pixels";
}

// A flat-coloured face marks only its own pixels; its outline is smoothed from the side of
// what lies behind too, where the pixels the cube does not cover would otherwise keep the
// background's colour, and the step would show half smoothed.
TEST_F(RenderTest, AnOutlineIsSmoothedFromTheBackgroundsSideToo) {
    Load(
        [] {
            SceneObject* cube = CreateObject("Cube");
            cube->GetTransform().SetLocalScale({3, 3, 3});
            cube->GetTransform().SetEulerAngles({0, 0, 20});
            cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 1, 1, 1})->lit = false;
        },
        colors::BLACK);
    Draw();
    // Seen face on, the outline is the near face's square.
    Vec2 square[4];
    const Vec2 corners[4] = {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}, {-1.5f, 1.5f}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 local(corners[i], -1.5f);
        square[i] = Vec2(Camera::Main()->WorldToScreenPoint(
            glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1)) * local));
    }
    // How far a pixel's centre lies outside the square (negative inside).
    auto outside = [&square](const Vec2& p) {
        float farthest = -1e9f;
        for (int i = 0; i < 4; ++i) {
            const Vec2 along = glm::normalize(square[(i + 1) % 4] - square[i]);
            const Vec2 out{along.y, -along.x};
            const Vec2 centre = (square[0] + square[2]) * 0.5f;
            const float sign = glm::dot(out, square[i] - centre) > 0.0f ? 1.0f : -1.0f;
            farthest = std::max(farthest, sign * glm::dot(out, p - square[i]));
        }
        return farthest;
    };
    int near = 0;
    int lit = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float d = outside(Vec2(x + 0.5f, y + 0.5f));
            if (d < 0.6f || d > 1.4f) continue;
            ++near;
            if (At(x, y).r > 0.02f) ++lit;
        }
    }
    ASSERT_GT(near, 100);
    EXPECT_GT(lit, near / 4) << "pixels just outside the outline take some of the cube's colour";
}

// The smoothing rewrites only what lies along the shapes' edges: a sharp line drawn inside a
// face (here the seam of a two-colour picture) keeps its hard pixels, while the face's own
// outline gets in-between ones.
TEST_F(RenderTest, OnlyOutlinesAreSmoothedNotTheInsidesOfFaces) {
    auto picture = std::make_shared<Texture>(16, 16, colors::BLACK);
    for (int y = 0; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) picture->SetPixel(x, y, colors::WHITE);
    }
    picture->SetFilter(Texture::Filter::NEAREST);
    Load(
        [picture] {
            SceneObject* panel = CreateObject("Panel");
            panel->GetTransform().SetLocalScale({3, 3, 1});
            panel->GetTransform().SetEulerAngles({0, 0, 20});
            auto* view = panel->AddComponent<MeshView>(MeshView::Shape::QUAD, colors::WHITE);
            view->texture = picture;
            view->lit = false;
        },
        {0.5f, 0.0f, 0.0f, 1.0f});
    Draw();
    // The seam runs through the centre; the outline is 1.5 units out. Count the pixels that are
    // neither of the colours on the two sides, around each line.
    const Vec3 centre = Camera::Main()->WorldToScreenPoint({0, 0, 0});
    const Vec3 rim = Camera::Main()->WorldToScreenPoint({1.5f, 0, 0});
    const int reach = static_cast<int>(rim.x - centre.x);
    ASSERT_GT(reach, 40);
    auto mixed = [this](const Rgb& c, const Rgb& a, const Rgb& b) {
        auto near = [](const Rgb& p, const Rgb& q) {
            return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 0.03f;
        };
        return !near(c, a) && !near(c, b);
    };
    int seamMixed = 0;
    int rimMixed = 0;
    for (int dy = -reach / 2; dy <= reach / 2; ++dy) {
        const int y = static_cast<int>(centre.y) + dy;
        for (int dx = -reach / 2; dx <= reach / 2; ++dx) {
            if (mixed(At(static_cast<int>(centre.x) + dx, y), {0, 0, 0}, {1, 1, 1})) ++seamMixed;
        }
    }
    // Around the middle of the right rim, which the turn makes a slanted line between the
    // picture's white half and the background.
    const Vec3 side = Camera::Main()->WorldToScreenPoint(
        glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1)) * Vec3(1.5f, 0, 0));
    for (int dy = -reach / 4; dy <= reach / 4; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const Rgb c = At(static_cast<int>(side.x) + dx, static_cast<int>(side.y) + dy);
            if (mixed(c, {0.5f, 0, 0}, {1, 1, 1})) ++rimMixed;
        }
    }
    EXPECT_EQ(seamMixed, 0) << "the seam inside the face is left as drawn";
    EXPECT_GT(rimMixed, 4) << "the outline is smoothed";
}

// The UI goes on top of a smoothed scene everywhere, not only where the smoothing worked.
TEST_F(RenderTest, TheUiOverASmoothedSceneShowsEverywhere) {
    Load(
        [] {
            SceneObject* cube = CreateObject("Cube");
            cube->GetTransform().SetEulerAngles({0, 0, 20});
            cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 1, 1, 1})->lit = false;
            Canvas* canvas = UiBuilder::MakeCanvas();
            UiBuilder::MakeImage(&canvas->Object(), "Veil", UiLayout::Fill(), {0, 0, 1, 0.5f});
        },
        colors::BLACK);
    Draw();
    ExpectColor(At(20, 20), {0, 0, 0.5f}, "a corner, far from the cube");
    ExpectColor(At(W - 20, H - 20), {0, 0, 0.5f}, "the opposite corner");
    EXPECT_GT(renderer_->LastStats().meshes, 0) << "the scene is drawn under the veil";
}

// In a window of another shape the portrait screen stands centred on the backdrop, and the
// smoothing pass puts the scene there, not at the window's corner.
TEST_F(RenderTest, TheSmoothedSceneLandsOnTheCentredScreen) {
    Load(
        [] {
            SceneObject* cube = CreateObject("Cube");
            cube->GetTransform().SetLocalScale({3, 3, 3});
            cube->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 1, 1, 1})->lit = false;
        },
        colors::BLACK);
    // A screen smaller than the drawable, off its corner (as a wider window would give).
    Screen::width = 450;
    Screen::height = 800;
    Screen::offsetX = 45;
    Screen::offsetY = 80;
    renderer_->Render(h.GetEngine());
    ASSERT_TRUE(renderer_->ReadPixels(pixels, width, height));
    const Vec3 centre = Camera::Main()->WorldToScreenPoint({0, 0, 0});
    const Vec3 corner = Camera::Main()->WorldToScreenPoint({1.5f, 1.5f, -1.5f});
    Screen::SetExactly(W, H);
    const int cx = 45 + static_cast<int>(centre.x);
    const int cy = 80 + static_cast<int>(centre.y);
    const int half = static_cast<int>(corner.x - centre.x);
    ASSERT_GT(half, 20);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        ExpectColor(At(cx + dx * (half - 12), cy + dy * (half - 12)), {1, 1, 1}, "inside");
        ExpectColor(At(cx + dx * (half + 12), cy + dy * (half + 12)), {0, 0, 0}, "outside");
    }
    ExpectColor(At(10, 10), {0.055f, 0.06f, 0.085f}, "backdrop", 0.03f);
}

TEST_F(RenderTest, AFullScreenOpaqueImageHidesTheSceneAndItsChanges) {
    Load([] {
        CreateObject("Cube")->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{1, 0, 0, 1});
        Canvas* canvas = UiBuilder::MakeCanvas();
        UiBuilder::MakeImage(&canvas->Object(), "Cover", UiLayout::Fill(), {0, 0, 1, 1});
        UiBuilder::MakeLabel(&canvas->Object(), "Title", UiLayout::At({0, 0}, {400, 100}), "Map",
                             60.0f, colors::WHITE);
    });
    auto redraws = [this] {
        h.StepFrames(1);
        return renderer_->RenderIfChanged(h.GetEngine());
    };
    EXPECT_TRUE(redraws());
    ASSERT_TRUE(renderer_->ReadPixels(pixels, width, height));
    ExpectColor(At(10, 10), {0, 0, 1}, "the cover");
    EXPECT_EQ(renderer_->LastStats().meshes, 0) << "the scene under it is not drawn";
    h.Find("Cube")->GetTransform().SetPosition({1, 0, 0});
    EXPECT_FALSE(redraws()) << "a change under the cover does not show";
    h.Find("Canvas/Title")->GetComponent<Label>()->text = "Levels";
    EXPECT_TRUE(redraws()) << "a change on top of it does";
    // A see-through cover shows the scene again, and its changes.
    h.Find("Canvas/Cover")->GetComponent<Image>()->color = {0, 0, 1, 0.5f};
    EXPECT_TRUE(redraws());
    EXPECT_EQ(renderer_->LastStats().meshes, 1);
    h.Find("Cube")->GetTransform().SetPosition({0, 0, 0});
    EXPECT_TRUE(redraws());
}

// Its own suite: each frame rate needs an engine of its own, and only one runs at a time.
class PartialRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window_ = OpenOffscreen(&skipReason_); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    // A renderer that redraws only what changed, and one that draws each frame whole.
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        std::string error;
        partly = Renderer::Create(&error);
        ASSERT_TRUE(partly) << error;
        whole = Renderer::Create({.msaa = -1, .redrawOnlyChanges = false}, &error);
        ASSERT_TRUE(whole) << error;
    }

    static Window* window_;
    static std::string skipReason_;
    std::unique_ptr<Renderer> partly;
    std::unique_ptr<Renderer> whole;
};

Window* PartialRenderTest::window_ = nullptr;
std::string PartialRenderTest::skipReason_;

TEST_F(PartialRenderTest, AFrameRedrawnOnlyWhereItChangedMatchesTheWholeFrameAtAnyFrameRate) {
    if (!partly->SoftwareDriver()) GTEST_SKIP() << "only a software driver redraws in part";
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    auto picture = std::make_shared<Texture>(8, 8, Color{0.9f, 0.5f, 0.2f, 1});
    auto build = [picture](Scene&) {
        SceneObject* cameraObject = CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
        AddLight({30, -20, 0});
        // Outlines to smooth, still and moving; a sphere's turns with the view.
        for (int i = 0; i < 6; ++i) {
            SceneObject* cube = CreateObject("Cube" + std::to_string(i));
            cube->GetTransform().SetPosition({-2.5f + static_cast<float>(i), -1.5f, 0});
            cube->GetTransform().SetEulerAngles({20, 30.0f * static_cast<float>(i), 0});
            cube->GetTransform().SetLocalScale({0.7f, 0.7f, 0.7f});
            cube->AddComponent<MeshView>(MeshView::Shape::CUBE,
                                         Color{0.3f + 0.1f * static_cast<float>(i), 0.6f, 0.4f, 1});
        }
        CreateObject("Ball")->AddComponent<MeshView>(MeshView::Shape::SPHERE,
                                                     Color{0.8f, 0.2f, 0.2f, 1});
        // A still bead half behind a still cube. The opaque meshes are drawn front to back by
        // kinds, and the ball's depth turns the spheres' and the cubes' order, so the two swap
        // places while neither changes.
        SceneObject* bead = CreateObject("Bead");
        bead->GetTransform().SetPosition({-2.2f, -1.2f, 0.8f});
        bead->GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
        bead->AddComponent<MeshView>(MeshView::Shape::SPHERE, Color{0.9f, 0.8f, 0.1f, 1});
        // A round shape's box is bigger than the shape: a pill that tumbles, drawn and damaged
        // by its own outline.
        SceneObject* pill = CreateObject("Pill");
        pill->GetTransform().SetPosition({2.0f, -0.2f, -1.0f});
        pill->GetTransform().SetLocalScale({0.5f, 0.8f, 0.5f});
        pill->AddComponent<MeshView>(MeshView::Shape::CAPSULE, Color{0.3f, 0.5f, 0.9f, 1});
        // An opaque backdrop across the middle of the view, and before it a pane that blends:
        // the frame's clear colour is needed only above and below it (where the score changes),
        // and under the pane.
        MeshView::AddObject("Backdrop", nullptr, MeshView::Shape::QUAD, {0.3f, 0.25f, 0.2f, 1},
                            {0, 0, 4.0f}, {12.0f, 7.0f, 1.0f})
            ->GetComponent<MeshView>()
            ->lit = false;
        SceneObject* pane =
            MeshView::AddObject("Pane", nullptr, MeshView::Shape::QUAD, colors::WHITE,
                                {-1.5f, 1.0f, 2.5f}, {2.0f, 2.0f, 1.0f});
        pane->GetComponent<MeshView>()->texture =
            std::make_shared<Texture>(8, 8, Color{0.2f, 0.9f, 0.9f, 0.5f});
        // A see-through sprite the ball passes in front of and behind, and a picture.
        SceneObject* veil = CreateObject("Veil");
        veil->GetTransform().SetPosition({0.5f, 1.0f, 0});
        veil->AddComponent<SpriteView>(
            Sprite::Create(std::make_shared<Texture>(8, 8, colors::WHITE), 4.0f),
            Color{0.2f, 0.4f, 1.0f, 0.5f});
        // Another over it, the two swapping which is drawn last while neither changes.
        SceneObject* glass = CreateObject("Glass");
        glass->GetTransform().SetPosition({1.0f, 1.5f, 0});
        glass->AddComponent<SpriteView>(
            Sprite::Create(std::make_shared<Texture>(8, 8, colors::WHITE), 4.0f),
            Color{1.0f, 0.3f, 0.2f, 0.5f});
        SceneObject* photo = CreateObject("Photo");
        photo->GetTransform().SetPosition({-2, 2.5f, 0});
        photo->AddComponent<SpriteView>(Sprite::Create(picture, 4.0f));
        auto* line = CreateObject("Line")->AddComponent<LineView>();
        line->points = {{-3, 3.5f, 0}, {3, 3.5f, 0}};
        line->startWidth = line->endWidth = 0.1f;
        auto* sparks = CreateObject("Sparks")->AddComponent<ParticleEmitter>();
        sparks->rate = 20.0f;
        sparks->startLifetime = 0.4f;
        sparks->startSpeed = 3.0f;
        sparks->startSize = 0.2f;
        Canvas* canvas = UiBuilder::MakeCanvas();
        UiBuilder::MakeLabel(&canvas->Object(), "Score", UiLayout::At({0, 380}, {400, 80}), "0",
                             50.0f, colors::WHITE);
        UiBuilder::MakeImage(&canvas->Object(), "Marker", UiLayout::At({0, -380}, {60, 60}),
                             {1, 1, 0, 1});
    };
    for (const int fps : {30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " frames a second");
        Harness run({.frameSeconds = 1.0f / static_cast<float>(fps)});
        run.GetEngine().RegisterScene("Changes", build);
        ASSERT_TRUE(run.LoadScene("Changes"));
        int partial = 0;
        const int frames = fps * 3 / 5;  // most of a second of play
        for (int frame = 0; frame < frames; ++frame) {
            const float t = static_cast<float>(frame) / static_cast<float>(fps);
            // What a game does in a second: things move at their speed, whatever the rate;
            // some change now and then.
            run.Find("Ball")->GetTransform().SetPosition(
                {2.5f * std::sin(t * 3.0f), 1.0f, 1.5f * std::cos(t * 3.0f)});
            run.Find("Cube2")->GetTransform().SetEulerAngles({20, 90.0f * t, 0});
            run.Find("Pill")->GetTransform().SetEulerAngles({40.0f * t, 0, 150.0f * t});
            run.Find("Cube4")->SetActive(static_cast<int>(t * 5.0f) % 2 == 0);
            run.Find("Glass")->GetComponent<SpriteView>()->sortingOrder =
                static_cast<int>(t * 8.0f) % 2 == 0 ? 1 : -1;
            run.Find("Photo")->GetComponent<SpriteView>()->color = {1, 1, 1 - t * 0.5f, 1};
            run.Find("Canvas/Score")->GetComponent<Label>()->text =
                std::to_string(static_cast<int>(t * 7.0f));
            run.Find("Canvas/Marker")->GetComponent<UiRect>()->anchoredPosition = {
                -200.0f + 400.0f * t, -380.0f};
            if (frame == frames / 2) picture->SetPixel(2, 2, {0, 0, 1, 1});
            run.StepFrames(1);

            partly->Render(run.GetEngine());
            std::vector<std::uint8_t> redrawn;
            ASSERT_TRUE(partly->ReadPixels(redrawn, width, height));
            if (partly->LastStats().redrawnPixels < W * H / 2) ++partial;
            // The whole frame drawn over it is what the next partial frame builds on, as the
            // window keeps it: the same frame, when nothing was missed.
            whole->Render(run.GetEngine());
            ASSERT_TRUE(whole->ReadPixels(pixels, width, height));
            std::size_t differing = 0;
            for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != redrawn[i];
            ASSERT_EQ(differing, 0u) << "frame " << frame;
        }
        EXPECT_GT(partial, frames / 2) << "most frames are redrawn only in part";
        EXPECT_FALSE(run.LogContains("GL error"));
    }
}

// A small part redrawn clears depth and stencil itself, where a larger one has the whole
// window's cleared at once; and the clear colour is left out only under what surely covers it.
TEST_F(PartialRenderTest, ASmallRedrawnPartMatchesTheWholeFrameAtAnyFrameRate) {
    if (!partly->SoftwareDriver()) GTEST_SKIP() << "only a software driver redraws in part";
    auto build = [](Scene&) {
        SceneObject* cameraObject = CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
        AddLight({30, -20, 0});
        MeshView::AddObject("Backdrop", nullptr, MeshView::Shape::QUAD, {0.3f, 0.25f, 0.2f, 1},
                            {-3.0f, 0, 4.0f}, {6.0f, 12.0f, 1.0f});
        MeshView::AddObject("Bead", nullptr, MeshView::Shape::CUBE, {0.9f, 0.8f, 0.1f, 1},
                            {0, -1.5f, 0}, {0.15f, 0.15f, 0.15f});
        // A floor that reaches behind the eye, cut by the near plane below the view; and a
        // room around the eye, cut where the view looks, whose faces all turn away.
        MeshView::AddObject("Floor", nullptr, MeshView::Shape::CUBE, {0.2f, 0.5f, 0.3f, 1},
                            {0, -3.0f, 0}, {20.0f, 1.0f, 40.0f});
        MeshView::AddObject("Room", nullptr, MeshView::Shape::CUBE, {0.8f, 0.2f, 0.6f, 1},
                            {0, 0, -10.0f}, {3.0f, 3.0f, 3.0f});
    };
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> drawn;
    int width = 0;
    int height = 0;
    for (const int fps : {30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " frames a second");
        Harness run({.frameSeconds = 1.0f / static_cast<float>(fps)});
        run.GetEngine().RegisterScene("Bead", build);
        ASSERT_TRUE(run.LoadScene("Bead"));
        int small = 0;
        const int frames = fps / 2;
        for (int frame = 0; frame < frames; ++frame) {
            // Across the backdrop's edge and back, half a unit a second.
            const float t = static_cast<float>(frame) / static_cast<float>(fps);
            run.Find("Bead")->GetTransform().SetPosition({0.5f * std::sin(t * 6.0f), -1.5f, 0});
            run.StepFrames(1);
            partly->Render(run.GetEngine());
            ASSERT_TRUE(partly->ReadPixels(drawn, width, height));
            if (partly->LastStats().redrawnPixels * 32 < width * height) ++small;
            whole->Render(run.GetEngine());
            ASSERT_TRUE(whole->ReadPixels(expected, width, height));
            ASSERT_TRUE(drawn == expected) << "frame " << frame;
        }
        EXPECT_GT(small, frames / 2) << "most frames redraw a small part";
    }
}

TEST_F(PartialRenderTest, AWindowThatDoesNotKeepItsPixelsIsRedrawnWhole) {
    Harness run;
    run.GetEngine().RegisterScene("Moving", [](Scene&) {
        SceneObject* cameraObject = CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<Camera>();
        AddLight({30, -20, 0});
        CreateObject("Cube")->AddComponent<MeshView>(MeshView::Shape::CUBE, Color{0, 1, 0, 1});
    });
    ASSERT_TRUE(run.LoadScene("Moving"));
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> drawn;
    int width = 0;
    int height = 0;
    for (int frame = 0; frame < 12; ++frame) {
        run.Find("Cube")->GetTransform().SetPosition({0.05f * static_cast<float>(frame), 0, 0});
        run.StepFrames(1);
        // As a window whose swap hands back a buffer with other pixels in it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        partly->Render(run.GetEngine());
        ASSERT_TRUE(partly->ReadPixels(drawn, width, height));
        EXPECT_EQ(partly->LastStats().redrawnPixels, width * height) << "frame " << frame;
        whole->Render(run.GetEngine());
        ASSERT_TRUE(whole->ReadPixels(expected, width, height));
        ASSERT_TRUE(drawn == expected) << "frame " << frame;
    }
}
