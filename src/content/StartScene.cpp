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
        for (const auto& song : left) platform::Log::Warning("Not converted, waiting: " + song.what + ": " + song.reason);
        // One line over the menu; the log names each song and why.
        platform::Notices::Post("conversion-left",
                                left.size() == 1 ? std::string("An old song could not be converted and waits in NewBundles (see the log).")
                                                 : std::to_string(left.size()) +
                                                       " old songs could not be converted and wait in NewBundles (see the log).");
    }
    return "Menu";
}

std::string FirstSceneKey() { return FirstSceneKey(platform::DataFolder::Path()); }

}  // namespace content
