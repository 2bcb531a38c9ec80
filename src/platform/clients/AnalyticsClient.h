#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clients/EventLog.h"
#include "platform/core/Result.h"
#include "platform/scene/Ref.h"
#include "platform/fields/EnumNames.h"

namespace rescue {

enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };
RESCUE_ENUM_NAMES(TrackingAuthorization, {TrackingAuthorization::NotDetermined, "NotDetermined"},
                  {TrackingAuthorization::Restricted, "Restricted"}, {TrackingAuthorization::Denied, "Denied"},
                  {TrackingAuthorization::Authorized, "Authorized"})

// The answer to a tracking prompt: exactly one of these is called.
class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void TrackingListenerNotDetermined() = 0;
  virtual void TrackingListenerRestricted() = 0;
  virtual void TrackingListenerDenied() = 0;
  virtual void TrackingListenerAuthorized() = 0;
};

// Local analytics: every event becomes a JSON line in <data dir>/analytics.jsonl. Events recorded
// before Initialize wait and are written, in order, when it runs.
class AnalyticsClient {
 public:
  AnalyticsClient() : log_("analytics.jsonl") {}

  void Initialize();
  bool initialized() const { return initialized_; }

  // There is no operating-system prompt here: the answer is the configured one (NotDetermined unless
  // set), delivered on the main thread at the next frame. A listener that is a component and is
  // destroyed before then hears nothing.
  void RequestTrackingAuthorization(TrackingAuthorizationListener& listener);
  void SetTrackingAnswer(TrackingAuthorization answer) { answer_ = answer; }

  // currency: three capital letters ("USD"); amount in minor units, not negative.
  Status BusinessEvent(std::string_view currency, int amount, std::string_view itemType, std::string_view itemId,
                       std::string_view cartType);
  // eventId: one to five non-empty parts joined by ':' ("AdsData:ClickOnVideo").
  Status DesignEvent(std::string_view eventId);

  // Main thread, once a frame.
  void Deliver();
  EventLog& log() { return log_; }

 private:
  Status Record(Json event);
  EventLog log_;
  bool initialized_ = false;
  std::vector<Json> early_;
  TrackingAuthorization answer_ = TrackingAuthorization::NotDetermined;
  struct PendingPrompt {
    TrackingAuthorizationListener* listener;
    std::shared_ptr<RefAnchor> anchor;  // set when the listener can be destroyed
  };
  std::optional<PendingPrompt> prompt_;
};

}  // namespace rescue
