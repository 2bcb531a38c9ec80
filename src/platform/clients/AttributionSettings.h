#pragma once
#include "platform/clients/AttributionClient.h"
#include "platform/clients/SecretString.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// The attribution settings a scene carries for the start-up object. The token probes as a mask; an
// empty token falls back to the RESCUE_RUN_ATTRIBUTION_TOKEN variable when the client starts.
class AttributionSettings : public Component {
 public:
  SecretString appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool eventBuffering = false;
  bool sendInBackground = false;

  static void Describe(Fields<AttributionSettings>& f) {
    f.Field("appToken", &AttributionSettings::appToken)
        .Field("environment", &AttributionSettings::environment)
        .Field("logLevel", &AttributionSettings::logLevel)
        .Field("eventBuffering", &AttributionSettings::eventBuffering)
        .Field("sendInBackground", &AttributionSettings::sendInBackground);
  }
};

}  // namespace rescue
