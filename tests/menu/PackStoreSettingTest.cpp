// The packStore setting: a web address or nothing, and the pack store the game uses, unless the
// --pack-store flag named one for the run.
#include <gtest/gtest.h>

#include "menu/OptionsV2.h"
#include "menu/PackStoreSetting.h"
#include "platform/Prefs.h"
#include "platform/assets/AssetPacks.h"
#include "support/HeadlessGame.h"

using menu::OptionsV2;
using platform::assets::AssetPacks;

TEST(PackStoreSetting, TakesAWebAddressOrNothingAndPointsThePacksThere) {
    testing_support::HeadlessGame game;
    const struct {
        const char* given;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {"", ""}, {"   ", ""}, {"http://127.0.0.1:8765/", "http://127.0.0.1:8765/"},
        {" https://packs.example.org/store/ ", "https://packs.example.org/store/"}, {"HTTP://host/", "HTTP://host/"},
        {"ftp://host/", nullptr}, {"127.0.0.1:8765", nullptr}, {"file:///tmp/store", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        OptionsV2::packStore = "http://before/";
        AssetPacks::SetStoreUrl("http://before/");
        const auto set = OptionsV2::SetOption("packStore", c.given);
        if (!c.kept) {
            ASSERT_FALSE(set.Ok());
            EXPECT_NE(set.Error().message.find("packStore takes an http:// or https:// address"), std::string::npos)
                << set.Error().message;
            EXPECT_EQ(AssetPacks::StoreUrl(), "http://before/") << "a refused address changes nothing";
            continue;
        }
        ASSERT_TRUE(set.Ok()) << set.Error().message;
        EXPECT_EQ(OptionsV2::packStore, c.kept);
        EXPECT_EQ(AssetPacks::StoreUrl(), c.kept);
    }

    // Stored, it is the store from the next start on; the flag wins over it for its run.
    platform::Prefs::Shared().SetString("optionsdata", R"({"packStore":"http://stored.example/"})");
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(AssetPacks::StoreUrl(), "http://stored.example/");
    menu::SetPackStoreFromFlag("http://flag.example/");
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::packStore, "http://stored.example/");
    EXPECT_EQ(AssetPacks::StoreUrl(), "http://flag.example/");
}
