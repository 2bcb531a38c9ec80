#pragma once
#include <string>

#include "platform/fields/Fields.h"

namespace rescue {

// A value that must never be shown: probes, logs and records see it masked. Reading it in clear
// takes an explicit Reveal(), which only the code that hands it to its one consumer calls.
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string value) : value_(std::move(value)) {}
  bool empty() const { return value_.empty(); }
  const std::string& Reveal() const { return value_; }
  // "" when unset, otherwise a fixed mask that tells nothing of the value, not even its length.
  std::string Masked() const { return value_.empty() ? std::string() : std::string("********"); }

 private:
  std::string value_;
};

template <>
struct ValueTraits<SecretString> {
  static Status Load(const Json& j, SecretString& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string");
    out = SecretString(j.get<std::string>());
    return {};
  }
  static Json ToJson(const SecretString& s) { return s.Masked(); }
  static Result<Json> Probe(SecretString& v, std::span<const std::string> rest) {
    if (!rest.empty()) return Error{"a secret has no fields"};
    return ToJson(v);
  }
};

}  // namespace rescue
