#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ContentPlan.h"

namespace contentgen {

// The steps of a run. Songs writes charts and music, records writes the catalogue, the sound
// index and the pack manifests from what the other steps left in the folder.
struct GenerateParts {
    bool art = false;
    bool sfx = false;
    bool songs = false;
    bool records = false;
    bool videos = false;

    static GenerateParts All() { return {true, true, true, true, true}; }
};

struct GenerateOptions {
    GenerateParts parts = GenerateParts::All();
    std::vector<std::string> onlySongs;  // empty: every song of the plan
};

// Writes the content folder for the plan under root (created when missing). Deterministic: the
// same plan and options give the same bytes, whatever the thread count.
void Generate(const ContentPlan& plan, const std::filesystem::path& root, const GenerateOptions& options);

}  // namespace contentgen
