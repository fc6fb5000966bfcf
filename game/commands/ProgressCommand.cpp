/*
 * Inspects the save file and prints one JSON object built from the result. A save that is not Ok
 * adds `status` and `reason`, an Ok one adds `mends`, and both return 0.
 */
#include "game/commands/ProgressCommand.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/Files.h"
#include "game/state/SaveFile.h"

namespace game {

int RunProgressCommand(const ProgressOptions& options) {
  // A copy, since trailing slashes are trimmed below: "saves//" becomes "saves", while a lone "/"
  // stays.
  std::string dataDir = options.dataDir;
  // Not files::DataDir(): that would create the folder.
  if (dataDir.empty()) dataDir = engine::files::DefaultDataDir(kDataFolderName).string();
  while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();

  std::string path = SaveFilePath(dataDir);
  SaveInspection inspection = InspectSave(path);
  const PlayerData& data = inspection.data;

  // The ordered type prints keys in the order they are added here; plain json would sort them.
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
  // Describes the list itself rather than its entries, which are under `mouse`.
  out["mouseStorage"] = {
      {"capacity", data.mouse.Capacity()}, {"_size", data.mouse.Count()}, {"_version", data.mouse.Version()}};
  if (inspection.status == FileStatus::Ok) out["mends"] = inspection.mends;
  // A folder name need not be UTF-8; its bytes that are not show as U+FFFD.
  std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return 0;
}

}  // namespace game
