#pragma once

#include <filesystem>

#include "ArtIndex.h"

namespace contentgen::art {

// The menu's panels: difficulty buttons and their marker, the story screen and its highlight,
// the options panel's arrow-layout pictures, the layout editor's panel, the download panel and
// the notification banner.
void WriteMenuPanelArt(const std::filesystem::path& contentRoot, ArtIndex& index);

}  // namespace contentgen::art
