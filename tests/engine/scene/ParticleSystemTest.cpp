// An emitter made from a description emits at its rate for its duration, moves its particles
// by their velocity and gravity, draws one quad per particle and is reproducible from a seed.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/render/image/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Writes emitter descriptions into the test folder, puts emitters into the running scene and steps
// the director by frames of a chosen length, then reads particle counts or the quads of a draw
// list. The expected numbers come from rate times frame length, so a changed frame length changes
// what a test must expect.
class ParticleSystemTest : public uitest::UiFixture {
protected:
    // A description file with the given <key>value</key> body.
    void describe(const std::string& name, const std::string& body) {
        // The body goes in without escaping, so callers must pass well-formed plist key and value
        // pairs.
        writeFile(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                            "</dict></plist>\n");
    }
    // std::to_string writes six decimals, so 0.5 becomes 0.500000; a value that needs finer steps
    // would reach the emitter rounded.
    static std::string real(const std::string& key, float v) {
        return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>";
    }
    // Still particles that live long: only emission is under test.
    static std::string still() { return real("speed", 0) + real("lifespan", 100); }

    // The returned pointer owns nothing: once added, the emitter lives by the scene's hold on it,
    // so a test must not use it after the emitter may have left the tree.
    ParticleSystem* emitter(const std::string& file) {
        ParticleSystem* p = ParticleSystem::create(file);
        scene->addChild(p);
        return p;
    }
    // Time passes through the director's main loop and not by updating the emitter directly, so an
    // emitter outside the running scene gets no step at all.
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateUntilItsDurationEnds) {
    // 8 a second over frames of 0.25 s gives 2 particles a frame, and 8 in the one second of
    // emission. Both numbers are exact in binary, so no rounding can move a birth into the next
    // frame.
    describe("burst.plist", still() + real("emissionRate", 8) + real("duration", 1));
    ParticleSystem* p = emitter("burst.plist");
    // Creating the emitter and adding it to the scene emits nothing; the first particles come with
    // the first frame.
    EXPECT_EQ(p->getParticleCount(), 0u);
    frames(1, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 2u);
    frames(3, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 8u);
    frames(4, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 8u);  // the emission time is over
    EXPECT_TRUE(p->isActive());            // but its particles still live
}

TEST_F(ParticleSystemTest, OnlyThePartOfAFrameInsideTheDurationEmits) {
    // The single frame of 2 s is four times the duration: 8 x 0.5 = 4 particles are due, where
    // counting the whole frame would give 16.
    describe("short.plist", still() + real("emissionRate", 8) + real("duration", 0.5f));
    ParticleSystem* p = emitter("short.plist");
    frames(1, 2.0f);
    EXPECT_EQ(p->getParticleCount(), 4u);
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanItsMaximum) {
    // Each frame asks for 100 x 0.5 = 50 particles, ten times what fits. The life of 100 s
    // outlasts the 5 s played, so no death makes room and the count stays at 5.
    describe("full.plist", still() + real("emissionRate", 100) + "<key>maxParticles</key><integer>5</integer>");
    ParticleSystem* p = emitter("full.plist");
    frames(10, 0.5f);
    EXPECT_EQ(p->getParticleCount(), 5u);
    EXPECT_EQ(drawScene().quads().size(), 5u);
}

TEST_F(ParticleSystemTest, AnEndlessEmitterKeepsReplacingTheParticlesThatDie) {
    // No duration is given, and the emitter then reports -1, which means it emits without end.
    describe("endless.plist", real("speed", 0) + real("lifespan", 1) + real("emissionRate", 4));
    ParticleSystem* p = emitter("endless.plist");
    // Ten seconds pass with one birth a frame. A particle born in one frame reaches its age of 1 s
    // four frames later and is gone then, so the births of the latest four frames are alive.
    frames(40, 0.25f);
    EXPECT_EQ(p->getDuration(), -1);
    EXPECT_EQ(p->getParticleCount(), 4u);  // one second of emission alive at any time
    EXPECT_TRUE(p->isActive());
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifeAndTheEmitterGoesQuiet) {
    describe("brief.plist",
             real("speed", 0) + real("lifespan", 0.5f) + real("emissionRate", 4) + real("duration", 0.5f));
    ParticleSystem* p = emitter("brief.plist");
    // One particle is born in each of these two frames. The first reaches 0.5 s in the third frame
    // and the second in the fourth, which leaves none.
    frames(2, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 2u);
    frames(2, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 0u);
    // An emitter is quiet once its emission time is over and its last particle is dead; the end of
    // emission alone is not enough, as the first test shows.
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParent(), scene);  // auto-remove is off by default
}

