#pragma once
#include "platform/core/Mat4.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/rendering/Camera.h"

namespace rescue::gl {

using rescue::Mat4;

// The one place where the left-handed world (x right, y up, z forward) meets OpenGL's right-handed
// eye space (x right, y up, looking down -z): the camera's inverse pose, then z mirrored.
// The mirror reverses triangle winding, so outward faces generated counter-clockwise in world
// numbers come out clockwise on screen: kFrontFaceClockwise.
Mat4 GlViewFromWorld(Vec3 cameraPosition, Quat cameraRotation);
inline constexpr bool kFrontFaceClockwise = true;

// The six planes of what a view-projection draws (OpenGL's clip box), each pushed `margin` metres
// outward so that whatever touches the box's edge is kept.
Frustum ClipVolume(const Mat4& viewProjection, float margin);

}  // namespace rescue::gl
