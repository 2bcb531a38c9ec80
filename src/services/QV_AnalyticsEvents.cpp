/*
 * Forwards a purchase or an advert event to the world's analytics client and hands the client's
 * status back unchanged. The client is looked up afresh for each event, and nothing is logged
 * here: reporting an error is left to the caller.
 */
#include "services/QV_AnalyticsEvents.h"

#include "platform/clients/ClientsService.h"
#include "platform/scene/World.h"

namespace rescue {
namespace {

// Null means that the world has no ClientsService, which the senders turn into an error instead of
// dropping the event silently.
AnalyticsClient* Analytics(World& world) {
  ClientsService* c = world.Service<ClientsService>();
  return c ? &c->analytics() : nullptr;
}

}  // namespace

Status QV_AnalyticsEvents::SendPurchaseData(World& world, const std::string& currency, int price,
                                            const std::string& itemtype, const std::string& itemID,
                                            const std::string& carttype) {
  AnalyticsClient* a = Analytics(world);
  if (!a) return Error{"analytics: no client in this world"};
  return a->BusinessEvent(currency, price, itemtype, itemID, carttype);
}

Status QV_AnalyticsEvents::ClickOnVideo(World& world) {
  AnalyticsClient* a = Analytics(world);
  if (!a) return Error{"analytics: no client in this world"};
  return a->DesignEvent("AdsData:ClickOnVideo");
}

Status QV_AnalyticsEvents::FinishVideo(World& world) {
  AnalyticsClient* a = Analytics(world);
  if (!a) return Error{"analytics: no client in this world"};
  return a->DesignEvent("AdsData:VideoSeen");
}

}  // namespace rescue
