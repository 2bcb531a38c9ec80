/*
 * Starts the outside clients on the first frame of the one component that survives OnCreate: the
 * app platform's dependency check, analytics and install attribution. OnCreate must run first,
 * because OnFirstFrame compares instance with this to decide whether to act. Analytics starts
 * directly except on iOS, where the tracking prompt comes first and its listener callbacks start
 * it. The advert methods pass their events to QV_AnalyticsEvents and log what it refuses.
 */
#include "services/QV_AppConfigInit.h"

#include <atomic>
#include <string>

#include "platform/clients/ClientsService.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "services/QV_AnalyticsEvents.h"

namespace rescue {

Ref<QV_AppConfigInit> QV_AppConfigInit::instance;

namespace {
// Every world of a process (a benchmark makes many) meets the same outcome: one line says it.
bool FirstReportOf(DependencyStatus status) {
  // Holds one bit per status for the whole process, atomically, so worlds on different threads can
  // share it. For status 2 the bit is 1 << 2 = 4: the first call finds it clear and returns true,
  // later calls find it set and return false. The mask keeps the shift below 32, so statuses 32
  // apart would share a bit.
  static std::atomic<unsigned> reported{0};
  unsigned bit = 1u << (static_cast<unsigned>(status) & 31u);
  return (reported.fetch_or(bit) & bit) == 0;
}
}  // namespace

void QV_AppConfigInit::OnCreate() {
  if (instance && instance.get() != this) {
    // The first one already started the clients; this copy came with a later scene.
    world().DestroyNow(object());
    return;
  }
  instance = Ref<QV_AppConfigInit>(this);
  world().KeepAcrossLoads(object());
  // A reference set by the scene wins; the search runs only when it is empty. It may still find
  // nothing, which AttributionInit reports.
  if (!attributionObj) attributionObj = Ref<AttributionSettings>(object().GetInChildren<AttributionSettings>());
}

ClientsService* QV_AppConfigInit::clients() const { return world().Service<ClientsService>(); }

void QV_AppConfigInit::OnFirstFrame() {
  // The instance test keeps a rejected copy from starting the clients, should its first frame
  // still arrive. started_ is set before the clients are looked up, so a world without them logs
  // the error once and is not tried again.
  if (started_ || instance.get() != this) return;
  started_ = true;
  ClientsService* c = clients();
  if (!c) {
    Log::Error("QV_AppConfigInit: the world has no outside clients; nothing started");
    return;
  }

  // The check answers later; analytics and attribution do not wait for it.
  AppPlatformClient& platform = c->appPlatform();
  // The callback captures the platform client and not this component, so a late answer doesn't
  // depend on the component still existing. The client itself must outlive the pending check.
  platform.CheckAndFixDependenciesAsync()->ContinueWith([&platform](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      (void)platform.DefaultInstance();
    } else if (FirstReportOf(status)) {
      Log::Error("Could not resolve all app platform dependencies: " + std::string(EnumName(status)) + " (" +
                 std::to_string(static_cast<int>(status)) + ")");
    }
  });

  // On iOS analytics waits for the player's answer, while the attribution start below goes ahead
  // without it.
  if (world().app().platform() == Platform::IOS)
    c->analytics().RequestTrackingAuthorization(*this);
  else
    InitializeAnalytics();

  AttributionInit();
}

void QV_AppConfigInit::AttributionInit() {
  if (!attributionObj) {
    Log::Error("QV_AppConfigInit on '" + object().name() +
               "': no AttributionSettings on the object or its children; attribution not started");
    return;
  }
  // This method can also be called by name, so it looks up the clients itself and doesn't rely on
  // the check in OnFirstFrame.
  ClientsService* c = clients();
  if (!c) return;
  const AttributionSettings& s = *attributionObj;
  AttributionConfig config(s.appToken, s.environment, true);
  config.SetLogLevel(s.logLevel);
  config.SetEventBuffering(s.eventBuffering);
  config.SetSendInBackground(s.sendInBackground);
  // The client reports its own failures, without the token.
  (void)c->attribution().Start(config);
}

void QV_AppConfigInit::InitializeAnalytics() {
  // The initialized() test makes a repeated call do nothing, which matters because several
  // callbacks lead here and each can also be run by name.
  if (ClientsService* c = clients(); c && !c->analytics().initialized()) c->analytics().Initialize();
}

void QV_AppConfigInit::TrackingListenerNotDetermined() { InitializeAnalytics(); }
void QV_AppConfigInit::TrackingListenerRestricted() { InitializeAnalytics(); }
void QV_AppConfigInit::TrackingListenerDenied() { InitializeAnalytics(); }
void QV_AppConfigInit::TrackingListenerAuthorized() { InitializeAnalytics(); }

void QV_AppConfigInit::ClickOnVideo() {
  if (auto s = QV_AnalyticsEvents::ClickOnVideo(world()); !s) Log::Error(s.error());
}

void QV_AppConfigInit::FinishVideo() {
  if (auto s = QV_AnalyticsEvents::FinishVideo(world()); !s) Log::Error(s.error());
}

void QV_AppConfigInit::Describe(Fields<QV_AppConfigInit>& f) {
  f.Field("attributionObj", &QV_AppConfigInit::attributionObj)
      .Field("started", &QV_AppConfigInit::started_)
      .Operation("AttributionInit", &QV_AppConfigInit::AttributionInit)
      .Operation("TrackingListenerNotDetermined", &QV_AppConfigInit::TrackingListenerNotDetermined)
      .Operation("TrackingListenerRestricted", &QV_AppConfigInit::TrackingListenerRestricted)
      .Operation("TrackingListenerDenied", &QV_AppConfigInit::TrackingListenerDenied)
      .Operation("TrackingListenerAuthorized", &QV_AppConfigInit::TrackingListenerAuthorized)
      .Operation("GetRemoteData", &QV_AppConfigInit::GetRemoteData)
      .Operation("SetRemoteData", &QV_AppConfigInit::SetRemoteData)
      .Operation("ClickOnVideo", &QV_AppConfigInit::ClickOnVideo)
      .Operation("FinishVideo", &QV_AppConfigInit::FinishVideo);
}

}  // namespace rescue
