#pragma once
// Draws a mesh with a material, in its object's 3D transform (see
// LocalToWorld3D), when the main 3D camera renders (Camera3D.h).

#include <memory>

#include "engine/core/Component.h"
#include "engine/scene3d/Mesh3D.h"

namespace engine {

class MeshRenderer3D : public Copyable<MeshRenderer3D> {
 public:
  std::shared_ptr<const Mesh3D> mesh;
  std::shared_ptr<const Material3D> material;
};

}  // namespace engine
