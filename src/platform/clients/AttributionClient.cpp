#include "platform/clients/AttributionClient.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/Log.h"

namespace rescue {
namespace {

// Tokens are short runs of letters and digits; anything else is a configuration mistake.
bool WellFormed(const std::string& token) {
  if (token.size() < 6 || token.size() > 64) return false;
  for (unsigned char c : token)
    if (!std::isalnum(c)) return false;
  return true;
}

}  // namespace

Status AttributionClient::Start(const AttributionConfig& config) {
  if (started_) {
    Log::Warning("attribution: already started; the second start is ignored");
    return Error{"attribution: already started"};
  }
  SecretString token = config.appToken();
  if (token.empty()) {
    const char* fromEnv = std::getenv(kTokenVariable);
    if (fromEnv && *fromEnv) token = SecretString(fromEnv);
  }
  // No token is attribution left unconfigured, not a fault: the start is recorded as skipped and
  // said at most once, quietly, at the configured log level.
  if (token.empty()) {
    skipped_ = true;
    (void)log_.Append({{"event", "skipped"}, {"reason", "no app token"}});
    if (config.logLevel() <= AttributionLogLevel::Info)
      Log::Debug(std::string("attribution: not started, no app token (set ") + kTokenVariable + " to turn it on)");
    return Error{"attribution: not started, no app token"};
  }
  // The messages say what is wrong with the token, never what it is.
  if (!WellFormed(token.Reveal())) {
    std::string message = "attribution: the app token is malformed (expected 6 to 64 letters and digits)";
    Log::Error(message);
    return Error{message};
  }
  started_ = true;
  auto recorded = log_.Append({{"event", "start"},
                               {"appToken", token.Masked()},
                               {"environment", std::string(EnumName(config.environment()))},
                               {"logLevel", std::string(EnumName(config.logLevel()))},
                               {"eventBuffering", config.eventBuffering()},
                               {"sendInBackground", config.sendInBackground()}});
  if (config.logLevel() <= AttributionLogLevel::Info)
    Log::Debug("attribution: started in " + std::string(EnumName(config.environment())));
  return recorded;
}

}  // namespace rescue
