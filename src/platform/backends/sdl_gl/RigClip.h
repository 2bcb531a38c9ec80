#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Result.h"
#include "platform/core/Vec3.h"
#include "platform/fields/Json.h"

namespace rescue::gl {

// The bones of the procedural humanoid, parents before children.
enum class Bone {
  Hips, Torso, Head,
  UpperArmL, LowerArmL, HandL,
  UpperArmR, LowerArmR, HandR,
  UpperLegL, LowerLegL, FootL,
  UpperLegR, LowerLegR, FootR,
  Weapon,
};
inline constexpr int kBoneCount = 16;
std::string_view BoneName(Bone bone);
std::optional<Bone> BoneFromName(std::string_view name);

// Local rotation of every bone relative to its rest pose, and an offset of the hips.
struct RigPose {
  std::array<Quat, kBoneCount> rotation{};
  Vec3 rootOffset{};

  Quat& operator[](Bone b) { return rotation[static_cast<int>(b)]; }
  const Quat& operator[](Bone b) const { return rotation[static_cast<int>(b)]; }
};

// Per-bone spherical blend and a linear root blend; w = 0 gives a, w = 1 gives b.
RigPose BlendPoses(const RigPose& a, const RigPose& b, float w);

// Key poses over time, read from assets/animations/*.json:
//   { "name": "walk", "loop": true, "length": 0.8, "aliases": ["Walk"], "fade": 0.15,
//     "keys": [ { "time": 0, "root": [0, 0, 0], "bones": { "upperLegL": [-30, 0, 0] } }, ... ] }
// Bone rotations are Euler degrees in the bone's frame; a bone a key leaves out is at rest.
// Looping clips run from the last key back to the first over the rest of the length; one-shot
// clips hold the last key.
struct RigClip {
  struct Key {
    float time = 0;
    RigPose pose;
  };
  std::string name;
  std::vector<std::string> aliases;
  bool loop = true;
  float length = 1;
  float fade = 0.2f;  // cross-fade into this clip, seconds
  std::vector<Key> keys;

  static Result<RigClip> FromJson(const Json& j, const std::string& source);
  static Result<RigClip> Load(const std::filesystem::path& file);
  RigPose Sample(float time) const;
};

// Every clip of a folder, found by name or alias with case, spaces, dashes and underscores ignored
// ("Attack Command", "attack_command" and "attackcommand" are one name).
class RigClipLibrary {
 public:
  // Loads every *.json; a bad file is reported (naming the file) and skipped, the rest still load.
  Status LoadFolder(const std::filesystem::path& folder);
  void Add(RigClip clip);
  const RigClip* Find(std::string_view name) const;
  size_t size() const { return clips_.size(); }
  static std::string NormalName(std::string_view name);

 private:
  std::vector<std::unique_ptr<RigClip>> clips_;
  std::map<std::string, const RigClip*, std::less<>> byName_;
};

// Plays clips on one rig: follows the state it is given, cross-fading from the pose it had when
// the state changed, with time running at the given speed.
class RigPlayer {
 public:
  // `clip` null means the rest pose. `blendWeight` in 0..1 overrides the clip's own fade when the
  // caller's animator tracks one; negative uses the fade time of the new clip.
  void Update(const RigClip* clip, float dt, float speed, float blendWeight = -1);
  const RigPose& pose() const { return pose_; }
  const RigClip* current() const { return current_; }
  float time() const { return time_; }
  float fadeWeight() const { return fade_; }

 private:
  const RigClip* current_ = nullptr;
  bool started_ = false;
  float time_ = 0;
  float fade_ = 1;
  RigPose from_;
  RigPose pose_;
};

}  // namespace rescue::gl
