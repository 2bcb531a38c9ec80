#pragma once
#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/AttributionSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class ClientsService;

// Starts the app-platform, analytics and install-attribution clients once per run of the game. It
// lives across scene loads; a later one removes its whole object and starts nothing.
class QV_AppConfigInit : public Component, public TrackingAuthorizationListener {
 public:
  static Ref<QV_AppConfigInit> instance;

  Ref<AttributionSettings> attributionObj;

  void OnCreate() override;
  void OnFirstFrame() override;

  void AttributionInit();

  // The tracking prompt's answer: whatever it is, analytics starts.
  void TrackingListenerNotDetermined() override;
  void TrackingListenerRestricted() override;
  void TrackingListenerDenied() override;
  void TrackingListenerAuthorized() override;

  static void Describe(Fields<QV_AppConfigInit>& f);

 private:
  // Remote settings are not used by this game.
  void GetRemoteData() {}
  void SetRemoteData() {}

  void InitializeAnalytics();
  // The ready-made advert events, for scripts and the debug overlay.
  void ClickOnVideo();
  void FinishVideo();
  ClientsService* clients() const;
  bool started_ = false;
};

}  // namespace rescue
