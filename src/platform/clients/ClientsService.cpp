/*
 * Passes the data folder and the frame tick on to the clients.
 */
#include "platform/clients/ClientsService.h"

namespace rescue {

Status ClientsService::UseDataDirectory(const std::filesystem::path& dir) {
  appPlatform_.UseDataDirectory(dir);
  // Both logs are tried even if the first fails; the analytics error wins.
  Status a = analytics_.log().UseDirectory(dir);
  Status b = attribution_.log().UseDirectory(dir);
  return !a ? a : b;
}

void ClientsService::BeforeFrame(float /*dt*/) {
  appPlatform_.Deliver();
  analytics_.Deliver();
}

}  // namespace rescue
