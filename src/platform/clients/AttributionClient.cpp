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
  // The messages say what is wrong with the token, never what it is.
  if (token.empty()) {
    std::string message = std::string("attribution: no app token (set it in the scene's attribution settings or in ") +
                          kTokenVariable + ")";
    Log::Error(message);
    return Error{message};
  }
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
