/*
 * Reads key-pose animation clips from JSON, finds them by name and plays them on a rig.
 * RigClipLibrary owns the clips and hands out plain pointers; RigPlayer keeps such a pointer
 * between updates, so the clip must stay alive meanwhile. The player samples the clip at its own
 * running time and, during a fade, blends the result with the pose held when the clip changed.
 * Sample relies on what FromJson checks: at least one key, a positive length and rising key times.
 */
#include "platform/backends/sdl_gl/RigClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/loading/TemplateCache.h"

namespace rescue::gl {
namespace {

// Indexed by the Bone value, so the order must follow the enum. These are also the names clip
// files use.
constexpr std::array<std::string_view, kBoneCount> kBoneNames = {
    "hips", "torso", "head",
    "upperArmL", "lowerArmL", "handL",
    "upperArmR", "lowerArmR", "handR",
    "upperLegL", "lowerLegL", "footL",
    "upperLegR", "lowerLegR", "footR",
    "weapon"};

Result<Vec3> ReadVec3(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    return Error{where + ": expected an array of 3 numbers"};
  return Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

std::string_view BoneName(Bone bone) { return kBoneNames[static_cast<int>(bone)]; }

// The match is exact, case included, unlike the lookup of clip names.
std::optional<Bone> BoneFromName(std::string_view name) {
  for (int i = 0; i < kBoneCount; ++i)
    if (kBoneNames[i] == name) return static_cast<Bone>(i);
  return std::nullopt;
}

RigPose BlendPoses(const RigPose& a, const RigPose& b, float w) {
  w = std::clamp(w, 0.0f, 1.0f);
  RigPose r;
  for (int i = 0; i < kBoneCount; ++i) r.rotation[i] = Quat::Slerp(a.rotation[i], b.rotation[i], w);
  r.rootOffset = a.rootOffset + (b.rootOffset - a.rootOffset) * w;
  return r;
}

Result<RigClip> RigClip::FromJson(const Json& j, const std::string& source) {
  if (!j.is_object()) return Error{source + ": a clip file holds one JSON object"};
  RigClip c;
  c.name = j.value("name", std::string());
  if (c.name.empty() || !j["name"].is_string()) return Error{source + ": \"name\" must be a non-empty string"};
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return Error{source + ": \"loop\" must be true or false"};
    c.loop = j["loop"].get<bool>();
  }
  // Sample wraps time by the length, so zero cannot be allowed.
  if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() <= 0)
    return Error{source + ": \"length\" must be a number above 0"};
  c.length = j["length"].get<float>();
  if (j.contains("fade")) {
    if (!j["fade"].is_number() || j["fade"].get<float>() < 0) return Error{source + ": \"fade\" must be a number of seconds"};
    c.fade = j["fade"].get<float>();
  }
  if (j.contains("aliases")) {
    if (!j["aliases"].is_array()) return Error{source + ": \"aliases\" must be an array of names"};
    for (auto& a : j["aliases"]) {
      if (!a.is_string()) return Error{source + ": \"aliases\" must be an array of names"};
      c.aliases.push_back(a.get<std::string>());
    }
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    return Error{source + ": \"keys\" must be a non-empty array of key poses"};
  // Starts below zero so that a first key at time 0 passes the increasing test.
  float last = -1;
  for (size_t k = 0; k < j["keys"].size(); ++k) {
    const Json& kj = j["keys"][k];
    std::string where = source + ": keys[" + std::to_string(k) + "]";
    if (!kj.is_object() || !kj.contains("time") || !kj["time"].is_number())
      return Error{where + ": needs a \"time\""};
    Key key;
    key.time = kj["time"].get<float>();
    if (key.time < 0 || key.time > c.length) return Error{where + ": time is outside 0..length"};
    // Equal times are refused too; Sample divides by the gap between neighbouring keys.
    if (key.time <= last) return Error{where + ": times must increase"};
    last = key.time;
    if (kj.contains("root")) {
      auto v = ReadVec3(kj["root"], where + ".root");
      if (!v) return Error{v.error()};
      key.pose.rootOffset = *v;
    }
    if (kj.contains("bones")) {
      if (!kj["bones"].is_object()) return Error{where + ".bones: expected an object of bone rotations"};
      for (auto& [name, value] : kj["bones"].items()) {
        auto bone = BoneFromName(name);
        // A misspelt bone fails the whole clip instead of quietly staying at rest.
        if (!bone) return Error{where + ".bones: unknown bone \"" + name + "\""};
        auto v = ReadVec3(value, where + ".bones." + name);
        if (!v) return Error{v.error()};
        key.pose[*bone] = Quat::Euler(*v);
      }
    }
    c.keys.push_back(std::move(key));
  }
  return c;
}

Result<RigClip> RigClip::Load(const std::filesystem::path& file) {
  auto json = ReadJsonFile(file, FileKind::AnimationClip, file.string());
  if (!json.ok()) return Error{json.error()};
  return FromJson(json.value(), file.string());
}

RigPose RigClip::Sample(float time) const {
  if (keys.size() == 1) return keys[0].pose;
  float t = time;
  if (loop) {
    t = std::fmod(time, length);
    // fmod keeps the sign of the time: with length 0.8, -0.2 stays -0.2 and becomes 0.6 here.
    if (t < 0) t += length;
  } else {
    t = std::clamp(time, 0.0f, length);
  }
  if (t <= keys.front().time) {
    if (!loop) return keys.front().pose;
    // Between the last key (wrapped back by one length) and the first.
    float span = keys.front().time + (length - keys.back().time);
    // With keys at 0.1 and 0.7 and length 0.8, the span is 0.2; t = 0.05 gives (0.05 + 0.8 - 0.7)
    // / 0.2 = 0.75 of the way to the first key.
    float u = span > 1e-6f ? (t + length - keys.back().time) / span : 1.0f;
    return BlendPoses(keys.back().pose, keys.front().pose, u);
  }
  // Takes the first key at or after t. Earlier ones were ruled out, so t lies past keys[i] and the
  // weight is within 0..1.
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    if (t <= keys[i + 1].time) {
      float span = keys[i + 1].time - keys[i].time;
      return BlendPoses(keys[i].pose, keys[i + 1].pose, (t - keys[i].time) / span);
    }
  }
  if (!loop) return keys.back().pose;
  // The same gap seen from before the wrap: in the example above t = 0.75 gives 0.05 / 0.2 = 0.25,
  // so both halves meet at 0.5 where time wraps.
  float span = keys.front().time + (length - keys.back().time);
  float u = span > 1e-6f ? (t - keys.back().time) / span : 0.0f;
  return BlendPoses(keys.back().pose, keys.front().pose, u);
}

std::string RigClipLibrary::NormalName(std::string_view name) {
  std::string out;
  // The casts matter: isalnum and tolower are undefined for negative char values.
  for (char ch : name)
    if (std::isalnum(static_cast<unsigned char>(ch))) out.push_back(char(std::tolower(static_cast<unsigned char>(ch))));
  return out;
}

void RigClipLibrary::Add(RigClip clip) {
  // Each clip has its own allocation, so the pointers in byName_ and those given out by Find
  // survive growth of the vector.
  clips_.push_back(std::make_unique<RigClip>(std::move(clip)));
  const RigClip* c = clips_.back().get();
  // A later clip of the same name takes over the entry. The earlier one stays in clips_, so
  // pointers to it remain valid and size() still counts it.
  byName_[NormalName(c->name)] = c;
  for (auto& a : c->aliases) byName_.emplace(NormalName(a), c);  // a clip's own name wins over aliases
}

const RigClip* RigClipLibrary::Find(std::string_view name) const {
  auto it = byName_.find(NormalName(name));
  return it == byName_.end() ? nullptr : it->second;
}

Status RigClipLibrary::LoadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return Error{folder.string() + ": no animation folder"};
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the same file win a name clash on every run.
  std::sort(files.begin(), files.end());
  int bad = 0;
  for (auto& f : files) {
    auto clip = RigClip::Load(f);
    if (!clip) {
      Log::Error("animation clip skipped: " + clip.error());
      ++bad;
      continue;
    }
    Add(std::move(*clip));
  }
  // The good clips have been added by now, so a caller can go on with them despite the error.
  if (bad) return Error{std::to_string(bad) + " animation clip(s) in " + folder.string() + " could not be loaded"};
  return Status::Ok();
}

