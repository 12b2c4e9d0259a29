// The song loading routine against things that change while it waits.
#include <gtest/gtest.h>

#include "content/LoadingTransition.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "story/AbstractStoryObject.h"
#include "story/CutsceneFactory.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

TEST(SongLoading, ATransitionThatGoesWhileTheSongLoadsEndsTheLoadingWithAWarning) {
    FixtureSong song;
    song.assetName = "Week_one";
    song.charts = {MakeChart(150, 2, {{true, {{2000, 0, 0}}}})};
    SongSession session({song}, 100);
    // The week's cutscene is made between the routine's two waits (the week record, then the
    // song record): the transition goes at the end of that frame, before the second wait ends.
    story::CutsceneFactory::Register(content::CutsceneKind::Vondra, [&session](const content::WeekRecord&,
                                                                              platform::Transform& parent) -> story::AbstractStoryObject* {
        session.Engine().Destroy(session.Transition()->gameObject());
        return &session.Engine().CreateObject("Week story", &parent).AddComponent<story::AbstractStoryObject>();
    });
    EXPECT_FALSE(session.StartWeek("Week", "weekTest", {"Week_one"}));
    ASSERT_NE(session.Song(), nullptr);
    EXPECT_FALSE(session.Song()->songSetupDone);
    EXPECT_NE(session.Game().LogText().find("The loading transition went away while the song loaded"), std::string::npos)
        << session.Game().LogText();
}
