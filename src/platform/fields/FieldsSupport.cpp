/*
 * Implements the parts of field loading and probing that depend on no template type. Number lists,
 * colors and list indexes are checked before they are converted, so bad input comes back as an
 * error value. An empty reference becomes JSON null, and a set one the name of its object.
 */
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/fields/Fields.h"

namespace rescue {

Status LoadFloats(const Json& j, float* out, size_t count, LoadContext& ctx, const char* what) {
  // The count must match exactly: [1, 2] for a Vec3 is refused, not padded with a zero.
  if (!j.is_array() || j.size() != count) return ctx.Fail(std::string("expected ") + what);
  for (size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) return ctx.Fail(std::string("expected ") + what);
    if (!FitsFloat(j[i])) return ctx.Fail("number out of range");
    out[i] = j[i].get<float>();
  }
  return {};
}

Status ValueTraits<Color>::Load(const Json& j, Color& out, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
    if (s[0] != '#') return ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
    // Starts opaque white, so a color given without alpha keeps an alpha of 1.
    float c[4] = {1, 1, 1, 1};
    // Every digit is checked before std::stoi sees it, because stoi throws on "zz" and accepts a
    // sign, as in "+f".
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
    // Each pass reads two digits: "#ff8000" gives 255, 128 and 0, so about 1, 0.502 and 0, and
    // stops at i = 3 because 7 < 7 is false.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
      c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
    out = {c[0], c[1], c[2], c[3]};
    return {};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Fail("expected [r, g, b] or [r, g, b, a]");
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return ctx.Fail("expected [r, g, b] or [r, g, b, a]");
    c[i] = j[i].get<float>();
  }
  out = {c[0], c[1], c[2], c[3]};
  return {};
}

Result<size_t> ParseIndex(const std::string& segment) {
  // The shortest index is "[0]"; "[]" has only two characters and is refused here, so the loop
  // sees at least one character.
  if (segment.size() < 3 || segment.front() != '[' || segment.back() != ']')
    return Error{"'" + segment + "' is not a field"};
  size_t v = 0;
  for (size_t i = 1; i + 1 < segment.size(); ++i) {
    if (segment[i] < '0' || segment[i] > '9') return Error{"'" + segment + "' is not an index"};
    // Past a billion it is past the end of any list; stopping there keeps it from wrapping.
    if (v > 1'000'000'000) return Error{"index " + segment + " is past the end"};
    // "[12]" goes from 0 to 1 to 12.
    v = v * 10 + static_cast<size_t>(segment[i] - '0');
  }
  return v;
}

Json ComponentRefName(const Component* c) {
  if (!c) return nullptr;
  return c->object().name();
}

Json ValueTraits<Ref<SceneObject>>::ToJson(const Ref<SceneObject>& r) {
  if (!r) return nullptr;
  return r->name();
}

}  // namespace rescue
