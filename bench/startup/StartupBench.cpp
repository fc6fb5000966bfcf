// Whole processes, start to exit: `snip-salon --headless --frames 1` (with and
// without --screenshot) against bare_sdl, which makes a 1080 x 1920 surface
// and exits. The goal for the plain headless start: at most 2 x bare_sdl.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"

// Each benchmark hands a command line to Repeat, which has Run spawn that program and wait for it,
// once before the loop and then once per iteration. main runs the benchmarks through a reporter
// and then asks it for the two ratios against the bare SDL program. Both game benchmarks share one
// data directory, which main removes after the last run.
extern char** environ;

namespace {

// The directory is made on the first call and its path kept, so later calls return the same one.
// The process id in the name keeps two benches running at once apart.
std::string DataDir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("snip-startup-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// Runs a program to its end; false when it fails.
bool Run(std::vector<std::string> args) {
  // These pointers lead into the strings of args, which is taken by value so that they are
  // writable and live until the spawn is done. The list must end with a null.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] has to be a path to the program. It returns an
  // error number, 0 meaning success.
  const int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit code exists only after a normal exit, so a child killed by a signal counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Repeat(benchmark::State& state, const std::vector<std::string>& args) {
  if (!Run(args)) return state.SkipWithError(("fails: " + args[0]).c_str());
  for (auto _ : state)
    if (!Run(args)) return state.SkipWithError(("fails: " + args[0]).c_str());
}

void BM_BareSdl(benchmark::State& s) { Repeat(s, {BARE_SDL}); }
void BM_HeadlessOneFrame(benchmark::State& s) {
  Repeat(s, {SNIP_SALON, "--headless", "--frames", "1", "--seed", "1", "--data-dir", DataDir()});
}
void BM_HeadlessScreenshot(benchmark::State& s) {
  Repeat(s, {SNIP_SALON, "--headless", "--frames", "1", "--seed", "1", "--data-dir", DataDir(), "--screenshot",
             DataDir() + "/shot.png"});
}
// Real time is needed because the work happens in child processes, whose CPU time this process's
// own CPU clock leaves out.
BENCHMARK(BM_BareSdl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_HeadlessOneFrame", "BM_BareSdl", " (the goal: at most 2x)");
  reporter.PrintRatio("BM_HeadlessScreenshot", "BM_BareSdl", " (the splash decoded, drawn and written)");
  std::filesystem::remove_all(DataDir());
  benchmark::Shutdown();
  return 0;
}
