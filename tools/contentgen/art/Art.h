#pragma once

#include <filesystem>

#include "ContentPlan.h"

namespace contentgen::art {

// Draws every picture the plan needs under contentRoot (art/, resources/) and writes
// authored/art.json. Deterministic: the same plan gives the same bytes on every run.
void WriteArt(const ContentPlan& plan, const std::filesystem::path& contentRoot);

}  // namespace contentgen::art