TEST_F(ParticleSystemTest, WithAutoRemoveItLeavesTheTreeOnceDone) {
    describe("brief.plist",
             real("speed", 0) + real("lifespan", 0.5f) + real("emissionRate", 4) + real("duration", 0.5f));
    ParticleSystem* p = emitter("brief.plist");
    p->setAutoRemoveOnFinish(true);
    // Emptying the pool drops the reference left from creation, so leaving the tree can destroy
    // the emitter. From the last frames on, the test therefore asks the scene and no longer
    // touches p.
    AutoreleasePool::current().clear();
    frames(2, 0.25f);
    // At this point emission has just ended but both particles live, so the emitter must still be
    // in the tree.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    frames(2, 0.25f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ParticlesMoveByTheirVelocityAndGravity) {
    // Rate 1 for one second makes a single particle in a frame of 1 s. Angle 0 points along +x, so
    // it starts with velocity (100, 0), and the equal start and end sizes keep its corners a
    // steady 2 points from its centre.
    describe("fall.plist", real("emissionRate", 1) + real("duration", 1) + real("lifespan", 10) + real("angle", 0) +
                               real("speed", 100) + real("startSize", 4) + real("endSize", 4) +
                               "<key>gravity</key><array><real>0</real><real>-20</real></array>");
    ParticleSystem* p = emitter("fall.plist");
    p->setPosition(Vec2(500, 600));
    frames(1, 1.0f);  // born at the emitter
    DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    // Corner 0 is the lower left: 500 - 2 and 600 - 2. Although the frame lasted a whole second, a
    // particle is not moved in the frame of its birth.
    EXPECT_FLOAT_EQ(list.quads()[0].corners[0].x, 498);
    EXPECT_FLOAT_EQ(list.quads()[0].corners[0].y, 598);
    frames(1, 0.5f);  // velocity (100, -10) over half a second
    list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    // The move is (100, -10) x 0.5 = (50, -5), from (498, 598) to (548, 593). Moving before
    // applying gravity would leave y at 598.
    EXPECT_NEAR(list.quads()[0].corners[0].x, 548, 1e-3);
    EXPECT_NEAR(list.quads()[0].corners[0].y, 593, 1e-3);
}

