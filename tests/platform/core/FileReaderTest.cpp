/*
 * Puts each kind of thing that can stand at a path in front of ReadWholeFile and checks that plain
 * files come back whole while the rest is refused with a reason. A table supplies a function that
 * creates the obstacle, the file kind, the link policy and the expected words. The kind sets the
 * size limit, and the separate display name passed in is the one that messages must begin with. A
 * last test reads a file of exactly the limit, next to the case that is one byte over it.
 */
#include "platform/core/FileReader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/TempDir.h"

using namespace rescue;

namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// are there before a reader opens the file.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

}  // namespace

// Whatever stands at a path that is not a plain file of a sane size is refused at once with one
// message naming the file; a plain file reads whole, byte for byte.
TEST(FileReader, RefusesWhatIsNotAPlainFileOfItsKindAndSaysWhy) {
  TempDir dir;
  const std::filesystem::path plain = dir.path() / "scene.json";
  // The zero byte in the middle would cut the text short if any step treated it as a C string.
  const std::string bytes = std::string("{ \"objects\": [] }\n") + '\0' + "tail";
  Write(plain, bytes);
  auto read = ReadWholeFile(plain, FileKind::Scene, "scenes/x.json");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), bytes);
  ASSERT_TRUE(ReadWholeFile(plain, FileKind::Scene, "x", Links::Refuse).ok());

  // The path is made only when the loop reaches the case, so a failure while creating it is
  // reported under that case's name.
  struct Case {
    const char* name;
    std::function<std::filesystem::path()> make;
    FileKind kind;
    Links links;
    const char* why;
  };
  const Case cases[] = {
      {"missing", [&] { return dir.path() / "none.json"; }, FileKind::Scene, Links::Follow, "there is no such file"},
      {"folder", [&] { return dir.path(); }, FileKind::Sound, Links::Follow, "it is a folder, not a file"},
      {"device", [] { return std::filesystem::path("/dev/zero"); }, FileKind::Script, Links::Follow, "it is a device, not a file"},
      {"link to a device", [&] {
         // The link is followed here, so the kind of its target decides, not the link or the .json
         // ending.
         std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.json");
         return dir.path() / "zero.json";
       }, FileKind::Scene, Links::Follow, "it is a device, not a file"},
      {"pipe", [&] {
         // Opening a pipe for reading waits for a writer; the reader must not.
         auto p = dir.path() / "pipe.json";
         EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
         return p;
       }, FileKind::Template, Links::Follow, "it is a pipe, not a file"},
      {"socket", [&] {
         auto p = dir.path() / "sock";
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
         // Binding is what creates the socket's entry in the folder. The entry stays after the
         // descriptor is closed, so there is still something to refuse.
         EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         close(fd);
         return p;
       }, FileKind::Font, Links::Follow, "it is a socket, not a file"},
      {"link where links are refused", [&] {
         // The target is the plain file that was read successfully above, so only the link policy
         // can be the reason for this refusal.
         std::filesystem::create_symlink(plain, dir.path() / "settings.json");
         return dir.path() / "settings.json";
       }, FileKind::Settings, Links::Refuse, "it is a symbolic link"},
      {"past the limit of its kind", [&] {
         // Sparse: the size is what counts, nothing is written.
         auto p = dir.path() / "huge.json";
         Write(p, "{}");
         // 300u << 20 is 314,572,800 bytes, which the message shows as 300 MB.
         std::filesystem::resize_file(p, 300u << 20);
         return p;
       }, FileKind::Settings, Links::Follow, "it is too large (300 MB; the settings file may hold at most 1.0 MB)"},
      {"one byte past the limit", [&] {
         auto p = dir.path() / "animator.json";
         Write(p, "");
         std::filesystem::resize_file(p, FileSizeLimit(FileKind::Animator) + 1);
         return p;
       }, FileKind::Animator, Links::Follow, "it is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadWholeFile(c.make(), c.kind, "shown/name.json", c.links);
    ASSERT_FALSE(r.ok());
    // rfind with position 0 matches only at the very start, so this checks the prefix; the reason
    // may follow anywhere after it.
    EXPECT_EQ(r.error().rfind("shown/name.json: cannot read the file: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find(c.why), std::string::npos) << r.error();
  }
}

// A file exactly at its kind's limit still reads.
TEST(FileReader, AFileAtTheLimitOfItsKindReads) {
  TempDir dir;
  auto p = dir.path() / "build.json";
  Write(p, "");
  std::filesystem::resize_file(p, FileSizeLimit(FileKind::BuildList));
  auto r = ReadWholeFile(p, FileKind::BuildList, "scenes/build.json");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().size(), FileSizeLimit(FileKind::BuildList));
}
