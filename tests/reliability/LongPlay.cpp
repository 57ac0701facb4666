// The long session: games by type with replays and trips home, and the engine's holdings.
#include "tests/reliability/LongPlay.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "play/GameViewScene.h"

namespace bptest {
namespace {

// The game-over layer slides up in 0.2 s; the last drop's sweeps and bursts end within a
// second. Holdings are measured after this, when nothing of the game is still moving.
constexpr double kSettleSeconds = 1.5;

// Counts the node itself before its descendants, so a childless node gives 1. The pointer is
// dereferenced at once and must not be null.
std::size_t countNodes(const engine::Node* node) {
    std::size_t n = 1;
    for (const engine::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

}  // namespace

std::string Footprint::describe() const {
    char text[256];
    // The arguments must stay in the order of the format's labels. Text beyond the buffer is cut
    // off but still terminated.
    std::snprintf(
        text, sizeof text,
        "textures %zu, font glyphs %zu, timers %zu, listeners %zu, observers %zu, nodes %zu, play layers %zu, "
        "audio record %zu, resident %.1f MB",
        textures, fontGlyphs, timers, listeners, observers, nodes, layers, audioCalls,
        static_cast<double>(residentKb) / 1024.0);
    return text;
}

LongPlay::LongPlay(engine::HeadlessHost& host, std::uint64_t seed) : host_(host), driver_(host, seed) {}

// The second field of statm is the resident size in pages. With 4096-byte pages the factor is 4,
// so 25600 pages give 102400 kB, which describe() prints as 100.0 MB. A failed read gives 0.
long LongPlay::residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A count whose source is absent stays 0: with no director, no running scene or no play layer, the
// fields that depend on it keep their defaults.
Footprint LongPlay::footprint() const {
    Footprint f;
    f.textures = engine::TextureCache::getInstance().getTextureCount();
    f.fontGlyphs = engine::FontCache::getInstance().getCachedGlyphCount();
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        f.timers = director->getScheduler()->getTimerCount();
        f.listeners = director->getEventDispatcher()->getListenerCount();
        if (const engine::Node* scene = director->getRunningScene()) {
            f.nodes = countNodes(scene);
            if (const engine::Node* play = scene->getChildByTag(GameViewScene::kLayerTag)) {
                // Direct children only, unlike the node count, which walks the whole tree.
                f.layers = play->getChildrenCount();
            }
        }
    }
    f.observers = engine::NotificationCenter::getInstance().getObserverCount();
    const engine::RecordingAudioBackend* record = host_.audioRecord();
    f.audioCalls = record ? record->getCalls().size() : 0;
    f.residentKb = residentKb();
    return f;
}

// Each call numbers its games from 1 and begins at the main menu, while drops_ keeps adding up
// across calls.
bool LongPlay::play(int games, const std::function<void(int game, const PlayDriver::GameResult&)>& after) {
    for (int game = 1; game <= games; ++game) {
        // Games 1 to 3 are type 0, 4 to 6 type 1, 7 to 9 type 2, and game 10 is type 0 again.
        const int type = ((game - 1) / kGamesPerType) % 3;
        // Tested first because game 1 also satisfies the remainder test below, yet has no earlier
        // game to go home from.
        if (game == 1) {
            if (!driver_.startFromMenu(type)) return false;
        } else if ((game - 1) % kGamesPerType == 0) {
            if (!driver_.goHome() || !driver_.startFromMenu(type)) return false;
        } else if (!driver_.replay()) {
            return false;
        }
        PlayDriver::GameResult result;
        if (!driver_.playToEnd(result)) return false;
        drops_ += result.drops;
        // Must come before the callback, which may take a footprint.
        host_.advance(kSettleSeconds);
        if (after) after(game, result);
    }
    return true;
}

}  // namespace bptest
