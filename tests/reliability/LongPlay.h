// Many games in one process, as a long session of one player: a few games of a type with the
// replay button, then home and on to the next type. After each game it measures what the
// engine holds (textures, timers, listeners, observers, resident memory) so growth shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "tests/reliability/PlayDriver.h"

namespace engine {
class HeadlessHost;
}

namespace bptest {

struct Footprint {
    std::size_t textures = 0;    // pictures in the texture cache
    std::size_t fontGlyphs = 0;  // glyph pictures in the font cache
    std::size_t timers = 0;      // scheduler entries
    std::size_t listeners = 0;   // touch and key listeners
    std::size_t observers = 0;   // notification observers
    std::size_t nodes = 0;       // nodes in the running scene
    std::size_t layers = 0;      // children of the play layer (its layout, board, tray, modals)
    std::size_t audioCalls = 0;  // calls the audio engine keeps in its record
    long residentKb = 0;         // resident memory of the process

    // Everything but the node count, which follows the deal, and the memory figure, which the
    // allocator makes noisy.
    bool sameHoldingsAs(const Footprint& o) const {
        return textures == o.textures && fontGlyphs == o.fontGlyphs && timers == o.timers && listeners == o.listeners &&
               observers == o.observers && layers == o.layers;
    }
    std::string describe() const;
};

class LongPlay {
public:
    // Games of one type in a row before the trip home to the next type.
    static constexpr int kGamesPerType = 3;

    LongPlay(engine::HeadlessHost& host, std::uint64_t seed);

    // Plays `games` games from the main menu; `after` runs once each game is over and its
    // layer rests (game numbers from 1). False at the first game the driver could not play,
    // with the reason in lastError().
    bool play(int games, const std::function<void(int game, const PlayDriver::GameResult&)>& after);

    // What the engine holds now.
    Footprint footprint() const;
    static long residentKb();

    const std::string& lastError() const { return driver_.lastError(); }
    long drops() const { return drops_; }

private:
    engine::HeadlessHost& host_;
    PlayDriver driver_;
    long drops_ = 0;
};

}  // namespace bptest
