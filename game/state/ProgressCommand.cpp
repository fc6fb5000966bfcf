/*
 * Reports the progress a data folder would give the game, as JSON on standard output. The
 * arguments settle the folder, the folder gives the save path, and InspectSave supplies the values
 * with a status. A bad argument ends with code 2 and a message on standard error, while a save
 * that fails to load still ends with 0, so scripts must look at `source` or `status`.
 */
#include "game/state/ProgressCommand.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/io/Files.h"
#include "game/state/SaveFile.h"

namespace game {
namespace {

constexpr std::string_view kUsage =
    "usage: snip-salon progress [--data-dir DIR]\n"
    "Prints, as JSON, the progress the game would load from DIR/playerInfo.bin\n"
    "(default DIR: $XDG_DATA_HOME/snip-salon, else ~/.local/share/snip-salon).\n";

}  // namespace

int RunProgressCommand(int argc, char** argv) {
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "progress") continue;  // the command's own name
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // A trailing --data-dir with no value after it falls through to the unexpected-argument
    // branch.
    if (arg == "--data-dir" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg.starts_with("--data-dir=")) {
      // The prefix is 11 characters long; an empty value leaves dataDir empty, which selects the
      // default folder.
      dataDir = std::string(arg.substr(11));
    } else {
      std::cerr << "progress: unexpected argument '" << arg << "'\n" << kUsage;
      return 2;
    }
  }
  // Not files::DataDir(): that would create the folder.
  if (dataDir.empty()) dataDir = engine::files::DefaultDataDir(kDataFolderName).string();
  while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();

  std::string path = SaveFilePath(dataDir);
  SaveInspection inspection = InspectSave(path);
  const PlayerData& data = inspection.data;

  nlohmann::ordered_json out;
  out["path"] = path;
  out["source"] = inspection.status == FileStatus::Ok ? "file" : "defaults";
  if (inspection.status != FileStatus::Ok) {
    out["status"] = std::string(ToString(inspection.status));
    out["reason"] = inspection.reason;
  }
  out["coin"] = data.coin;
  out["mouse"] = nlohmann::json::array();
  for (std::int32_t n : data.mouse) out["mouse"].push_back(n);
  out["loveStar"] = data.loveStar;
  out["levelNum"] = data.levelNum;
  out["leveldotNum"] = data.leveldotNum;
  out["firstGetSkin"] = data.firstGetSkin;
  // Capacity may exceed the count: a new player's 15 entries sit in storage grown 4, 8, 16.
  out["mouseStorage"] = {
      {"capacity", data.mouse.Capacity()}, {"_size", data.mouse.Count()}, {"_version", data.mouse.Version()}};
  if (inspection.status == FileStatus::Ok) out["mends"] = inspection.mends;
  std::cout << out.dump(2) << '\n';
  return 0;
}

}  // namespace game
