/*
 * Turns a bake into one flat block of bytes and back, and reads and writes that block as a file.
 * Encoding lays out header, ground boxes, obstacle boxes and tile, then appends a checksum of
 * everything so far. Decoding goes through its tests in order, from magic to total size to
 * checksum, before it copies boxes out, and tests the tile's inner layout last. Structs are copied
 * as raw memory, so their layout in memory is the file format: a changed field needs a new
 * kNavBakeVersion.
 */
#include "platform/navigation/NavBakeFile.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <bit>
#include <cstring>
#include <fstream>

#include "platform/core/FileReader.h"
#include "platform/core/SameBits.h"

namespace rescue {

namespace {

static_assert(std::endian::native == std::endian::little, "bakes are written and read in little-endian order");
// Padding bytes would have no defined value, and equal boxes could then differ in memcmp and in
// the checksum. Ten floats are two Vec3 and a Quat, 40 bytes.
static_assert(sizeof(NavBox) == 10 * sizeof(float), "a NavBox is written and compared byte for byte");
static_assert(sizeof(NavBakeSettings) == 6 * sizeof(float), "the settings are written and compared byte for byte");

constexpr char kMagic[8] = {'R', 'R', 'N', 'A', 'V', 'B', 'K', '\n'};

// Fixed start of the file, 48 bytes: 8 of magic, four 4-byte numbers and 24 of settings. The
// counts give the length of all that follows.
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t groundCount;
  uint32_t obstacleCount;
  uint32_t tileSize;
  NavBakeSettings settings;
};
static_assert(sizeof(Header) == 8 + 4 * 4 + sizeof(NavBakeSettings));

// Catches a damaged file, not a forged one: a 64-bit mix over 8-byte words, the tail padded with zeros.
uint64_t Checksum(std::string_view bytes) {
  // The length goes into the seed because the tail is padded: one byte 'a' and 'a' followed by a
  // zero byte give the same tail word but differ in size.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  auto mix = [&](uint64_t w) {
    h ^= w;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    mix(w);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  mix(tail);
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 32);
}

bool SameBoxes(const std::vector<NavBox>& a, const std::vector<NavBox>& b) {
  // The empty case is split off because data() of an empty vector may be null, which memcmp must
  // not be given.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(NavBox)) == 0);
}

void Append(std::string& out, const void* data, size_t size) {
  if (size) out.append(static_cast<const char*>(data), size);
}

// The tile's parts, in the sizes its header gives, fill it exactly: Detour trusts those counts.
bool TileLayoutFits(const std::vector<unsigned char>& tile) {
  if (tile.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, tile.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.polyCount,      h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // Negative counts would turn into huge sizes in the cast below, and the upper bound of
  // 16,777,216 keeps the products far from overflowing a 64-bit size.
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  // Detour aligns the parts of a tile to 4 bytes, so each size is rounded up: 10 bytes take 12,
  // and 12 stay 12.
  auto part = [](size_t each, int count) { return (each * size_t(count) + 3) & ~size_t(3); };
  size_t size = part(sizeof(dtMeshHeader), 1) + part(sizeof(float) * 3, h.vertCount) +
                part(sizeof(dtPoly), h.polyCount) + part(sizeof(dtLink), h.maxLinkCount) +
                part(sizeof(dtPolyDetail), h.detailMeshCount) + part(sizeof(float) * 3, h.detailVertCount) +
                part(4, h.detailTriCount) + part(sizeof(dtBVNode), h.bvNodeCount) +
                part(sizeof(dtOffMeshConnection), h.offMeshConCount);
  return size == tile.size();
}

}  // namespace

bool NavBake::SameInputs(const NavGeometry& g, const NavBakeSettings& s) const {
  // The settings' own == compares float values, under which -0 equals 0, so the bits are compared
  // instead. The order of the boxes counts too.
  return SameBits(settings, s) && SameBoxes(geometry.ground, g.ground) &&
         SameBoxes(geometry.obstacles, g.obstacles);
}

std::filesystem::path NavBakeFileFor(const std::filesystem::path& sceneFile) {
  std::filesystem::path file = sceneFile;
  return file.replace_extension(".navbake");
}

