#pragma once

#include <vector>

#include "story/AbstractStoryObject.h"

namespace testing_support {

// A cutscene that starts the song at once, noting the index of each song it was shown for.
class InstantStory : public story::AbstractStoryObject {
public:
    static inline std::vector<int> indices;
    // The fixture's week (SongSession's "Week", a Vondra week) gets an InstantStory for its
    // cutscene; the harness puts the game's own builders back after the test.
    static void PlayTheFixtureWeek();
    void Init(int index) override;
};

}  // namespace testing_support
