/*
 * Follows reference counts through the autorelease pool and RefPtr, counting destructor runs to
 * show when an object dies.
 */
#include "engine/base/ref.h"

#include <gtest/gtest.h>

namespace {

struct Tracked : eng::Ref {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    // Borrowed from the test, so the counter must outlive the object.
    int* deaths_;
};

struct FailsInit : eng::Ref {
    bool init() { return false; }
};

TEST(Ref, PoolReleasesUnretainedObjectsAtClear) {
    int deaths = 0;
    auto* kept = eng::makeAutoreleased<Tracked>(&deaths);
    eng::makeAutoreleased<Tracked>(&deaths);
    kept->retain();
    eng::AutoreleasePool::instance().clear();
    // The pool drops one reference to each object: the retained one goes from 2 to 1, the other
    // from 1 to 0.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, FailedInitGivesNull) {
    EXPECT_EQ(eng::makeAutoreleased<FailsInit>(), nullptr);
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 0u);
}

TEST(Ref, RefPtrHoldsAReference) {
    int deaths = 0;
    eng::RefPtr<Tracked> holder(eng::makeAutoreleased<Tracked>(&deaths));
    eng::AutoreleasePool::instance().clear();
    EXPECT_EQ(deaths, 0);
    eng::RefPtr<Tracked> copy = holder;
    // The copy holds its own reference, so the object outlives the first holder.
    holder = nullptr;
    EXPECT_EQ(deaths, 0);
    copy = nullptr;
    EXPECT_EQ(deaths, 1);
}

}  // namespace
