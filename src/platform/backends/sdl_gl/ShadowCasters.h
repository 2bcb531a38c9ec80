#pragma once
#include <optional>

#include "platform/core/Mat4.h"
#include "platform/core/Vec3.h"
#include "platform/rendering/Camera.h"

namespace rescue::gl {

// Where a caster must be for its shadow to show: over the part of the shadow map that the view's
// lit surfaces read. That part is what the camera sees of the receivers' box inside the shadow
// map's box, seen from the light, grown by the texels the soft shadow's taps reach; a caster farther
// from the light than all of it cannot darken it. Empty when the view reads no shadow at all.
// `viewProjection` and `lightViewProjection` are the matrices the frame is drawn with (the light's
// orthographic), `shadowMapSize` the map's texels across.
std::optional<Frustum> ShadowCasterVolume(const Mat4& viewProjection, const Mat4& lightViewProjection, Vec3 receiversMin,
                                          Vec3 receiversMax, int shadowMapSize);

}  // namespace rescue::gl
