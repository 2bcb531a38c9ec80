/*
 * Collects what a running world receives and writes it out as steps. The two observers set in the
 * constructor and Note all lead to Add, which gathers actions by frame; Write puts them on disk,
 * now and then from Add and a last time from Finish. The world must outlive the recorder, whose
 * destructor still uses it.
 */
#include "app/Recorder.h"

#include <fstream>

#include "platform/core/Log.h"
#include "platform/scene/Checksum.h"
#include "platform/scene/World.h"

namespace rescue {
namespace {

Json Point(Vec2 p) { return Json::array({p.x, p.y}); }

}  // namespace

Recorder::Recorder(World& world, std::filesystem::path file, Json about)
    : world_(world), file_(std::move(file)), about_(std::move(about)) {
  // Within one report a pointer move is noted before the presses and releases, and a replay hands
  // them over in that same order.
  world_.input().SetObserver([this](const Input::Applied& applied) {
    for (auto& [key, down] : applied.keys) Add({{down ? "key_down" : "key_up", KeyName(key)}});
    for (auto& [button, down] : applied.buttons) Add({{down ? "button_down" : "button_up", PadButtonName(button)}});
    if (applied.move) Add({{"pointer_move", Point(*applied.move)}});
    for (const PointerEvent& e : applied.pointers) {
      Json at = Point(e.position);
      // The id follows the position, as in [414, 800, 0], which is the form the script reader
      // takes.
      at.push_back(e.pointerId);
      Add({{e.down ? "pointer_down" : "pointer_up", at}});
    }
  });
  world_.app().SetBackObserver([this] { Add({{"back", true}}); });
}

// The observers hold `this` and would call a dead object if left in place. Nothing is written
// here: without Finish the file lacks its closing frame and probe.
Recorder::~Recorder() {
  world_.input().SetObserver(nullptr);
  world_.app().SetBackObserver(nullptr);
}

void Recorder::Note(Json action) { Add(std::move(action)); }

void Recorder::Add(Json action) {
  // Inside a frame the input belongs to that frame, which began after frameCount - 1 frames.
  uint64_t frame = world_.clock().frameCount() - (world_.inTick() ? 1 : 0);
  // While the 121st frame runs the count is 121 and the input goes to step 120; an action noted
  // just before that frame sees 120 as well. Both therefore share one step, in the order they
  // came.
  if (steps_.empty() || steps_.back()["frame"] != frame) steps_.push_back({{"frame", frame}, {"input", Json::array()}});
  steps_.back()["input"].push_back(std::move(action));
  // Kept on disk as it grows, at most once a second of play.
  if (world_.clock().unscaledTime() - lastWrite_ >= 1.0) {
    if (auto s = Write(false); !s) Log::Error("record: " + s.error());
    // Moves on after a failed write too, so a full disk gives at most one error a second of play.
    lastWrite_ = world_.clock().unscaledTime();
  }
}

Status Recorder::Write(bool final) const {
  Json steps = Json::array();
  for (const Json& s : steps_) steps.push_back(s);
  if (final) {
    // Makes the replay run all the frames of the recording before the probe; otherwise the
    // checksum would be taken right after the last input. These two steps go into the copy, not
    // into `steps_`.
    steps.push_back({{"frame", world_.clock().frameCount()}});
    steps.push_back({{"probe", "World.checksum"}});
  }
  Json doc = {{"recorded", about_}, {"steps", steps}};
  // Through a temporary file, so the file is always a whole script.
  std::filesystem::path tmp = file_;
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return Error{"cannot write " + tmp.string()};
    out << doc.dump(1) << '\n';
    // Closing flushes what is still buffered, so only the check after it sees a write that failed
    // late.
    out.close();
    if (!out) return Error{"cannot write " + tmp.string()};
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  if (ec) return Error{"cannot write " + file_.string() + ": " + ec.message()};
  return {};
}

Status Recorder::Finish() {
  if (auto s = Write(true); !s) return s;
  Log::Info("recorded " + std::to_string(world_.clock().frameCount()) + " frames of input to " + file_.string() +
             " (checksum " + ChecksumHex(world_.Checksum()) + ")");
  return {};
}

}  // namespace rescue
