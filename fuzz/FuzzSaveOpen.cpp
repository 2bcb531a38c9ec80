// The save store's open path: whatever bytes sit in save.db, opening either works or reports,
// and a store that opens can be read and written.
#include "FuzzSupport.h"
#include "platform/save/KeyValueStore.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::filesystem::path dir = fuzz::Scratch() / "save";
  std::filesystem::remove_all(dir);
  fuzz::WriteBytes(dir / "save.db", data, size);
  auto store = KeyValueStore::Open(dir);
  if (store.ok()) {
    KeyValueStore& s = *store.value();
    for (const char* key : {"Data.txt?tag=COIN", "name", "flag", "k"}) {
      (void)s.Has(key);
      (void)s.TypeOf(key);
      (void)s.LoadInt(key);
      (void)s.LoadString(key);
      (void)s.LoadBool(key);
    }
    (void)s.Save("Data.txt?tag=COIN", 3);
    (void)s.Save("name", "x");
  }
  return 0;
}
