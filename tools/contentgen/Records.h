#pragma once

// The catalogue records, the sound index, the folder marker and the pack manifests, written
// from the plan and the art index that the art step left in the folder (docs/content-format.md).

#include <filesystem>

#include "ContentPlan.h"

namespace contentgen {

// Needs authored/art.json and every song file in place; throws naming what is missing or what
// breaks a rule of the format.
void WriteRecords(const ContentPlan& plan, const std::filesystem::path& contentRoot);

}  // namespace contentgen