TEST_F(ParticleSystemTest, UnevenFramesMoveAParticleAsStepsOfVelocityAfterGravityWould) {
    // The slanted start and a gravity on both axes make a mistake on either axis visible, and the
    // long life keeps the particle through all the steps.
    describe("fall.plist", real("emissionRate", 1) + real("duration", 1) + real("lifespan", 100) + real("angle", 30) +
                               real("speed", 80) + real("startSize", 4) + real("endSize", 4) +
                               "<key>gravity</key><array><real>6</real><real>-50</real></array>");
    ParticleSystem* p = emitter("fall.plist");
    frames(1, 1.0f);  // born at the emitter
    // Each frame pulls the velocity by gravity for its length, then moves by the new velocity.
    Vec2 velocity(80 * std::cos(30 * 3.14159265f / 180), 80 * std::sin(30 * 3.14159265f / 180));
    Vec2 at(-2, -2);  // the lower left corner of a 4-point particle
    // The lengths differ on purpose, since the result depends on how time is cut up. In the first
    // frame of 0.25 s the velocity turns from (69.28, 40) to (70.78, 27.5), the move is (17.70,
    // 6.875), and the corner lands near (15.70, 4.875).
    for (float dt : {0.25f, 0.5f, 0.125f, 1.0f / 60, 0.75f, 0.0625f}) {
        SCOPED_TRACE(dt);
        frames(1, dt);
        velocity += Vec2(6, -50) * dt;
        at += velocity * dt;
        const DrawList list = drawScene();
        ASSERT_EQ(list.quads().size(), 1u);
        // The test and the emitter each add up their own float rounding over the frames, so the
        // positions are compared within a small tolerance.
        EXPECT_NEAR(list.quads()[0].corners[0].x, at.x, 2e-3);
        EXPECT_NEAR(list.quads()[0].corners[0].y, at.y, 2e-3);
    }
    EXPECT_EQ(p->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, AParticleOfNoLifeIsCountedAndDrawnInTheFrameItIsBornOnly) {
    // One particle is due per frame of 0.25 s and the duration covers two frames. With a life of
    // 0, a particle is already over at the next step, yet it must be seen once.
    describe("flash.plist", real("speed", 0) + real("lifespan", 0) + real("emissionRate", 4) + real("duration", 0.5f));
    ParticleSystem* p = emitter("flash.plist");
    frames(1, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 1u);
    EXPECT_EQ(drawScene().quads().size(), 1u);
    frames(1, 0.25f);  // the last of the emission: the first is gone, the second there
    EXPECT_EQ(p->getParticleCount(), 1u);
    // The emission time has run out here, but the particle just born still counts as activity.
    EXPECT_TRUE(p->isActive());
    frames(1, 0.25f);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_TRUE(drawScene().quads().empty());
    EXPECT_FALSE(p->isActive());
}

TEST_F(ParticleSystemTest, SizeAndColourMoveFromStartToEndOverTheLife) {
    describe("fade.plist",
             real("emissionRate", 1) + real("duration", 1) + real("lifespan", 2) + real("speed", 0) +
                 real("startSize", 10) + real("endSize", 30) +
                 "<key>startColor</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>"
                 "<key>endColor</key><array><real>0</real><real>0</real><real>1</real><real>0</real></array>");
    emitter("fade.plist");
    // The particle is born at age 0 in this frame, so it shows the pure start values: 10 points
    // wide and opaque red.
    frames(1, 1.0f);
    DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_FLOAT_EQ(list.quads()[0].corners[2].x - list.quads()[0].corners[0].x, 10);
    EXPECT_EQ(list.quads()[0].color, Color4B(255, 0, 0, 255));
    frames(1, 1.0f);  // half its life
    list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    // Halfway between 10 and 30 is 20.
    EXPECT_FLOAT_EQ(list.quads()[0].corners[2].x - list.quads()[0].corners[0].x, 20);
    // Red, blue and alpha all stand halfway, at 127.5, which is rounded up to 128.
    EXPECT_EQ(list.quads()[0].color, Color4B(128, 0, 128, 128));
}

TEST_F(ParticleSystemTest, DrawsWithTheDescriptionsPictureOrElseASoftDot) {
    writePicture("star.png", 8, 8);
    describe("star.plist", still() + real("emissionRate", 4) + "<key>textureFileName</key><string>star.png</string>");
    describe("dot.plist", still() + real("emissionRate", 4));
    ParticleSystem* star = emitter("star.plist");
    frames(1, 0.5f);
    DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 2u);
    // The cache answers the same texture for the same name, so comparing pointers shows that the
    // emitter draws with this very picture.
    EXPECT_EQ(list.quads()[0].texture, TextureCache::getInstance().addImage("star.png"));

    // The first emitter must leave the tree, or its star quads would be in the list along with the
    // dots.
    star->removeFromParent();
    emitter("dot.plist");
    frames(1, 0.5f);
    list = drawScene();
    ASSERT_EQ(list.quads().size(), 2u);
    const Texture* dot = list.quads()[0].texture;
    ASSERT_NE(dot, nullptr);
    // The dot is a picture in its own right, not the placeholder that stands for a picture that
    // failed to load.
    EXPECT_FALSE(dot->isPlaceholder());
    // Opaque in the middle, clear at the corner.
    const auto alphaAt = [dot](int x, int y) {
        // Pixels lie row by row with four bytes each and alpha last, hence the index (y * width +
        // x) * 4 + 3.
        return dot->getPixels()[static_cast<std::size_t>((y * dot->getWidth() + x) * 4 + 3)];
    };
    EXPECT_GT(alphaAt(dot->getWidth() / 2, dot->getHeight() / 2), 200);
    EXPECT_EQ(alphaAt(0, 0), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // Position, direction, speed, size, life and colour all vary, so a different seed has many
    // ways to show in the quads.
    describe("spray.plist", real("emissionRate", 20) + real("lifespan", 3) + real("lifespanVariance", 1) +
                                real("angleVariance", 180) + real("speedVariance", 50) + real("startSizeVariance", 5) +
                                "<key>positionVariance</key><array><real>30</real><real>10</real></array>"
                                "<key>startColorVariance</key><array><real>0.5</real><real>0.5</real><real>0.5</"
                                "real><real>0</real></array>");
    // The order matters: the old emitter goes first, so that it is neither stepped nor drawn in
    // this run, and the seed is set before the new emitter is created and emits.
    const auto run = [this](std::uint64_t seed) {
        scene->removeAllChildren();
        Random::seedEffects(seed);
        emitter("spray.plist");
        frames(30, 1.0f / 30);
        std::vector<float> picture;
        const DrawList list = drawScene();
        // Each quad becomes 12 numbers, four corners of two and four colour channels, so comparing
        // two vectors also compares how many particles there are and their order.
        for (const Quad& q : list.quads()) {
            for (const Vec2& c : q.corners) picture.insert(picture.end(), {c.x, c.y});
            picture.insert(picture.end(), {float(q.color.r), float(q.color.g), float(q.color.b), float(q.color.a)});
        }
        return picture;
    };
    const std::vector<float> first = run(42);
    EXPECT_FALSE(first.empty());
    // Equality is exact, with no tolerance: the same seed and the same frames must repeat each
    // float.
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST_F(ParticleSystemTest, StopAndResetControlTheEmission) {
    describe("endless.plist", still() + real("emissionRate", 4));
    ParticleSystem* p = emitter("endless.plist");
    frames(1, 0.5f);
    // Stopping ends the births but leaves the 4 x 0.5 = 2 particles already there to live on.
    p->stopSystem();
    frames(2, 0.5f);
    EXPECT_EQ(p->getParticleCount(), 2u);
    // A reset drops the living particles at once and lets a stopped emitter emit again from the
    // next frame.
    p->resetSystem();
    EXPECT_EQ(p->getParticleCount(), 0u);
    frames(1, 0.5f);
    EXPECT_EQ(p->getParticleCount(), 2u);
}

TEST_F(ParticleSystemTest, DoesNotSimulateOffTheScene) {
    describe("endless.plist", still() + real("emissionRate", 4));
    // The RefPtr holds the emitter while no parent does, both before it is added and after it is
    // removed.
    RefPtr<ParticleSystem> p(ParticleSystem::create("endless.plist"));
    frames(2, 0.5f);
    EXPECT_EQ(p->getParticleCount(), 0u);
    scene->addChild(p.get());
    frames(1, 0.5f);
    EXPECT_EQ(p->getParticleCount(), 2u);
    // Removed without cleanup, the emitter keeps its two particles, and the frames that follow
    // neither add to them nor age them away.
    p->removeFromParentAndCleanup(false);
    frames(2, 0.5f);
    EXPECT_EQ(p->getParticleCount(), 2u);
}

struct BrokenCase {
    const char* what;
    const char* contents;  // null: no file at all
};

TEST_F(ParticleSystemTest, ANewSearchOrderFindsTheLanguageFoldersOwnDescriptionByTheSameName) {
    describe("burst.plist", still() + real("emissionRate", 8) + real("duration", 1));
    // The folder has to exist before describe can write a file into it.
    std::filesystem::create_directories(folder + "/zh");
    describe("zh/burst.plist", still() + real("emissionRate", 2) + real("duration", 1));
    // The description is asked for twice so that a repeated load under the same search order is
    // seen to give the same answer.
    EXPECT_EQ(emitter("burst.plist")->getDescription().emissionRate, 8);
    EXPECT_EQ(emitter("burst.plist")->getDescription().emissionRate, 8);
    // The name stays the same but now means zh/burst.plist. A description kept under the bare name
    // alone would still answer 8 here.
    FileUtils::getInstance().setSearchPaths({"zh"});
    ParticleSystem* chinese = emitter("burst.plist");
    EXPECT_EQ(chinese->getDescription().emissionRate, 2);
    // Rate 2 gives one particle per half second, and the duration of 1 s ends after two of these
    // four frames, so 2 remain.
    frames(4, 0.5f);
    EXPECT_EQ(chinese->getParticleCount(), 2u);
    // Without search paths the name means the file in the base folder again, so the first
    // description must come back.
    FileUtils::getInstance().setSearchPaths({});
    EXPECT_EQ(emitter("burst.plist")->getDescription().emissionRate, 8);
}

TEST_F(ParticleSystemTest, AMissingOrBrokenDescriptionIsOneLogLineAndAnEmitterThatEmitsNothing) {
    const BrokenCase cases[] = {
        {"missing", nullptr},
        {"not XML", "this is not a property list"},
        {"wrong type", "<plist version=\"1.0\"><dict><key>emissionRate</key><string>many</string></dict></plist>"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        logLines.clear();
        // The two broken contents share one file name and each must be logged, so the second case
        // also shows that an earlier failure under that name is not silently reused. The missing
        // case asks for a name that is not written at all.
        if (c.contents) writeFile("broken.plist", c.contents);
        ParticleSystem* p = emitter(c.contents ? "broken.plist" : "absent.plist");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(logLines.size(), 1u);
        // With the check before, this says that the one line logged is the particle line.
        EXPECT_EQ(logLinesStartingWith("particle: ").size(), 1u);
        frames(4, 0.5f);
        // A reset normally starts the emission again; an emitter without a usable description must
        // stay silent even then.
        p->resetSystem();
        frames(4, 0.5f);
        EXPECT_EQ(p->getParticleCount(), 0u);
        EXPECT_FALSE(p->isActive());
        EXPECT_TRUE(drawScene().empty());
    }
}

}  // namespace
