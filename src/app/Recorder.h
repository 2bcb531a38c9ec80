#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"

namespace rescue {

class World;

// Writes a run's input (pointer, keys, back, and what autoplay does in a player's place) with the
// frame each came in as a script: `--script FILE` on the same scene, seed and dt plays the same
// run again and prints the same World.checksum at its end.
class Recorder {
 public:
  // `about` goes into the file as it is (the scene, seed and dt to replay with).
  Recorder(World& world, std::filesystem::path file, Json about);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // An action taken between frames: {"call": ...} or {"load_scene": ...}.
  void Note(Json action);
  // Ends the script with the frame reached and a probe of the checksum, and writes the file.
  // Saved along the way too, so a run that crashes leaves the input up to its last second.
  Status Finish();

 private:
  void Add(Json action);
  Status Write(bool final) const;

  World& world_;
  std::filesystem::path file_;
  Json about_;
  std::vector<Json> steps_;  // {"frame": n, "input": [ ... ]}
  double lastWrite_ = 0;
};

}  // namespace rescue
