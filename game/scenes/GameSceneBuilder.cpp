#include "game/scenes/GameSceneBuilder.h"

#include "engine/demo/DemoScene.h"
#include "game/state/DataManager.h"

namespace game {

using engine::SceneObject;

PlayScreenParts BuildPlayScreen(Composer& c, SceneObject& canvas, const PlayLook& look) {
  PlayScreenParts p;
  p.background = c.Element(canvas, "play", "background", {0, 0}, 1, kBottomLeft);
  p.customer = BuildCustomer(c, canvas, look.customer);
  p.hud = BuildHud(c, canvas, look.hud);
  p.clippers = BuildClippers(c, canvas, look.clipper);
  if (look.clipper >= 0 && look.clipper < kClipperCount) p.clipper = p.clippers.skins[look.clipper];
  return p;
}

GameSceneParts BuildGameScene(engine::Engine& e) {
  GameSceneParts parts;
  engine::demo::BuildDemoScene(e);
  SceneObject& data = e.CreateObject("DataManager");
  data.Add<DataManager>();
  parts.dataManager = &data;
  return parts;
}

}  // namespace game
