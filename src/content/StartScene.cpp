#include "content/StartScene.h"

#include "chart/BundleConversion.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Notice.h"

namespace content {

std::string FirstSceneKey(const std::filesystem::path& dataFolder) {
    if (Vyxora::HasSomethingNewToConvert(dataFolder)) return "Migration";
    // What an earlier conversion could not take is told once, then left to the player (and to
    // beatduel content check --data, which names it every time).
    const std::vector<Vyxora::ConversionFailure> left = Vyxora::TakeUntoldLeftovers(dataFolder);
    if (!left.empty()) {
        std::string names;
        for (const auto& song : left) {
            platform::Log::Warning("Not converted, waiting: " + song.what + ": " + song.reason);
            if (names.size() < 200) names += (names.empty() ? "" : ", ") + song.what;
        }
        platform::Notices::Post("conversion-left",
                                std::to_string(left.size()) + (left.size() == 1 ? " song" : " songs") +
                                    " from an older version could not be converted and wait where they are (" + names +
                                    "). Your other songs are in free play. Mend the files and the game offers to "
                                    "convert them again.");
    }
    return "Menu";
}

std::string FirstSceneKey() { return FirstSceneKey(platform::DataFolder::Path()); }

}  // namespace content
