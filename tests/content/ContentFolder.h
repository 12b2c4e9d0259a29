#pragma once

#include <string>

#include "AssetFixture.h"

namespace content_test {

// A tiny content folder in the demo's format: one character sheet with a sidecar, an icon, two
// songs (one in the asset pack "p"), a menu scene with its catalogue, a week, built-in bundle
// pictures and the authored indexes.
class ContentFolder : public assets_test::FixtureContent {
public:
    ContentFolder();

    // The full record of K_one, with `field` replaced by `json` (or the field added).
    static std::string SongRecordWith(const std::string& field, const std::string& json);
    static const char* kChart;
};

}  // namespace content_test
