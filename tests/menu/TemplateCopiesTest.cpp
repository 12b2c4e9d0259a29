// The menu's templates (bundle and song buttons, search result rows, week cells, the extras' download panel): a copy
// that is used, every control of it pressed, leaves its template as it was.
#include <gtest/gtest.h>

#include "menu/MenuFixture.h"
#include "platform/assets/AssetPacks.h"
#include "scenes/MenuScene.h"
#include "support/CopyIsolation.h"

namespace {

class MenuTemplates : public menu_test::MenuFixture {};

TEST_F(MenuTemplates, NoListenerOfACopyReachesItsTemplate) {
    platform::assets::AssetPacks::SetBandwidthLimit(0);
    OpenMenu();
    const std::vector<const platform::GameObject*> templates = scenes::MenuSceneTemplates(Engine());
    ASSERT_EQ(templates.size(), 5u) << "bundle button, song button, search result row, week cell, download panel";
    for (const platform::GameObject* original : templates) {
        ASSERT_NE(original, nullptr);
        for (const std::string& problem : testing_support::CopyTouchesOriginal(Engine(), *original, [this] { Step(2); }))
            ADD_FAILURE() << problem;
    }
    platform::assets::AssetPacks::SetBandwidthLimit(platform::assets::AssetPacks::kDefaultBandwidthBytesPerSecond);
}

}  // namespace
