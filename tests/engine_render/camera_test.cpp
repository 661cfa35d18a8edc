// Camera projections: screen-to-world and back, agreement with the matrices the renderer
// draws with, where the screen's edges land, and which camera is the main one.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

constexpr float EPS = 1e-3f;

// Compares each component on its own, so a failure shows which axis is off; the text in what tells
// apart the calls made from a loop.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// One parameter set for CameraTest. Both fieldOfView and orthographicSize are filled in for every
// row, though a row's projection makes just one of them matter.
struct CameraCase {
    const char* name;
    Camera::Projection projection;
    Vec3 position;
    Vec3 euler;
    float fieldOfView;
    float orthographicSize;
};

// Turned, tilted and moved cameras are included because a mistake in rotation or translation order
// can cancel out for a camera that looks straight along +z.
const CameraCase CAMERA_CASES[] = {
    {"perspective looking +z", Camera::Projection::PERSPECTIVE, {0, 1, -10}, {0, 0, 0}, 60, 5},
    {"perspective tilted and turned",
     Camera::Projection::PERSPECTIVE,
     {3, 8, -6},
     {35, -20, 5},
     45,
     5},
    {"perspective wide", Camera::Projection::PERSPECTIVE, {-2, 0, 4}, {0, 180, 0}, 90, 5},
    {"orthographic looking +z", Camera::Projection::ORTHOGRAPHIC, {0, 0, -10}, {0, 0, 0}, 60, 5},
    {"orthographic tilted", Camera::Projection::ORTHOGRAPHIC, {1, 5, -3}, {30, 10, 0}, 60, 7.5f},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CameraCase; without it a failing parameter would be printed as raw bytes.
void PrintTo(const CameraCase& c, std::ostream* out) { *out << c.name; }

// Screen pixels (origin bottom-left) and depth along the camera's forward axis.
const Vec3 SCREEN_POINTS[] = {
    {270, 480, 10}, {0, 0, 1}, {540, 960, 25}, {100, 800, 0.5f}, {539, 1, 100}, {12.5f, 700, 3},
};

// Runs each TEST_P once per row of CAMERA_CASES, with a fresh harness and scene each time. The
// camera pointer is borrowed from the loaded scene, so it must not be used once that object is
// gone.
class CameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        h.GetEngine().RegisterScene("Cameras", [](Scene&) {
            SceneObject* object = CreateObject("Camera");
            object->SetTag("MainCamera");
            object->AddComponent<Camera>();
        });
        // The scene function captures nothing, so the camera is looked up by name after loading. A
        // failed assertion here ends SetUp, and GoogleTest then skips the test body, which would
        // dereference a null camera.
        ASSERT_TRUE(h.LoadScene("Cameras"));
        camera = h.Find("Camera")->GetComponent<Camera>();
        const CameraCase& c = GetParam();
        camera->projection = c.projection;
        camera->fieldOfView = c.fieldOfView;
        camera->orthographicSize = c.orthographicSize;
        camera->GetTransform().SetPosition(c.position);
        camera->GetTransform().SetEulerAngles(c.euler);
    }

    Harness h;
    Camera* camera = nullptr;
};

TEST_P(CameraTest, ScreenToWorldAndBackRoundTrips) {
    for (const Vec3& screen : SCREEN_POINTS) {
        const Vec3 world = camera->ScreenToWorldPoint(screen);
        // The tolerance grows with depth but never drops below EPS: a point at depth 25 may be off
        // by 0.025, one at depth 0.5 by 0.001.
        ExpectNear(camera->WorldToScreenPoint(world), screen, EPS * glm::max(1.0f, screen.z),
                   "screen point " + std::to_string(screen.x) + "," + std::to_string(screen.y));
        // The depth is the distance along the camera's forward axis.
        const Vec3 offset = world - camera->GetTransform().Position();
        // Projecting onto the forward axis matters: for a perspective camera the straight distance
        // to a corner pixel is longer than its depth.
        EXPECT_NEAR(glm::dot(offset, camera->GetTransform().Forward()), screen.z, EPS * screen.z);
    }
}

TEST_P(CameraTest, WorldToScreenAndBackRoundTrips) {
    const Vec3 worldPoints[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 12}, {2.5f, -3, 7}};
    for (const Vec3& world : worldPoints) {
        const Vec3 screen = camera->WorldToScreenPoint(world);
        if (screen.z <= camera->nearClipPlane) continue;  // behind the camera: no screen point
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f, "world point");
    }
}

