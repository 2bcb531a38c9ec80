#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace rescue {

// What a file holds; each kind has its own size limit, far above any real file of it.
enum class FileKind { Scene, Template, Script, Animator, AnimationClip, BuildList, Sound, Font, Sprite, Settings, NavBake };

// The largest file of a kind that is read, in bytes.
size_t FileSizeLimit(FileKind kind);
// "a scene file", "a sound", ... for messages.
const char* FileKindName(FileKind kind);

enum class Links { Follow, Refuse };

// The one way the game reads a whole file. It refuses what is not a regular file (a folder, a
// device, a pipe, a socket: opening never waits on a pipe), a file past the limit of its kind
// (also one that grows past it while being read), and, with Links::Refuse, a symbolic link. Every
// error is one message that begins with `shownName`.
Result<std::string> ReadWholeFile(const std::filesystem::path& file, FileKind kind, const std::string& shownName,
                                  Links links = Links::Follow);

}  // namespace rescue
