/*
 * Maps each cutscene kind to a builder function and turns a week record into its controller.
 * Create reads the working map, which Register edits one kind at a time. The built-in map is kept
 * aside so that Clear can copy it back over those edits.
 */
#include "gameplay/CutsceneBuilders.h"

#include "content/LoadingTransition.h"
#include "gameplay/StoryHook.h"
#include "platform/Log.h"

namespace gameplay::CutsceneBuilders {
namespace {

struct Registry {
    std::map<content::CutsceneKind, Builder> builtIns;
    std::map<content::CutsceneKind, Builder> builders;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void SetBuiltIns(std::map<content::CutsceneKind, Builder> builders) {
    TheRegistry().builtIns = std::move(builders);
    TheRegistry().builders = TheRegistry().builtIns;
}

void Register(content::CutsceneKind kind, Builder builder) { TheRegistry().builders[kind] = std::move(builder); }

StoryHook* Create(const content::WeekRecord& week, platform::Transform& parent) {
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    const std::vector<std::string> songs = transition ? transition->ListStoryAssetName : std::vector<std::string>{};
    // Gaps only warn and the build still goes on; without a transition the week is checked against
    // an empty song list.
    for (const std::string& gap : content::WeekGaps(week, songs))
        platform::Log::Warning("Week \"" + week.BundleName + "\": " + gap);
    auto& builders = TheRegistry().builders;
    auto it = builders.find(week.kind);
    // A kind registered with an empty function counts as having no builder, since calling it would
    // throw.
    if (it == builders.end() || !it->second) return nullptr;
    StoryHook* controller = it->second(week, parent);
    if (controller) controller->weekName = week.BundleName;
    return controller;
}

void Clear() { TheRegistry().builders = TheRegistry().builtIns; }

}  // namespace gameplay::CutsceneBuilders
