/*
 * Registers a cutscene builder whose component, on Init, notes the index and starts the song at
 * once, so a week plays without waiting for a story.
 */
#include "support/game/InstantStory.h"

#include "content/WeekRecord.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/StaticReset.h"
#include "story/CutsceneFactory.h"

namespace testing_support {
namespace {

// Empties the list at each static reset, so indices from one test do not show up in the next.
const platform::StaticResetRegistration resetIndices([] { InstantStory::indices.clear(); });

}  // namespace

void InstantStory::PlayTheFixtureWeek() {
    story::CutsceneFactory::Register(content::CutsceneKind::Vondra,
                                     [](const content::WeekRecord&, platform::Transform& parent) -> story::AbstractStoryObject* {
                                         auto& object = parent.gameObject().engine().CreateObject("Week story", &parent);
                                         return &object.AddComponent<InstantStory>();
                                     });
}

void InstantStory::Init(int index) {
    indices.push_back(index);
    // Without a live Song the index is still noted and nothing starts.
    if (gameplay::Song* song = gameplay::Song::instance.Get()) song->CallStartSong();
}

}  // namespace testing_support
