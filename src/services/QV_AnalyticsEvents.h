#pragma once
#include <string>

#include "platform/core/Result.h"

namespace rescue {

class World;

// Ready-made analytics events. They go to the world's analytics client; a refused event (bad
// currency, negative price, unprintable text) comes back as an error and is not recorded.
class QV_AnalyticsEvents {
 public:
  static Status SendPurchaseData(World& world, const std::string& currency, int price, const std::string& itemtype,
                                 const std::string& itemID, const std::string& carttype);
  static Status ClickOnVideo(World& world);
  static Status FinishVideo(World& world);
};

}  // namespace rescue
