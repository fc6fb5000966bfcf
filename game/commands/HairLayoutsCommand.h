#pragma once
// `snip-salon hair-layouts`: runs the hair-layout generator headless on the
// hair pictures and turns its dots into the stored layouts the game loads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/play/HairLayouts.h"
#include "game/testscreens/HairLayoutScene.h"

namespace game {

/// Seed of the generator's jitter when none is given.
inline constexpr std::uint64_t kDefaultHairSeed = 13;

/// Runs the generator's scene headless at 1080 x 1920 on the PNG picture
/// with the given seed until its routine has ended, and returns the dots (in
/// screen pixels). The generator's capture file goes to a temporary folder,
/// removed before the call returns: nothing is left in the working directory.
/// With `screenshot` set, also writes the frame after the dots are placed.
/// nullopt with `error` set when the picture does not load or no dot was
/// placed (a failed capture write, logged by the tool).
std::optional<GeneratedHair> RunHairLayoutTool(const std::string& picturePng, std::uint64_t seed, std::string& error,
                                               const std::string& screenshot = {});

/// Generates the stored layout of the named picture from the built assets
/// (engine::assets: hair/pictures/<name>.png, art/layout.json).
std::optional<HairLayout> GenerateHairLayout(std::string_view name, std::uint64_t seed, std::string& error,
                                             const std::string& screenshot = {});

/// The stored layouts in the source tree (--all and --check work on them).
std::string DefaultHairLayoutsDir();

/// What `snip-salon hair-layouts` is asked to do: exactly one of `picture`,
/// `all`, `check` and `preview` (with `screenshot`). The command line is
/// parsed in app/.
struct HairLayoutsOptions {
  std::string picture;     // generate this layout and print it (or write it to `out`)
  bool all = false;        // regenerate every stored layout into `layouts`
  bool check = false;      // regenerate every stored layout with its own seed and compare
  std::string preview;     // draw this stored layout as the game places it into `screenshot`
  std::string out;         // with `picture`: the file to write
  std::string screenshot;  // with `picture` or `preview`: the tool's screen
  std::string layouts = DefaultHairLayoutsDir();
  std::string assets;  // the built assets; empty: the current asset root
  std::uint64_t seed = kDefaultHairSeed;
};

/// Runs the command. Returns the exit code: 0 done, 1 a failed run or (with
/// check) a stored layout that differs, 2 a request that is not one mode
/// (with a one-line error).
int RunHairLayoutsCommand(const HairLayoutsOptions& options);

}  // namespace game