TEST_P(CameraTest, MatchesTheMatricesTheRendererDrawsWith) {
    for (const Vec3& screen : SCREEN_POINTS) {
        // Points in front of the near plane lie outside the clip volume, so the depth range
        // checked below would not hold for them.
        if (screen.z < camera->nearClipPlane) continue;
        const Vec3 world = camera->ScreenToWorldPoint(screen);
        const Vec4 clip = camera->ViewProjectionMatrix() * Vec4(world, 1.0f);
        // The division by w turns clip coordinates into the -1..1 range, which is then mapped to
        // pixels: x = 0 gives (0 + 1) * 0.5 * 540 = 270, the centre column.
        const Vec3 ndc = Vec3(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 540.0f, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 960.0f, screen.y, 0.05f);
        EXPECT_GE(ndc.z, -1.0f - 1e-4f);
        EXPECT_LE(ndc.z, 1.0f + 1e-4f);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "perspective looking
// +z" becomes perspective_looking__z. Names must stay unique after the replacement, so two rows
// may not differ by punctuation alone.
INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::ValuesIn(CAMERA_CASES),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Where the screen's centre and edges land, for a camera looking along +z from (0, 0, -10):
// x grows to the right, y grows upward, and the pixel origin is the bottom-left corner.
TEST(CameraScreenEdges, PerspectiveAndOrthographicCoverTheExpectedArea) {
    Harness h;
    h.GetEngine().RegisterScene("Edges", [](Scene&) {
        SceneObject* object = CreateObject("Camera");
        object->GetTransform().SetPosition({0, 0, -10});
        object->AddComponent<Camera>();
    });
    ASSERT_TRUE(h.LoadScene("Edges"));
    Camera* camera = h.Find("Camera")->GetComponent<Camera>();
    ASSERT_EQ(camera->PixelWidth(), 540);
    ASSERT_EQ(camera->PixelHeight(), 960);
    // 540 / 960 is 0.5625, so at a half height of 10 the right edge lies at x = 5.625.
    const float aspect = 540.0f / 960.0f;

    // The angle is the full vertical one: half of 90 degrees is 45, whose tangent is 1, so the
    // half height equals the depth.
    camera->fieldOfView = 90.0f;  // half height at depth 10 is 10
    ExpectNear(camera->ScreenToWorldPoint({270, 480, 10}), {0, 0, 0}, EPS, "centre");
    ExpectNear(camera->ScreenToWorldPoint({270, 960, 10}), {0, 10, 0}, EPS, "top");
    ExpectNear(camera->ScreenToWorldPoint({540, 480, 10}), {10 * aspect, 0, 0}, EPS, "right");
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 10}), {-10 * aspect, -10, 0}, EPS, "origin");

    camera->projection = Camera::Projection::ORTHOGRAPHIC;
    camera->orthographicSize = 4.0f;
    // In orthographic projection the half height is orthographicSize at every depth, so the top is
    // at y = 4; depth 3 only moves the point to z = -10 + 3 = -7.
    ExpectNear(camera->ScreenToWorldPoint({270, 960, 3}), {0, 4, -7}, EPS, "ortho top");
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 10}), {-4 * aspect, -4, 0}, EPS, "ortho origin");

    // A ray through the centre runs along the camera's forward axis.
    camera->projection = Camera::Projection::PERSPECTIVE;
    const Camera::Ray ray = camera->ScreenPointToRay({270, 480});
    ExpectNear(ray.direction, {0, 0, 1}, EPS, "ray direction");
}

TEST(CameraMain, IsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Harness h;
    h.GetEngine().RegisterScene("Several", [](Scene&) {
        // Created ahead of the tagged cameras, so a lookup that ignored the tag would return this
        // one.
        CreateObject("Untagged")->AddComponent<Camera>();
        SceneObject* hidden = CreateObject("HiddenMain");
        hidden->SetTag("MainCamera");
        hidden->AddComponent<Camera>();
        // HiddenMain precedes MainA and carries the tag, so only its inactive state keeps it from
        // being the main camera.
        hidden->SetActive(false);
        for (const char* name : {"MainA", "MainB"}) {
            SceneObject* object = CreateObject(name);
            object->SetTag("MainCamera");
            object->AddComponent<Camera>();
        }
    });
    ASSERT_TRUE(h.LoadScene("Several"));
    Camera* a = h.Find("MainA")->GetComponent<Camera>();
    Camera* b = h.Find("MainB")->GetComponent<Camera>();
    EXPECT_EQ(Camera::Main(), a);

    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);

    // Once active, HiddenMain wins over MainB by its earlier place, so the main camera is looked
    // up afresh and not kept from before. It is hidden again so that removing MainB leaves no
    // candidate.
    h.Find("HiddenMain")->SetActive(true);
    EXPECT_EQ(Camera::Main(), h.Find("HiddenMain")->GetComponent<Camera>());
    h.Find("HiddenMain")->SetActive(false);

    Destroy(h.Find("MainB"));
    // A frame passes before the check, so the test does not require Destroy to take effect at
    // once. MainA is still disabled here, which leaves just the untagged camera active.
    h.StepFrames(1);
    EXPECT_EQ(Camera::Main(), nullptr);

    // Every active camera, by depth.
    a->SetEnabled(true);
    // Untagged was created first, so creation order alone would list it ahead; the lower depth
    // puts MainA before it. HiddenMain is inactive and does not count.
    a->depth = -1;
    const auto all = Camera::AllActive();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], h.Find("Untagged")->GetComponent<Camera>());
}

TEST(CameraMain, ACopyOfAMainCameraIsACameraOfItsOwn) {
    Harness h;
    h.GetEngine().RegisterScene("Copy", [](Scene&) {
        SceneObject* object = CreateObject("Original");
        object->SetTag("MainCamera");
        object->AddComponent<Camera>()->fieldOfView = 33.0f;
    });
    ASSERT_TRUE(h.LoadScene("Copy"));
    SceneObject* copy = Instantiate(*h.Find("Original"));
    Camera* copied = copy->GetComponent<Camera>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->fieldOfView, 33.0f);
    // With the original gone, Main can find only the copy, which proves that the tag was copied
    // and that the new camera is registered in its own right.
    Destroy(h.Find("Original"));
    h.StepFrames(1);
    EXPECT_EQ(Camera::Main(), copied);
}

}  // namespace
