#pragma once
#include <string>
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/FrameScene.h"
#include "platform/backends/sdl_gl/Rig.h"
#include "platform/backends/sdl_gl/RigClip.h"

namespace rescue {
class MeshRenderer;
class World;
}

namespace rescue::gl {

// What the F3 overlay shows.
struct OverlayInfo {
  bool visible = false;
  float frameMs = 0;
  float fps = 0;
  float buildMs = 0;
  int drawCalls = 0;
  // A line the player must see whatever the overlay shows (saving is off); empty for none.
  std::string notice;
};

// Reads the world's models (main camera, mesh renderers and rigs with their animators, particle
// effects, canvases) into a FrameScene. No GL here, so it runs and is measured on its own.
class FrameBuilder {
 public:
  FrameBuilder(Atlas& atlas, const Font* font, const RigClipLibrary& clips)
      : atlas_(atlas), font_(font), clips_(clips) {}

  void Build(World& world, FrameScene& out);
  void AddOverlay(World& world, const OverlayInfo& info, FrameScene& out);

  // The pose a rig shows for an animator's state: the current clip at its normalized time
  // cross-faded from the previous one by the blend weight. Unknown clips show the rest pose.
  static RigPose PoseFor(const RigClipLibrary& clips, const std::string& clip, float normalizedTime,
                         const std::string& previousClip, float previousNormalizedTime, float blendWeight);

 private:
  void ReadSettings(World& world, FrameScene& out);
  // The renderers this frame draws, each with the passes it is drawn in.
  void ChooseRenderers(World& world, const FrameScene& scene);
  void AddMeshes(MeshRenderer& r, uint8_t passes, FrameScene& out);
  void AddText(UiLayer& layer, const std::string& text, Color color, bool rich, float x, float y, float w, float h,
               float size, TextAlignH ah, TextAlignV av);

  // A sprite by name: built in, or read once from assets/ui into the atlas; null when neither.
  const AtlasRegion* SpriteRegion(World& world, const std::string& sprite);

  Atlas& atlas_;
  const Font* font_;
  const RigClipLibrary& clips_;
  std::vector<RigPart> parts_;
  std::vector<MeshRenderer*> inView_, casters_;
  std::vector<std::pair<MeshRenderer*, uint8_t>> drawn_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<std::string> failedSprites_;
};

// Samples a clip by normalized time: loops wrap, one-shots hold their end.
RigPose SampleNormalized(const RigClip& clip, float normalizedTime);

}  // namespace rescue::gl
