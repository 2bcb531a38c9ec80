#include "platform/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rescue {

namespace {

constexpr size_t kMiB = size_t(1) << 20;

std::string Megabytes(double bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, bytes >= 10 * kMiB ? "%.0f MB" : "%.1f MB", bytes / double(kMiB));
  return buf;
}

// Why a file of this type is no file to read; empty for a regular file.
std::string NotAFile(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISLNK(mode)) return "it is a symbolic link, and links are not followed here";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

std::string TooLarge(FileKind kind, double size) {
  return "it is too large (" + (size > 0 ? Megabytes(size) : std::string("more")) + "; " + FileKindName(kind) +
         " may hold at most " + Megabytes(double(FileSizeLimit(kind))) + ")";
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

size_t FileSizeLimit(FileKind kind) {
  switch (kind) {
    case FileKind::Scene: return 16 * kMiB;
    case FileKind::Template: return 16 * kMiB;
    case FileKind::Script: return 64 * kMiB;  // recordings of long runs
    case FileKind::Animator: return 4 * kMiB;
    case FileKind::AnimationClip: return 4 * kMiB;
    case FileKind::BuildList: return 1 * kMiB;
    case FileKind::Sound: return 64 * kMiB;
    case FileKind::Font: return 32 * kMiB;
    case FileKind::Sprite: return 16 * kMiB;
    case FileKind::Settings: return 1 * kMiB;
    case FileKind::NavBake: return 16 * kMiB;
  }
  return 1 * kMiB;
}

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Scene: return "a scene file";
    case FileKind::Template: return "a template file";
    case FileKind::Script: return "a script";
    case FileKind::Animator: return "an animator file";
    case FileKind::AnimationClip: return "an animation clip";
    case FileKind::BuildList: return "the scene list";
    case FileKind::Sound: return "a sound";
    case FileKind::Font: return "a font";
    case FileKind::Sprite: return "a sprite";
    case FileKind::Settings: return "the settings file";
    case FileKind::NavBake: return "a navigation bake";
  }
  return "a file";
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file, FileKind kind, const std::string& shownName,
                                  Links links) {
  auto fail = [&](const std::string& why) { return Error{shownName + ": cannot read the file: " + why}; };
  auto failErrno = [&](int err) {
    if (err == ENOENT) return fail("there is no such file");
    return fail(std::strerror(err));
  };
  // Look before opening: opening a device or a pipe can wait or do something of its own.
  struct stat st {};
  if ((links == Links::Refuse ? ::lstat(file.c_str(), &st) : ::stat(file.c_str(), &st)) != 0) return failErrno(errno);
  if (std::string why = NotAFile(st.st_mode); !why.empty()) return fail(why);
  const size_t limit = FileSizeLimit(kind);
  if (static_cast<unsigned long long>(st.st_size) > limit) return fail(TooLarge(kind, double(st.st_size)));

  // What was looked at may have been swapped since: the open itself refuses a link and never
  // waits on a pipe, and the open file is looked at again.
  Fd in;
  in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0));
  if (in.fd < 0) {
    int err = errno;
    if (err == ELOOP && links == Links::Refuse) return fail(NotAFile(S_IFLNK));
    return failErrno(err);
  }
  if (::fstat(in.fd, &st) != 0) return failErrno(errno);
  if (std::string why = NotAFile(st.st_mode); !why.empty()) return fail(why);
  if (static_cast<unsigned long long>(st.st_size) > limit) return fail(TooLarge(kind, double(st.st_size)));

  std::string text;
  text.resize(static_cast<size_t>(st.st_size));
  size_t used = 0;
  while (true) {
    // Room for one byte past the limit tells a file that grew too large from one that fits.
    if (used == text.size()) {
      if (text.size() > limit) return fail(TooLarge(kind, double(text.size())));
      text.resize(std::min(limit + 1, std::max<size_t>(text.size() * 2, 4096)));
    }
    ssize_t n = ::read(in.fd, text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failErrno(errno);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (used > limit) return fail(TooLarge(kind, double(used)));
  text.resize(used);
  return text;
}

}  // namespace rescue
