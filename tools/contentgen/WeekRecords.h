#pragma once

// The week cutscene records of the demo weeks (catalogue/weeks/<BundleName>.json): which
// controller each week runs and its authored data, dialog texts included.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "ContentPlan.h"

namespace contentgen {

struct WeekArt {
    std::function<nlohmann::ordered_json(const std::string& key)> sprite;  // a sprite reference or null
    std::function<nlohmann::ordered_json(const std::string& key)> frames;  // an array of references
};

// Throws for a week the generator has no cutscene for.
nlohmann::ordered_json WeekRecordJson(const ContentPlan& plan, const WeekPlan& week, const WeekArt& art);

}  // namespace contentgen
