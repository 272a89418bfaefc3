// The wait ranges, drawn many times with fixed seeds: the bounds of each
// range, the overrides at question 5, 10 and 11, slow partners and the
// speed-up; and the reply shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "conversation/reply_pacing.h"

namespace {

struct Range {
    int lo, hi;
};

struct Observed {
    // The lows start above and the highs below what a wait can be, so the first draw replaces all
    // four.
    int readLo = 1 << 30, readHi = -1, waitLo = 1 << 30, waitHi = -1;
};

// One generator with a fixed seed serves the whole run of draws, so the extremes found are the
// same on every run.
Observed drawMany(int n, int partner, bool doubleTime) {
    Observed o;
    eng::Rand48 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const ReplyWaits w = drawReplyWaits(n, partner, doubleTime, rng);
        o.readLo = std::min(o.readLo, w.read);
        o.readHi = std::max(o.readHi, w.read);
        o.waitLo = std::min(o.waitLo, w.message);
        o.waitHi = std::max(o.waitHi, w.message);
    }
    return o;
}

TEST(ReplyPacing, WaitRangesByQuestionPartnerAndSpeedUp) {
    struct Case {
        const char* what;
        int n, partner;
        bool doubleTime;
        Range read, wait;
    };
    // The waits build on one another. Speed-up with slow partner 1: the read delay 60..90 halves
    // to 30..45, adding 60..180 gives 90..225, half as much again gives 135..337, and halving with
    // truncation gives 67..168.
    const Case cases[] = {
        {"ordinary (after question 3)", 4, 0, false, {60, 90}, {120, 270}},
        {"chapter (n = 5)", 5, 0, false, {60, 90}, {460, 590}},
        {"n = 10: chapter, not late", 10, 0, false, {60, 90}, {460, 590}},
        {"n = 11: late, without the read delay", 11, 0, false, {60, 90}, {200, 400}},
        {"n = 15: chapter", 15, 2, false, {60, 90}, {460, 590}},
        {"n = 20: chapter", 20, 4, false, {60, 90}, {460, 590}},
        {"slow partner 3", 4, 3, false, {60, 90}, {180, 405}},
        {"slow partner 9, late", 12, 9, false, {60, 90}, {300, 600}},
        {"speed-up", 4, 0, true, {30, 45}, {45, 112}},
        {"speed-up, slow partner 1", 4, 1, true, {30, 45}, {67, 168}},
        {"speed-up, late", 11, 0, true, {30, 45}, {100, 200}},
    };
    for (const Case& c : cases) {
        const Observed o = drawMany(c.n, c.partner, c.doubleTime);
        EXPECT_EQ(o.readLo, c.read.lo) << c.what;
        EXPECT_EQ(o.readHi, c.read.hi) << c.what;
        // The read delay has just 31 values, so its bounds are expected exactly. An ordinary
        // message wait sums two draws and meets its bound only when both are extreme at once, so
        // here the bounds are limits.
        EXPECT_GE(o.waitLo, c.wait.lo) << c.what;
        EXPECT_LE(o.waitHi, c.wait.hi) << c.what;
        // The range is used, not a corner of it.
        EXPECT_LE(o.waitLo, c.wait.lo + (c.wait.hi - c.wait.lo) / 10) << c.what;
        // For 120..270 a tenth of the width is 15, so some draw must reach 255 or more.
        EXPECT_GE(o.waitHi, c.wait.hi - (c.wait.hi - c.wait.lo) / 10) << c.what;
    }
}

TEST(ReplyPacing, SlowAndSpeedUpArithmeticTruncates) {
    // Replays the draws of one seed to check the arithmetic on known values.
    for (int seed = 0; seed < 200; ++seed) {
        eng::Rand48 replay(seed), rng(seed);
        // The replay must draw in the same order as drawReplyWaits, read delay first, or the two
        // generators part ways.
        const int read = randomInRange(replay, 60, 90) / 2;
        const int message = randomInRange(replay, 60, 180) + read;
        const ReplyWaits w = drawReplyWaits(4, 1, true, rng);
        EXPECT_EQ(w.read, read);
        // With draws of 75 and 100, read is 37 and message 137; 205.5 is cut to 205, then halved
        // to 102.
        EXPECT_EQ(w.message, static_cast<int>(message * 1.5) / 2) << "read " << read << " message " << message;
    }
}

TEST(ReplyPacing, OnlyPartners1389AreSlow) {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(isSlowPartner(i), i == 1 || i == 3 || i == 8 || i == 9) << i;
}

TEST(ReplyPacing, RangesIncludeBothEnds) {
    eng::Rand48 rng(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(randomInRange(rng, 60, 90));
    // 90 - 60 + 1 = 31 values, so none inside the range may be missing either.
    EXPECT_EQ(seen.size(), 31u);
    EXPECT_EQ(*seen.begin(), 60);
    EXPECT_EQ(*seen.rbegin(), 90);
}

TEST(ReplyPacing, ChoiceOrderIsAPermutationAndEveryOrderOccurs) {
    eng::Rand48 rng(5);
    std::set<std::array<int, 3>> orders;
    for (int i = 0; i < 600; ++i) {
        const auto order = drawChoiceOrder(rng);
        // A copy is sorted, because the drawn order itself is still needed for the set.
        auto sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::array<int, 3>{0, 1, 2}));
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u);
}

}  // namespace
