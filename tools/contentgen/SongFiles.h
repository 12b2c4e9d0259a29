#pragma once

// The files of one song: its three charts and its two music tracks.

#include <filesystem>

#include "Composition.h"
#include "ContentPlan.h"

namespace contentgen {

// The song's score, with the opponent's sung register taken from its character.
Score ScoreFor(const ContentPlan& plan, const SongPlan& song);

// The song's root: the content folder, or packs/<packName> for a bundle that ships as a pack.
std::filesystem::path SongRoot(const std::filesystem::path& contentRoot, const BundlePlan& bundle);

void WriteCharts(const ContentPlan& plan, const SongPlan& song, const Score& score, const std::filesystem::path& songRoot);
void WriteInstrumental(const SongPlan& song, const Score& score, const std::filesystem::path& songRoot);
void WriteVocals(const SongPlan& song, const Score& score, const std::filesystem::path& songRoot);

}  // namespace contentgen
