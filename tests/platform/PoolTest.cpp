/*
 * Exercises an object pool through a headless engine: how Take, Release and ReleaseAll move
 * objects between idle and active, and how the counts follow. An object is expected back after its
 * release, and one destroyed while idle must not be handed out.
 */
#include <gtest/gtest.h>

#include "platform/ObjectPool.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

TEST(ObjectPool, TakeActivatesReleaseDeactivatesAndRepeatsAreIgnored) {
    HeadlessGame game;
    auto& original = game.MakeObject("note");
    original.SetActive(false);
    auto& holder = game.MakeObject("pool");
    ObjectPool pool(original, &holder.transform, 2);
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountActive(), 0);

    GameObject& a = pool.Take();
    GameObject& b = pool.Take();
    GameObject& c = pool.Take();  // grows
    EXPECT_TRUE(a.ActiveSelf() && b.ActiveSelf() && c.ActiveSelf());
    EXPECT_EQ(pool.CountAll(), 3);
    EXPECT_EQ(a.transform.Parent(), &holder.transform);

    pool.Release(b);
    pool.Release(b);
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_EQ(pool.CountActive(), 2);
    // After the double release b is the one idle object, so this Take returns it and the next has
    // to grow the pool from 3 to 4. Had b been queued twice, fresh would be b and the count would
    // stay 3.
    GameObject& again = pool.Take();
    EXPECT_EQ(&again, &b) << "a released object is reused";
    GameObject& fresh = pool.Take();
    EXPECT_NE(&fresh, &b) << "a double release must not hand the same object out twice";
    EXPECT_EQ(pool.CountAll(), 4);

    pool.ReleaseAll();
    EXPECT_EQ(pool.CountActive(), 0);
}

TEST(ObjectPool, ObjectsDestroyedElsewhereAreSkipped) {
    HeadlessGame game;
    auto& original = game.MakeObject("note");
    ObjectPool pool(original, nullptr, 1);
    GameObject& a = pool.Take();
    pool.Release(a);
    game.engine().Destroy(a);
    game.StepFrames(1);
    GameObject& b = pool.Take();
    EXPECT_FALSE(b.IsDestroyRequested());
    EXPECT_TRUE(b.ActiveSelf());
}
