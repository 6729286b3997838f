/*
 * Registers the stage component, with its camera angles as the one authored field.
 */
#include "game/board/Stage.h"

#include "kelvo/core/FieldCodec.h"

namespace Pellora {

void Stage::RegisterType() {
  kelvo::TypeRegistry::Instance().Register<Stage>("Stage").Field("_cameraRotation",
                                                                 &Stage::_cameraRotation);
}

}  // namespace Pellora
