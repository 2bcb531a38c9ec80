/*
 * Turns the state of a World into a FrameScene: the plain lists of meshes, particles, lines and
 * canvas triangles that one frame draws. Build empties those lists, reads the scene's look and the
 * main camera, and then uses both to choose renderers for the view and the shadow map, so these
 * steps must keep their order. Rigs are posed from their animator's clips, and interface elements
 * become vertices grouped by canvas. AddOverlay appends to a scene that Build has filled. Most
 * member vectors are scratch space reused between calls, while the list of failed sprites lasts as
 * long as the builder.
 */
#include "platform/backends/sdl_gl/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/ShadowCasters.h"
#include "platform/backends/sdl_gl/UiBatch.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"
#if __has_include("platform/navigation/Navigation.h")
// Left undefined when the header is absent; the #if in AddOverlay then reads it as 0 and drops the
// navigation lines.
#define RESCUE_HAVE_NAVIGATION 1
#include "platform/navigation/Navigation.h"
#endif

#include "platform/animation/Animator.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RenderService.h"
#include "platform/rendering/RigAppearance.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"

namespace rescue::gl {
namespace {

// The size().y at which a rig is drawn at scale 1; a renderer 3.7 high gets scale 2.
constexpr float kRigRestHeight = 1.85f;

// Needs at least three elements, all of them numbers, or the whole value is refused. A missing
// fourth becomes alpha 1. ReadSettings also uses it to read a direction vector.
std::optional<Color> ReadColor(const Json& j) {
  if (!j.is_array() || j.size() < 3) return std::nullopt;
  for (auto& v : j)
    if (!v.is_number()) return std::nullopt;
  return Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// A capsule of diameter d and height h along the model's y: a cylinder between two spheres.
void AddCapsule(std::vector<MeshInstance>& out, const Mat4& base, float d, float h, Color c) {
  // The height includes the round ends: d = 0.5 and h = 2 give a 1.5 cylinder with spheres centred
  // at +0.75 and -0.75. When h is no more than d, a single sphere of diameter d is left.
  float body = std::max(h - d, 0.0f);
  if (body > 1e-4f) out.push_back({Shape::Cylinder, base * Mat4::Scaling({d, body, d}), c});
  out.push_back({Shape::Sphere, base * Mat4::Translation({0, body / 2, 0}) * Mat4::Scaling({d, d, d}), c});
  if (body > 1e-4f) out.push_back({Shape::Sphere, base * Mat4::Translation({0, -body / 2, 0}) * Mat4::Scaling({d, d, d}), c});
}

}  // namespace

// Negative times count as 0. At 2.25 a looping clip 0.8 s long is sampled at 0.25 * 0.8 = 0.2 s,
// while a one-shot is sampled at its end. A loop at exactly 1 wraps to its start.
RigPose SampleNormalized(const RigClip& clip, float normalizedTime) {
  float n = std::max(normalizedTime, 0.0f);
  if (clip.loop) n -= std::floor(n);
  else n = std::min(n, 1.0f);
  return clip.Sample(n * clip.length);
}

RigPose FrameBuilder::PoseFor(const RigClipLibrary& clips, const std::string& clip, float normalizedTime,
                              const std::string& previousClip, float previousNormalizedTime, float blendWeight) {
  const RigClip* cur = clip.empty() ? nullptr : clips.Find(clip);
  RigPose now = cur ? SampleNormalized(*cur, normalizedTime) : RigPose{};
  // A weight of 1 or more means the fade is over, so the previous clip is not even looked up.
  // Below that, a previous clip missing from the library makes the fade start from the rest pose.
  if (previousClip.empty() || blendWeight >= 1) return now;
  const RigClip* prev = clips.Find(previousClip);
  RigPose before = prev ? SampleNormalized(*prev, previousNormalizedTime) : RigPose{};
  return BlendPoses(before, now, blendWeight);
}

const AtlasRegion* FrameBuilder::SpriteRegion(World& world, const std::string& sprite) {
  if (const AtlasRegion* r = atlas_.Find(sprite)) return r;
  // A name that failed once is not tried again by this builder, which spares a file read and a log
  // line on each later frame.
  if (std::find(failedSprites_.begin(), failedSprites_.end(), sprite) != failedSprites_.end()) return nullptr;
  std::string error;
  if (atlas_.AddPng(sprite, Image::SpritePath(world.assets(), sprite).string(), error)) return atlas_.Find(sprite);
  // The image itself reports a missing file; only a file that is there but unreadable is news.
  if (std::filesystem::exists(Image::SpritePath(world.assets(), sprite))) Log::Error("sprite " + error + "; drawn as a plain rectangle");
  failedSprites_.push_back(sprite);
  return nullptr;
}

// An absent or malformed entry leaves the value already in out, so each setting can be given on
// its own.
void FrameBuilder::ReadSettings(World& world, FrameScene& out) {
  // Optional look of the scene: "render": { "sky": [r,g,b], "fog": [start, end],
  // "lightDirection": [x,y,z], "shadowDistance": m } in the scene file.
  const Json& s = world.scenes().settings();
  if (!s.contains("render") || !s["render"].is_object()) return;
  const Json& r = s["render"];
  if (r.contains("sky"))
    if (auto c = ReadColor(r["sky"])) out.skyColor = *c;
  if (r.contains("groundAmbient"))
    if (auto c = ReadColor(r["groundAmbient"])) out.groundAmbient = *c;
  if (r.contains("skyAmbient"))
    if (auto c = ReadColor(r["skyAmbient"])) out.skyAmbient = *c;
  if (r.contains("lightColor"))
    if (auto c = ReadColor(r["lightColor"])) out.lightColor = *c;
  if (r.contains("fog") && r["fog"].is_array() && r["fog"].size() == 2 && r["fog"][0].is_number() && r["fog"][1].is_number()) {
    out.fogStart = r["fog"][0].get<float>();
    out.fogEnd = r["fog"][1].get<float>();
  }
  if (r.contains("lightDirection"))
    if (auto c = ReadColor(r["lightDirection"])) {
      // The three numbers are x, y and z here, and alpha is ignored. A vector of almost no length
      // has no direction to normalise, so the current light direction stays.
      Vec3 d{c->r, c->g, c->b};
      if (d.SqrMagnitude() > 1e-6f) out.lightDirection = d.Normalized();
    }
  if (r.contains("shadowDistance") && r["shadowDistance"].is_number())
    out.shadowDistance = std::max(5.0f, r["shadowDistance"].get<float>());
}

void FrameBuilder::AddText(UiLayer& layer, const std::string& text, Color color, bool rich, float x, float y, float w,
                           float h, float size, TextAlignH ah, TextAlignV av) {
  // Without a font the overlay still gets its background strips, just no words.
  if (!font_ || text.empty()) return;
  std::vector<TextRun> runs = rich ? ParseRichText(text, color) : std::vector<TextRun>{TextRun{text, color}};
  glyphs_.clear();
  font_->Layout(runs, x, y, w, h, size, ah, av, true, glyphs_);
  UiBatch(layer.vertices).Glyphs(glyphs_, 1);
}

// Fills drawn_ with the renderers and their passes. The scene must already hold the camera and
// shadow distance, because the shadow volume is worked out from them.
void FrameBuilder::ChooseRenderers(World& world, const FrameScene& scene) {
  drawn_.clear();
  RenderService* service = world.Service<RenderService>();
  if (!service || !Camera::main(world)) {
    // Without the main camera's view nothing is known to be out of sight.
    for (MeshRenderer* r : world.FindAll<MeshRenderer>())
      if (r->enabled()) drawn_.emplace_back(r, kEveryPass);
    return;
  }
  inView_.clear();
  casters_.clear();
  service->CollectVisible(kRigReach, inView_);
  // Casters only where their shadows fall on what the view shows.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  // lo and hi grow into one box around everything in view. They start inverted so that the first
  // renderer replaces both. Rigs get extra room because a pose can reach outside the renderer's
  // own bounds.
  for (const MeshRenderer* r : inView_) {
    const WorldBox& box = r->worldBounds();
    const float grow = r->mesh() == MeshKind::Rig ? RenderService::RigGrowth(*r, kRigReach) : 0;
    const Vec3 h = box.aabbHalfExtents + Vec3(grow, grow, grow);
    lo = {std::min(lo.x, box.center.x - h.x), std::min(lo.y, box.center.y - h.y), std::min(lo.z, box.center.z - h.z)};
    hi = {std::max(hi.x, box.center.x + h.x), std::max(hi.y, box.center.y + h.y), std::max(hi.z, box.center.z + h.z)};
  }
  // With nothing in view the box is still inverted, and there is nothing for a shadow to fall on,
  // so no casters are collected.
  if (!inView_.empty())
    if (auto volume = ShadowCasterVolume(CameraViewProjection(scene), ShadowViewProjection(scene, kShadowMapSize), lo, hi,
                                         kShadowMapSize))
      service->Collect(*volume, kRigReach, casters_);
  // Both lists are in the order the renderers were made; so is the merge, as the picture was drawn.
  size_t v = 0, c = 0;
  // Merges by creation index. Visible 1, 3, 4 and casters 2, 3 give 1 in view, 2 shadow only, 3 in
  // both and 4 in view. A renderer in both lists must come out once, or it would be drawn twice.
  while (v < inView_.size() || c < casters_.size()) {
    MeshRenderer* a = v < inView_.size() ? inView_[v] : nullptr;
    MeshRenderer* b = c < casters_.size() ? casters_[c] : nullptr;
    if (a && b && a == b) drawn_.emplace_back(a, kEveryPass), ++v, ++c;
    else if (a && (!b || a->creationIndex() < b->creationIndex())) drawn_.emplace_back(a, kInView), ++v;
    else drawn_.emplace_back(b, kCastsShadow), ++c;
  }
}

void FrameBuilder::AddMeshes(MeshRenderer& r, uint8_t passes, FrameScene& out) {
  // Marks where this renderer's meshes begin, since a capsule or rig adds several and the flash
  // and passes below must reach them all.
  const size_t firstMesh = out.meshes.size();
  const Transform& t = r.transform();
  Mat4 base = Mat4::Trs(t.position(), t.rotation(), t.lossyScale());
  const Vec3 s = r.size();
  switch (r.mesh()) {
    case MeshKind::Box: out.meshes.push_back({Shape::Box, base * Mat4::Scaling(s), r.color}); break;
    // Round shapes take their diameter from s.x alone, so s.z has no effect on spheres, cylinders,
    // cones or capsules.
    case MeshKind::Sphere: out.meshes.push_back({Shape::Sphere, base * Mat4::Scaling({s.x, s.x, s.x}), r.color}); break;
    case MeshKind::Cylinder: out.meshes.push_back({Shape::Cylinder, base * Mat4::Scaling({s.x, s.y, s.x}), r.color}); break;
    case MeshKind::Cone: out.meshes.push_back({Shape::Cone, base * Mat4::Scaling({s.x, s.y, s.x}), r.color}); break;
    case MeshKind::Plane: out.meshes.push_back({Shape::Plane, base * Mat4::Scaling({s.x, 1, s.z}), r.color}); break;
    case MeshKind::Capsule: AddCapsule(out.meshes, base, s.x, s.y, r.color); break;
    case MeshKind::Rig: {
      RigPose pose;
      // With no animator, or a disabled one, the pose stays at its default, the rest pose.
      if (Animator* a = r.object().GetInParent<Animator>(); a && a->enabled())
        pose = PoseFor(clips_, a->currentClip(), a->normalizedTime(), a->previousClip(), a->previousNormalizedTime(),
                       a->blendWeight());
      RigLook look = RigLook::FromColor(r.color, false, s.y / kRigRestHeight);
      // The renderer's colour sets the whole look first; an appearance component then replaces the
      // skin, legs, shoes and weapon, and the rest keeps the derived colours.
      if (RigAppearance* app = r.object().Get<RigAppearance>()) {
        look.skin = app->skinColor;
        look.legs = app->legsColor;
        look.shoes = app->shoesColor;
        look.hasWeapon = app->weapon;
        look.weapon = app->weaponColor;
      }
      parts_.clear();
      BuildRig(pose, look, base, parts_);
      for (auto& p : parts_) out.meshes.push_back({p.shape, p.model, p.color});
      break;
    }
  }
  if (r.flash > 0) {
    // Moves each colour toward white by k and keeps its alpha: a red of 0.4 at k = 0.5 becomes
    // 0.7. Flash values above 1 count as full white.
    const float k = std::min(1.0f, r.flash);
    for (size_t i = firstMesh; i < out.meshes.size(); ++i) {
      Color& c = out.meshes[i].color;
      c = {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    }
  }
  // The meshes were pushed with the default of both passes, so the chosen ones are written over it
  // here.
  for (size_t i = firstMesh; i < out.meshes.size(); ++i) out.meshes[i].passes = passes;
}

void FrameBuilder::Build(World& world, FrameScene& out) {
  out.Clear();
  ReadSettings(world, out);
  if (Camera* cam = Camera::main(world)) {
    out.cameraPosition = cam->transform().position();
    out.cameraRotation = cam->transform().rotation();
    out.fieldOfView = cam->fieldOfView;
    out.aspect = cam->aspect;  // the same view the visibility hooks were worked out for
    // Keeps the projection's depth range from collapsing: near 0 and far 0 become 0.01 and 1.01.
    out.nearPlane = std::max(cam->nearClip, 0.01f);
    out.farPlane = std::max(cam->farClip, out.nearPlane + 1);
  }
  ChooseRenderers(world, out);
  for (auto [r, passes] : drawn_) AddMeshes(*r, passes, out);
  for (ParticleEffect* e : world.FindAll<ParticleEffect>()) {
    // A particle's colour is already faded along its life by the effect.
    for (const Particle& p : e->particles()) {
      const Color c = p.color;
      out.particles.push_back({p.position, p.size, 0, c, e->additive});
    }
  }
  if (EventSystem* events = world.Service<EventSystem>()) {
    UiLayer screen;
    // Holds indices, not pointers, because worldCanvases may move its layers when it grows. The
    // layer pointer below is taken after the push and used for one element only.
    std::map<Canvas*, size_t> worldLayers;
    for (const UiElement& e : events->Elements()) {
      UiLayer* layer = &screen;
      if (!e.screen) {
        // The size before the push is the index the new layer will have. A canvas seen earlier
        // keeps its entry, and added is false.
        auto [it, added] = worldLayers.emplace(e.canvas, out.worldCanvases.size());
        if (added) {
          const Transform& t = e.canvas->transform();
          UiLayer l;
          l.world = true;
          // Rotation and scale both depend on the camera position, which is why the camera is read
          // before the canvases.
          l.canvasToWorld = Mat4::Trs(t.position(), e.canvas->DrawRotation(out.cameraPosition),
                                      t.lossyScale() * e.canvas->DrawScale(out.cameraPosition));
          out.worldCanvases.push_back(std::move(l));
        }
        layer = &out.worldCanvases[it->second];
      }
      SceneObject& o = *e.object;
      const Rect& a = e.area;
      Button* button = o.Get<Button>();
      // Taken off every side of both image and label: a pressed 200 x 50 button moves each edge in
      // by 2 and is drawn 196 x 46.
      float inset = button && button->pressed() ? std::min(a.width, a.height) * 0.04f : 0.0f;  // pressed: a little smaller
      if (Image* img = o.Get<Image>(); img && img->enabled()) {
        Color c = img->color();
        if (button) {
          Color tint = button->CurrentTint();
          c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
        const AtlasRegion* region = img->sprite().empty() ? &atlas_.white() : SpriteRegion(world, img->sprite());
        // A sprite that could not be loaded falls back to the white region, so the element stays
        // visible as a rectangle in its own colour.
        if (!region) region = &atlas_.white();
        float x = a.x + inset, y = a.y + inset, w = a.width - 2 * inset, h = a.height - 2 * inset;
        // Fits the picture inside the area and centres it. A 64 x 32 region in a 100 x 100 area
        // has aspect 2, so the height becomes 50 and y moves up by 25. The size checks keep the
        // divisions away from zero.
        if (img->preserveAspect() && region->height > 0 && region->width > 0 && h > 0) {
          float aspect = float(region->width) / float(region->height);
          if (w / h > aspect) { float nw = h * aspect; x += (w - nw) / 2; w = nw; }
          else { float nh = w / aspect; y += (h - nh) / 2; h = nh; }
        }
        UiBatch batch(layer->vertices);
        if (img->type() == ImageType::Filled) {
          FillKind kind = img->fillMethod() == FillMethod::Horizontal ? FillKind::Horizontal
                          : img->fillMethod() == FillMethod::Vertical ? FillKind::Vertical : FillKind::Radial;
          // A copy, because the atlas's own region is shared; border 0 makes the partial fill
          // treat it as a plain picture, not a nine-slice.
          AtlasRegion plain = *region;
          plain.border = 0;
          batch.Filled(x, y, w, h, plain, c, kind, img->fillOrigin(), img->fillClockwise(), img->fillAmount());
        } else {
          batch.Sprite(x, y, w, h, *region, c);
        }
      }
      // Comes after the image so that an object's text lands on top of its own background.
      if (TextLabel* label = o.Get<TextLabel>(); label && label->enabled()) {
        // The alignment counts row by row from the top left, three to a row: 5 gives 5 % 3 = 2,
        // right, and 5 / 3 = 1, middle.
        int al = static_cast<int>(label->alignment());
        TextAlignH ah = al % 3 == 0 ? TextAlignH::Left : al % 3 == 1 ? TextAlignH::Center : TextAlignH::Right;
        TextAlignV av = al / 3 == 0 ? TextAlignV::Top : al / 3 == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
        if (font_) {
          glyphs_.clear();
          font_->Layout(label->Runs(), a.x + inset, a.y + inset, a.width - 2 * inset, a.height - 2 * inset, label->fontSize() * e.canvas->textScale(), ah, av,
                        true, glyphs_);
          UiBatch(layer->vertices).Glyphs(glyphs_, 1);
        }
      }
    }
    // Far canvases first so nearer ones blend over them.
    std::stable_sort(out.worldCanvases.begin(), out.worldCanvases.end(), [&](const UiLayer& l, const UiLayer& r) {
      // The fourth column of the matrix is the canvas's position. Sorting has to wait until the
      // elements are done, since worldLayers refers to layers by index; canvases at equal distance
      // keep their order.
      Vec3 pl{l.canvasToWorld.at(0, 3), l.canvasToWorld.at(1, 3), l.canvasToWorld.at(2, 3)};
      Vec3 pr{r.canvasToWorld.at(0, 3), r.canvasToWorld.at(1, 3), r.canvasToWorld.at(2, 3)};
      return (pl - out.cameraPosition).SqrMagnitude() > (pr - out.cameraPosition).SqrMagnitude();
    });
    if (!screen.vertices.empty()) out.screenCanvases.push_back(std::move(screen));
  }
}

// Call it after Build, which clears the lists this adds to and supplies the mesh and particle
// counts shown.
void FrameBuilder::AddOverlay(World& world, const OverlayInfo& info, FrameScene& out) {
  if (!info.notice.empty()) {
    // A strip across the top of the screen, above the game's own pages.
    UiLayer layer;
    UiBatch batch(layer.vertices);
    // y grows upward on the 828 x 1600 logical screen, so this strip covers 1536 to 1600. It goes
    // in before the text to lie behind it.
    batch.Quad(0, 1600 - 64, 828, 1600, atlas_.white().u0, atlas_.white().v0, atlas_.white().u1, atlas_.white().v1,
               {0.55f, 0.05f, 0.05f, 0.85f});
    AddText(layer, info.notice, Color::White(), false, 16, 1600 - 60, 796, 56, 26, TextAlignH::Center,
            TextAlignV::Middle);
    out.screenCanvases.push_back(std::move(layer));
  }
  // The notice above is added even when the overlay is hidden; the lines and figures below are
  // not.
  if (!info.visible) return;
#if RESCUE_HAVE_NAVIGATION
  // The navigation mesh's edges and the agents' paths, over the scene.
  if (const Navigation* nav = world.Service<Navigation>())
    for (const NavDebugLine& l : nav->DebugLines()) out.lines.push_back({l.from, l.to, l.color});
#endif
  UiLayer layer;
  UiBatch batch(layer.vertices);
  batch.Quad(8, float(1600 - 8 - 150), 520, float(1600 - 8), atlas_.white().u0, atlas_.white().v0, atlas_.white().u1,
             atlas_.white().v1, {0, 0, 0, 0.55f});
  char line[256];
  // The count of meshes is of pieces, so one rig adds several, and shadow-only ones are included.
  // Longer text would be cut to fit the buffer.
  std::snprintf(line, sizeof line,
                "<color=yellow>%.1f fps</color>  frame %.2f ms\nbuild %.2f ms  draws %d\nmeshes %zu  particles %zu\nobjects %zu  t %.2f s",
                double(info.fps), double(info.frameMs), double(info.buildMs), info.drawCalls, out.meshes.size(),
                out.particles.size(), world.objectCount(), world.clock().time());
  // Rich text is on for the colour tag in the first line. The box tops out at 1442 + 142 = 1584, 8
  // units below the panel's upper edge.
  AddText(layer, line, Color::White(), true, 18, float(1600 - 8 - 150), 500, 142, 28, TextAlignH::Left, TextAlignV::Top);
  out.screenCanvases.push_back(std::move(layer));
}

}  // namespace rescue::gl
