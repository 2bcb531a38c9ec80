#pragma once
#include <string>

#include "platform/clients/EventLog.h"
#include "platform/clients/SecretString.h"
#include "platform/core/Result.h"
#include "platform/fields/EnumNames.h"

namespace rescue {

enum class AttributionEnvironment { Sandbox, Production };
RESCUE_ENUM_NAMES(AttributionEnvironment, {AttributionEnvironment::Sandbox, "Sandbox"},
                  {AttributionEnvironment::Production, "Production"})

enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
RESCUE_ENUM_NAMES(AttributionLogLevel, {AttributionLogLevel::Verbose, "Verbose"}, {AttributionLogLevel::Debug, "Debug"},
                  {AttributionLogLevel::Info, "Info"}, {AttributionLogLevel::Warn, "Warn"},
                  {AttributionLogLevel::Error, "Error"}, {AttributionLogLevel::Assert, "Assert"},
                  {AttributionLogLevel::Suppress, "Suppress"})

// What the attribution client starts with. The app token is a secret and stays masked everywhere.
class AttributionConfig {
 public:
  AttributionConfig(SecretString appToken, AttributionEnvironment environment, bool allowSuppressLogLevel)
      : appToken_(std::move(appToken)), environment_(environment), allowSuppress_(allowSuppressLogLevel) {}

  // Suppress needs allowSuppressLogLevel; without it the quietest level is Assert.
  void SetLogLevel(AttributionLogLevel level) {
    logLevel_ = level == AttributionLogLevel::Suppress && !allowSuppress_ ? AttributionLogLevel::Assert : level;
  }
  void SetEventBuffering(bool on) { eventBuffering_ = on; }
  void SetSendInBackground(bool on) { sendInBackground_ = on; }

  const SecretString& appToken() const { return appToken_; }
  AttributionEnvironment environment() const { return environment_; }
  AttributionLogLevel logLevel() const { return logLevel_; }
  bool eventBuffering() const { return eventBuffering_; }
  bool sendInBackground() const { return sendInBackground_; }

 private:
  SecretString appToken_;
  AttributionEnvironment environment_;
  bool allowSuppress_;
  AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
  bool eventBuffering_ = false;
  bool sendInBackground_ = false;
};

// Local install attribution: Start checks the configuration and records the start as a JSON line in
// <data dir>/attribution.jsonl, with the token masked. It starts once per run. Without a token it
// does not start and records the start as skipped.
class AttributionClient {
 public:
  // Read when a configuration comes with no token, so the token need not sit in a scene file.
  static constexpr const char* kTokenVariable = "RESCUE_RUN_ATTRIBUTION_TOKEN";

  AttributionClient() : log_("attribution.jsonl") {}
  Status Start(const AttributionConfig& config);
  bool started() const { return started_; }
  bool skipped() const { return skipped_; }
  EventLog& log() { return log_; }

 private:
  EventLog log_;
  bool started_ = false;
  bool skipped_ = false;
};

}  // namespace rescue
