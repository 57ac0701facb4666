// Reference counting: owners, the autorelease pool, and the create idiom.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

using namespace engine;

namespace {

// The counter belongs to the test, so it can still be read after the object has been deleted.
class Counted : public Ref {
public:
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

private:
    int* alive_;
};

// Succeeds or fails its creation step on request.
class Creatable : public Ref {
public:
    // Static, because createAutoreleased constructs the object itself and passes its arguments to
    // init, not to the constructor.
    static int alive;
    Creatable() { ++alive; }
    ~Creatable() override { --alive; }
    bool init(bool succeed) { return succeed; }
};
int Creatable::alive = 0;

}  // namespace

// The count starts at one for the creator, so the two releases answer the creation and the one
// retain.
TEST(Ref, ANewObjectHasOneReferenceAndTheLastReleaseDeletesIt) {
    int alive = 0;
    auto* object = new Counted(&alive);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_EQ(alive, 1);
    object->release();
    EXPECT_EQ(alive, 0);
}

TEST(Ref, RefPtrHoldsOneReferenceThroughCopiesMovesAndResets) {
    int alive = 0;
    auto* raw = new Counted(&alive);
    {
        RefPtr<Counted> a(raw);
        raw->release();  // the creator's reference; a is the owner now
        EXPECT_EQ(raw->getReferenceCount(), 1u);
        RefPtr<Counted> b = a;
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        // A move hands the reference over: the count stays at 2 and the source becomes empty,
        // whereas the copy above raised it.
        RefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        EXPECT_TRUE(c == a);
        c.reset();
        EXPECT_EQ(raw->getReferenceCount(), 1u);
        RefPtr<Counted>& same = a;  // named apart, so that compilers let the self-assignment be
        // The count is 1 here, so an assignment that released the old object before retaining the
        // new one would delete it.
        a = same;                   // self-assignment keeps the object
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Ref, ThePoolReleasesWhatItWasGivenWhenCleared) {
    int alive = 0;
    AutoreleasePool& pool = AutoreleasePool::current();
    // The pool is shared with other code, so it is emptied first. Otherwise the sizes checked
    // below could include older objects.
    pool.clear();
    auto* dropped = new Counted(&alive);
    auto* kept = new Counted(&alive);
    dropped->autorelease();
    // The pool takes over the creator's reference and the RefPtr adds its own, making 2. Clearing
    // the pool brings it back to 1, while the dropped object goes from 1 to 0.
    RefPtr<Counted> owner(static_cast<Counted*>(kept->autorelease()));
    EXPECT_TRUE(pool.contains(dropped));
    EXPECT_EQ(pool.size(), 2u);
    pool.clear();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(owner->getReferenceCount(), 1u);
}

TEST(Ref, ObjectsAutoreleasedWhileThePoolClearsWaitForTheNextClear) {
    int alive = 0;
    struct Spawner : Ref {
        int* alive;
        explicit Spawner(int* a) : alive(a) {}
        // Runs in the middle of pool.clear() and adds to the pool being emptied. Clearing must
        // therefore cope with new entries and leave them for later.
        ~Spawner() override { (new Counted(alive))->autorelease(); }
    };
    AutoreleasePool& pool = AutoreleasePool::current();
    pool.clear();
    (new Spawner(&alive))->autorelease();
    pool.clear();
    // Only the spawned object is counted, not the spawner, so 1 means that it survived the clear
    // that made it.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(pool.size(), 1u);
    pool.clear();
    EXPECT_EQ(alive, 0);
}

TEST(Ref, CreateAutoreleasedHandsBackAPooledObjectOrNullWhenInitFails) {
    AutoreleasePool& pool = AutoreleasePool::current();
    pool.clear();
    Creatable* made = createAutoreleased<Creatable>(true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(pool.contains(made));
    // The object is constructed before init fails, so the helper has to delete it itself. Had it
    // gone to the pool instead, the count below would be 2.
    EXPECT_EQ(createAutoreleased<Creatable>(false), nullptr);
    EXPECT_EQ(Creatable::alive, 1);  // the failed one is gone at once
    pool.clear();
    EXPECT_EQ(Creatable::alive, 0);
}
