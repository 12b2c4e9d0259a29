#include "Generator.h"

#include "art/Art.h"

namespace contentgen {

void Generate(const ContentPlan& plan, const std::filesystem::path& root, const GenerateOptions& options) {
    std::filesystem::create_directories(root);
    if (options.parts.art) art::WriteArt(plan, root);
}

}  // namespace contentgen
