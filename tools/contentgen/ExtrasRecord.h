#pragma once

// The "Extras" catalogue scene's record: the credits of the demo content, page by page, each
// entry with a picture address the game fetches (a content server on this machine when one
// runs; offline the game keeps its placeholder).

#include <nlohmann/json.hpp>

#include "ContentPlan.h"

namespace contentgen {

inline constexpr const char* kExtrasPack = "extras";
inline constexpr const char* kCreditsPictureBase = "http://127.0.0.1:8931/credits/";

nlohmann::json ExtrasRecord(const ContentPlan& plan);

}  // namespace contentgen