void RigPlayer::Update(const RigClip* clip, float dt, float speed, float blendWeight) {
  // Clips are compared by pointer, so passing the same one again carries on rather than restarting
  // it.
  if (!started_ || clip != current_) {
    // Fade from whatever the rig shows now, so a change never pops.
    from_ = pose_;
    // The first clip shows at full weight, as there is no earlier pose to fade from.
    fade_ = started_ ? 0.0f : 1.0f;
    current_ = clip;
    time_ = 0;
    started_ = true;
  } else {
    // A negative speed holds the clip still; it does not play backwards.
    time_ += dt * std::max(speed, 0.0f);
    float fadeTime = clip ? clip->fade : 0.2f;
    // The fade runs on dt alone, not on the speed: with a fade of 0.2 s, a step of 0.05 s adds
    // 0.25.
    fade_ = fadeTime > 1e-6f ? std::min(1.0f, fade_ + std::max(dt, 0.0f) / fadeTime) : 1.0f;
  }
  float w = blendWeight >= 0 ? std::min(blendWeight, 1.0f) : fade_;
  RigPose target = current_ ? current_->Sample(time_) : RigPose{};
  // from_ stays frozen during the fade. If the clip changes midway, the next fade starts from this
  // blended pose.
  pose_ = w >= 1.0f ? target : BlendPoses(from_, target, w);
}

}  // namespace rescue::gl

