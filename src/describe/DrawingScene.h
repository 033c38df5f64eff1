// The description's plain data taken from a drawing: the one place where the engine's fields
// become a describe::Scene, for every front end.
#pragma once

#include "describe/Describe.h"
#include "engine/Drawing.h"

#include <optional>
#include <string>

namespace describe {

// The drawing's world window, triangle, images and true-image switch; error as the error box
// shows it, when the last Draw stopped at a fault.
Scene sceneOf(const engine::Drawing &drawing, std::optional<std::string> error = std::nullopt);

} // namespace describe
