/*
 * Copies the main camera's rotation every frame; without a main camera nothing changes.
 */
#include "pillars/face_camera.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

void FaceCamera::OnFrame() {
    if (engine::Camera* camera = engine::Camera::Main()) {
        GetTransform().SetRotation(camera->GetTransform().Rotation());
    }
}
