/*
 * Connects the week scripts' builders to the gameplay side's registry, which holds them and does
 * the building. Register, Create and Clear each make sure the built-in builders are installed
 * before they pass the call on, so callers need no set-up order.
 */
#include "story/CutsceneFactory.h"

#include <map>

#include "gameplay/CutsceneBuilders.h"
#include "platform/StaticReset.h"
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

void EnsureBuiltIns() {
    // The static's initializer runs on the first call only, so later calls do not install again. A
    // direct InstallBuiltIns call does not count as that first one.
    static const bool installed = (InstallBuiltIns(), true);
    (void)installed;
}

}  // namespace

void InstallBuiltIns() {
    std::map<content::CutsceneKind, gameplay::CutsceneBuilders::Builder> builders;
    for (auto& [kind, builder] : BuiltIn()) builders[kind] = std::move(builder);
    gameplay::CutsceneBuilders::SetBuiltIns(std::move(builders));
}

void Register(content::CutsceneKind kind, Builder builder) {
    EnsureBuiltIns();
    gameplay::CutsceneBuilders::Register(kind, builder ? gameplay::CutsceneBuilders::Builder(std::move(builder)) : nullptr);
}

AbstractStoryObject* Create(const content::WeekRecord& week, platform::Transform& parent) {
    EnsureBuiltIns();
    // Also nullptr when the controller built is not an AbstractStoryObject, which a builder
    // registered directly with the gameplay side could return.
    return dynamic_cast<AbstractStoryObject*>(gameplay::CutsceneBuilders::Create(week, parent));
}

void Clear() {
    EnsureBuiltIns();
    gameplay::CutsceneBuilders::Clear();
}

namespace {
// Builders a test registered go with the test.
const platform::StaticResetRegistration resetBuilders([] { Clear(); });
}  // namespace

}  // namespace story::CutsceneFactory
