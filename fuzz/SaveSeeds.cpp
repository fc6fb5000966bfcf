// Writes a few good save files into a folder, as the fuzzer's starting corpus.

#include <cstdio>
#include <fstream>
#include <string>

#include "game/state/PlayerData.h"
#include "game/state/SaveFormat.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  auto write = [&](const char* name, const game::PlayerData& data, const std::string& library) {
    auto bytes = game::EncodePlayerData(data, library);
    // The temporary stream closes the file at the end of the statement. It creates the file but
    // not the folder, which must exist.
    std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  game::PlayerData data = game::DefaultPlayerData();
  write("default.bin", data, game::LibraryDisplayName());
  data.mouse.Remove(7);
  data.coin = 31;
  data.loveStar = 120;
  data.levelNum = 3;
  data.leveldotNum = 4;
  data.firstGetSkin = false;
  write("played.bin", data, game::LibraryDisplayName());
  game::PlayerData wide;
  // Adds -3 to 16, so the list holds values on both sides of the 1 to 15 that MendPlayerData
  // leaves.
  for (int i = 0; i < 20; ++i) wide.mouse.Add(i - 3);
  write("wide-list.bin", wide, std::string(300, 'L'));
  // The smallest case: a default-constructed record with an empty library name.
  write("empty-list.bin", game::PlayerData{}, "");
  return 0;
}