std::string EncodeNavBake(const NavBake& bake) {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kNavBakeVersion;
  h.groundCount = static_cast<uint32_t>(bake.geometry.ground.size());
  h.obstacleCount = static_cast<uint32_t>(bake.geometry.obstacles.size());
  h.tileSize = static_cast<uint32_t>(bake.tile.size());
  h.settings = bake.settings;
  std::string out;
  out.reserve(sizeof h + (h.groundCount + h.obstacleCount) * sizeof(NavBox) + h.tileSize + 8);
  Append(out, &h, sizeof h);
  Append(out, bake.geometry.ground.data(), bake.geometry.ground.size() * sizeof(NavBox));
  Append(out, bake.geometry.obstacles.data(), bake.geometry.obstacles.size() * sizeof(NavBox));
  Append(out, bake.tile.data(), bake.tile.size());
  // Taken before the sum itself is appended; the decoder leaves out the same last 8 bytes.
  uint64_t sum = Checksum(out);
  Append(out, &sum, sizeof sum);
  return out;
}

Result<NavBake> DecodeNavBake(std::string_view bytes) {
  if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return Error{"it is not a navigation bake"};
  if (bytes.size() < sizeof(Header)) return Error{"it is cut short"};
  Header h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (h.version != kNavBakeVersion)
    return Error{"it is of version " + std::to_string(h.version) + ", not " + std::to_string(kNavBakeVersion)};
  // Widened to 64 bits before adding, so large counts from a damaged header cannot wrap round to a
  // size that fits. With 2 ground boxes, 1 obstacle and a tile of 1000 bytes, the file must be 48
  // + 120 + 1000 + 8 = 1176 bytes.
  const uint64_t boxes = (uint64_t(h.groundCount) + h.obstacleCount) * sizeof(NavBox);
  const uint64_t size = sizeof(Header) + boxes + h.tileSize + sizeof(uint64_t);
  if (bytes.size() < size) return Error{"it is cut short"};
  if (bytes.size() > size) return Error{"it runs on past its end"};
  uint64_t sum;
  std::memcpy(&sum, bytes.data() + size - sizeof sum, sizeof sum);
  if (sum != Checksum(bytes.substr(0, size - sizeof sum))) return Error{"its checksum does not match: it is damaged"};
  NavBake bake;
  bake.settings = h.settings;
  const char* at = bytes.data() + sizeof(Header);
  // Copies n boxes and moves `at` past them, so the calls must follow the file's order: ground,
  // then obstacles, which leaves `at` on the tile. The exact size test above keeps these reads
  // within the bytes.
  auto take = [&](std::vector<NavBox>& boxes, uint32_t n) {
    boxes.resize(n);
    if (n) std::memcpy(boxes.data(), at, n * sizeof(NavBox));
    at += n * sizeof(NavBox);
  };
  take(bake.geometry.ground, h.groundCount);
  take(bake.geometry.obstacles, h.obstacleCount);
  bake.tile.assign(at, at + h.tileSize);
  if (!TileLayoutFits(bake.tile)) return Error{"its Detour tile does not hold together"};
  return bake;
}

Result<NavBake> ReadNavBakeFile(const std::filesystem::path& file) {
  auto bytes = ReadWholeFile(file, FileKind::NavBake, file.string());
  if (!bytes.ok()) return Error{bytes.error()};
  auto bake = DecodeNavBake(bytes.value());
  // DecodeNavBake knows no file name, so it is put in front here.
  if (!bake.ok()) return Error{file.string() + ": " + bake.error()};
  return bake;
}

Status WriteNavBakeFile(const std::filesystem::path& file, const NavBake& bake) {
  const std::string bytes = EncodeNavBake(bake);
  // The temporary name only adds a suffix, so it lies in the same folder and the rename does not
  // cross file systems. The block below closes the stream before that rename.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Error{"cannot write " + temp.string()};
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) return Error{"cannot rename " + temp.string() + " to " + file.string() + ": " + ec.message()};
  return {};
}

}  // namespace rescue
