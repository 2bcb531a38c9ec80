#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/save/KeyValueStore.h"
#include "support/TempDir.h"

using namespace rescue;

namespace {

// The child writes int, string and bool values for keys start, start+1, ... and reports each index
// on the pipe only after its Save returned; it runs until killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int start, int out) {
  auto store = KeyValueStore::Open(dir);
  if (!store.ok()) _exit(3);
  // Tell the parent the store is open, so kills land while writing, not while opening.
  int ready = -1;
  if (write(out, &ready, sizeof ready) != sizeof ready) _exit(4);
  for (int i = start;; ++i) {
    std::string k = std::to_string(i);
    if (!store.value()->Save("i" + k, i * 7).ok()) _exit(5);
    if (!store.value()->Save("s" + k, "value " + k).ok()) _exit(5);
    if (!store.value()->Save("b" + k, i % 2 == 0).ok()) _exit(5);
    if (!store.value()->Save("last", i).ok()) _exit(5);  // one key rewritten over and over
    if (write(out, &i, sizeof i) != sizeof i) _exit(4);
  }
}

}  // namespace

namespace {

// Every acknowledged value in [from, to] reads back as written.
::testing::AssertionResult HoldsAcknowledged(KeyValueStore& store, int from, int to) {
  for (int i = from; i <= to; ++i) {
    std::string k = std::to_string(i);
    if (store.LoadInt("i" + k) != i * 7 || store.LoadString("s" + k) != "value " + k || !store.Has("b" + k) ||
        store.LoadBool("b" + k) != (i % 2 == 0))
      return ::testing::AssertionFailure() << "key " << i << " lost";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(KeyValueStoreDurability, EveryAcknowledgedWriteSurvivesKills) {
  TempDir dir;
  std::mt19937 rng(12345);
  int next = 0;  // first index not yet acknowledged
  constexpr int kKills = 1000;
  int startupKills = 0;
  // How long a child takes from fork to an open store, measured on the writing rounds: start-up kills
  // land within it, so they hit the opening however fast or busy the machine is.
  double openMicros = 1500;
  for (int round = 0; round < kKills; ++round) {
    // Even rounds kill during start-up (opening, checking, making the file); odd ones while writing.
    const bool duringStartup = round % 2 == 0;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const auto forked = std::chrono::steady_clock::now();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(dir.path(), next, fds[1]);
    }
    close(fds[1]);
    int acked = next - 1;
    bool opened = false;
    if (duringStartup) {
      const int window = std::max(1, static_cast<int>(openMicros));
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, window)(rng)));
    } else {
      int ready = 0;
      ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready)) << "child could not open the store";
      opened = true;
      const double took =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - forked).count();
      openMicros = 0.8 * openMicros + 0.2 * took;
      // Every fourth round waits for one acknowledged write, so the store keeps growing however
      // slow the disk is; then the kill lands at a random moment of the writing.
      if (round % 4 == 1) {
        ASSERT_EQ(read(fds[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with status " << WEXITSTATUS(status);
    for (int v; read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) {
      if (v < 0) opened = true;
      else acked = v;
    }
    close(fds[0]);
    if (duringStartup && !opened) ++startupKills;

    auto store = KeyValueStore::Open(dir.path());
    ASSERT_TRUE(store.ok()) << "round " << round << ": " << store.error();
    ASSERT_EQ(store.value()->savingOff(), "") << "round " << round;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      ASSERT_FALSE(e.path().filename().string().starts_with("save.db.corrupt")) << "store was damaged in round " << round;
    // This round's values each time, and every value from all rounds now and then.
    ASSERT_TRUE(HoldsAcknowledged(*store.value(), round % 100 == 99 ? 0 : next, acked)) << "round " << round;
    if (acked >= 0) {
      ASSERT_GE(store.value()->LoadInt("last"), acked);
    }
    next = acked + 1;
  }
  auto store = KeyValueStore::Open(dir.path());
  ASSERT_TRUE(store.ok());
  EXPECT_TRUE(HoldsAcknowledged(*store.value(), 0, next - 1));
  // Both kinds of kill happened often enough to mean something.
  EXPECT_GE(startupKills, kKills / 10);
  EXPECT_GE(next, kKills / 8);
}
