// A process killed at any moment of a save leaves the previous or the new
// progress on disk. SNIP_SAVE_KILL_ROUNDS sets the number of kills (default
// 150; use thousands for a soak run).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>

#include "engine/io/Log.h"
#include "game/levels/LevelManager.h"
#include "game/state/Data.h"
#include "game/state/SaveFile.h"
#include "game/ui/ScreenshotManager.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

// Progress number i, spread over all six values so that a file mixing two
// saves cannot pass for either.
PlayerData Progress(std::int32_t i) {
  PlayerData d = DefaultPlayerData();
  d.coin = i;
  d.loveStar = 3 * i;
  d.levelNum = i / 5;
  d.leveldotNum = i % 5;
  d.firstGetSkin = i % 2 == 0;
  d.mouse.Remove(i % 15 + 1);
  return d;
}

// Saves progress from+1, from+2, ... forever, reporting each finished save
// on `report`.
[[noreturn]] void SaveForever(const std::string& path, std::int32_t from, int report) {
  for (std::int32_t i = from + 1;; ++i) {
    ApplyPlayerData(Progress(i));
    if (WriteSave(path) != FileStatus::Ok) ::_exit(3);
    if (::write(report, &i, sizeof i) != sizeof i) ::_exit(4);
  }
}

int Rounds() {
  const char* env = std::getenv("SNIP_SAVE_KILL_ROUNDS");
  return env && *env ? std::max(1, std::atoi(env)) : 150;
}

TEST(SaveCrash, KilledSavesLeaveThePreviousOrTheNewProgress) {
  engine::log::SetStderr(false);
  testing::ScratchDir dir;
  const std::string path = SaveFilePath(dir.path());
  ApplyPlayerData(Progress(0));
  ASSERT_EQ(LoadOrCreateSave(path), FileStatus::Ok);

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  std::int32_t onDisk = 0;
  int sawPrevious = 0, sawNew = 0, reportedTotal = 0;
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(path, onDisk, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

    std::int32_t lastDone = onDisk, n;
    while (::read(pipeFds[0], &n, sizeof n) == sizeof n) {
      lastDone = n;
      ++reportedTotal;
    }
    ::close(pipeFds[0]);

    SaveInspection loaded = InspectSave(path);
    ASSERT_EQ(loaded.status, FileStatus::Ok) << "round " << round << ": " << loaded.reason;
    const std::int32_t found = loaded.data.coin;
    ASSERT_TRUE(found == lastDone || found == lastDone + 1)
        << "round " << round << ": file holds progress " << found << ", last finished save was " << lastDone;
    ASSERT_EQ(loaded.data, Progress(found)) << "round " << round << ": a mixed record";
    (found == lastDone ? sawPrevious : sawNew)++;
    onDisk = found;
  }
  RecordProperty("kills", rounds);
  RecordProperty("saves", reportedTotal);
  auto leftovers = [&] {
    int n = 0;
    for (const auto& name : dir.Names()) n += name != "playerInfo.bin";
    return n;
  };
  const int left = leftovers();
  std::printf(
      "%d kills, %d finished saves; after a kill the file held the last finished save %d times, "
      "the one in progress %d times; %d temporary files left behind\n",
      rounds, reportedTotal, sawPrevious, sawNew, left);
  // The next start clears what the killed writers left, and loads the last progress.
  ASSERT_EQ(LoadOrCreateSave(path), FileStatus::Ok);
  EXPECT_EQ(leftovers(), 0);
  EXPECT_EQ(LivePlayerData(), Progress(onDisk));
  ResetProgress();
  engine::log::SetStderr(true);
}

}  // namespace
}  // namespace game
