#include "story/CutsceneFactory.h"

#include <map>

#include "content/LoadingTransition.h"
#include "platform/Log.h"
#include "story/AbstractStoryObject.h"
#include "story/WeekLayouts.h"

namespace story::CutsceneFactory {
namespace {

std::map<content::CutsceneKind, Builder> BuiltIn() {
    using content::CutsceneKind;
    return {{CutsceneKind::Kaldor, BuildKaldor},   {CutsceneKind::Vondra, BuildVondra},
            {CutsceneKind::Brindle, BuildBrindle}, {CutsceneKind::Tavish, BuildTavish},
            {CutsceneKind::Zorvik, BuildZorvik},   {CutsceneKind::Quillon, BuildQuillon},
            {CutsceneKind::Ombrin, BuildOmbrin},   {CutsceneKind::Zanthor, BuildZanthor}};
}

std::map<content::CutsceneKind, Builder>& Builders() {
    static std::map<content::CutsceneKind, Builder> builders = BuiltIn();
    return builders;
}

}  // namespace

void Register(content::CutsceneKind kind, Builder builder) { Builders()[kind] = std::move(builder); }

AbstractStoryObject* Create(const content::WeekRecord& week, platform::Transform& parent) {
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    const std::vector<std::string> songs = transition ? transition->ListStoryAssetName : std::vector<std::string>{};
    for (const std::string& gap : content::WeekGaps(week, songs))
        platform::Log::Warning("Week \"" + week.BundleName + "\": " + gap);
    auto it = Builders().find(week.kind);
    if (it == Builders().end() || !it->second) return nullptr;
    AbstractStoryObject* controller = it->second(week, parent);
    if (controller) controller->weekName = week.BundleName;
    return controller;
}

void Clear() { Builders() = BuiltIn(); }

}  // namespace story::CutsceneFactory
