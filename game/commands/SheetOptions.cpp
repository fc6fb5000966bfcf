/*
 * Loads the art data for a command and renders a scene to a file, reusing scene slot 0 on each
 * call.
 */
#include "game/commands/SheetOptions.h"

#include <iostream>

#include "engine/io/Assets.h"
#include "engine/runtime/Runtime.h"

namespace game::sheets {

bool LoadArt(const std::string& assets, std::string_view command, LayoutData& data) {
  // The root must be set before LoadBuilt.
  if (!assets.empty()) engine::assets::SetRoot(assets);
  data = LayoutData::LoadBuilt();
  if (!data.hasLayout() || !data.hasManifest()) {
    std::cerr << command << ": the art data in " << engine::assets::Root() << "/art is missing or malformed\n";
    return false;
  }
  return true;
}

bool RenderToFile(engine::Engine& e, const std::function<void(engine::Engine&)>& build, const std::string& path) {
  e.RegisterScene(0, build);
  e.LoadSceneNow(0);
  // Requested before the step, so that the frame it draws is the one written.
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  return engine::runtime::WriteScreenshot(e, path);
}

}  // namespace game::sheets
