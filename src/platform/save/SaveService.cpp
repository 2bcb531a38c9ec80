/*
 * Owns the world's store, in memory until a folder opens; the swap frees the old store and its
 * values.
 */
#include "platform/save/SaveService.h"

namespace rescue {

SaveService::SaveService() : store_(KeyValueStore::OpenInMemory()) {}

Status SaveService::UseDataDirectory(const std::filesystem::path& dir) {
  auto opened = KeyValueStore::Open(dir);
  if (!opened.ok()) return Error{opened.error()};
  store_ = std::move(opened.value());
  return {};
}

}  // namespace rescue
