// Texts on the graphics card, side by side in one run with the way they were drawn before glyph
// pages: one picture of the whole string (SDL_ttf's, as the font cache used to make it) uploaded
// for each new string. A score counting up a number a frame: pictures sent to the card per frame
// and the frame's time. A screen of forty texts: the frame's time on the card and in our
// rasteriser. And measuring a new number against SDL_ttf sizing it. Needs a display with an
// accelerated renderer (scripts/bench runs it inside Xvfb).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/render/VideoBenchMain.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/text/FontCache.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
const engine::Size kDesign(kWidth, kHeight);

// A text to draw: its string, size and where its block's lower left corner goes.
struct Placed {
    std::string text;
    float size;
    float x, y;
};

void addQuad(engine::DrawList& list, const engine::Texture* texture, float x0, float y0, float x1, float y1, float u0,
             float v0, float u1, float v1, engine::Color4B color) {
    engine::Quad q;
    q.texture = texture;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
    q.color = color;
    list.add(q);
}

// Texts as the text node draws them now: one quad per glyph from the glyph pages.
void addGlyphs(engine::DrawList& list, const Placed& t, engine::Color4B color) {
    for (const engine::GlyphQuad& g : engine::FontCache::getInstance().glyphQuads(t.text, "", t.size)) {
        addQuad(list, g.page, t.x + g.box.getMinX(), t.y + g.box.getMinY(), t.x + g.box.getMaxX(),
                t.y + g.box.getMaxY(), g.u0, g.v0, g.u1, g.v1, color);
    }
}

// Texts as they were drawn before: a picture of the whole string, made once per string and
// size and kept (the old cache kept its last thousand), one quad over the block.
class WholeStringPictures {
public:
    WholeStringPictures() {
        if (TTF_WasInit() == 0) TTF_Init();
    }
    ~WholeStringPictures() {
        pictures_.clear();
        for (auto& [fileAndSize, font] : fonts_) TTF_CloseFont(font);
    }
    void add(engine::DrawList& list, const Placed& t, engine::Color4B color) {
        const engine::Texture* picture = pictureOf(t);
        if (!picture) return;
        addQuad(list, picture, t.x, t.y, t.x + static_cast<float>(picture->getWidth()),
                t.y + static_cast<float>(picture->getHeight()), 0, 0, 1, 1, color);
    }

private:
    const engine::Texture* pictureOf(const Placed& t) {
        const std::string key = std::to_string(static_cast<int>(t.size)) + ":" + t.text;
        auto it = pictures_.find(key);
        if (it != pictures_.end()) return it->second.get();
        // By file and size: a Chinese text resolves to another file than a Latin one of its size.
        const std::string file = engine::FontCache::getInstance().resolve("", t.text);
        TTF_Font*& font = fonts_[{file, static_cast<int>(t.size)}];
        if (!font) font = TTF_OpenFont(file.c_str(), static_cast<int>(t.size));
        if (!font) return nullptr;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(line);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            std::copy_n(row, static_cast<std::size_t>(rgba->w) * 4,
                        pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
        }
        const int w = rgba->w, h = rgba->h;
        SDL_FreeSurface(rgba);
        engine::RefPtr<engine::Texture> picture(engine::Texture::createWithPixels(w, h, std::move(pixels)));
        engine::AutoreleasePool::current().clear();
        if (pictures_.size() >= 1024) pictures_.clear();
        return pictures_.emplace(key, std::move(picture)).first->second.get();
    }

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, engine::RefPtr<engine::Texture>> pictures_;
};

// A background under the texts, as every screen has.
void addBackground(engine::DrawList& list) {
    addQuad(list, nullptr, 0, 0, kWidth, kHeight, 0, 0, 1, 1, engine::Color4B(30, 40, 90, 255));
}

double drawnFrame(engine::Renderer& r, const engine::DrawList& list) {
    const auto t0 = std::chrono::steady_clock::now();
    r.setDesignViewport(kDesign);
    r.invalidate();
    r.render(list, engine::Color4B::BLACK);
    // Reading the frame back waits until the card has drawn it; the buffer is kept so that
    // no frame pays for fresh memory.
    static std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    r.readPixels(pixels, w, h);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::unique_ptr<engine::Renderer>& card() {
    static std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
    return renderer;
}

// A score counting up by seven a frame (a count-up ticks faster than frames come), drawn on the
// card from glyphs and, in the same iterations, as a whole-string picture per number. Manual time
// is the glyph frame's; `uploads_per_frame` is what glyph frames sent, `reference_uploads_per_frame`
// what the whole-string frames sent, once the ten digits have been drawn.
void BM_CountUpOnTheCard(benchmark::State& state) {
    auto& gpu = card();
    if (!gpu) {
        state.SkipWithError("no accelerated renderer: run inside Xvfb with Mesa");
        return;
    }
    WholeStringPictures before;
    const engine::Color4B yellow(255, 220, 40, 255);
    auto frame = [&](int score, bool glyphs, int& uploads) {
        engine::DrawList list;
        addBackground(list);
        const Placed t{std::to_string(score), 96, 170, 760};
        if (glyphs) {
            addGlyphs(list, t, yellow);
        } else {
            before.add(list, t, yellow);
        }
        const double seconds = drawnFrame(*gpu, list);
        uploads += gpu->lastFrameStats().uploads;
        return seconds;
    };
    int warm = 0;
    frame(1234567890, true, warm);  // the digits go in once, before the timing
    int score = 0, ours = 0, reference = 0;
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        score += 7;
        const double g = frame(score, true, ours);
        referenceSeconds += frame(score, false, reference);
        oursSeconds += g;
        state.SetIterationTime(g);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["uploads_per_frame"] = ours / frames;
    state.counters["reference_uploads_per_frame"] = reference / frames;
    state.counters["ratio"] = referenceSeconds > 0 ? oursSeconds / referenceSeconds : 0;
    state.counters["reference_ms"] = referenceSeconds * 1000 / frames;
}
BENCHMARK(BM_CountUpOnTheCard)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5)->Repetitions(3);

// Forty texts (labels, numbers, sentences, Chinese) over a background: a frame drawn from glyphs
// against the same frame drawn from whole-string pictures already made and uploaded, on the
// card (argument 0) or in our rasteriser (argument 1). Manual time is the glyph frame's.
void BM_TextHeavyScreen(benchmark::State& state) {
    const bool onCard = state.range(0) == 0;
    std::unique_ptr<engine::Renderer> software = engine::Renderer::createOffscreen(kWidth, kHeight);
    engine::Renderer* r = onCard ? card().get() : software.get();
    if (!r) {
        state.SkipWithError("no accelerated renderer: run inside Xvfb with Mesa");
        return;
    }
    const char* const words[] = {"Score",
                                 "Best 98765",
                                 "Level 3",
                                 "Do you want to leave the game?",
                                 "NORMAL",
                                 "\xe6\x96\xb9\xe5\x9d\x97\xe6\x8b\xbc\xe5\x9b\xbe",
                                 "\xe6\x9c\x80\xe9\xab\x98\xe5\x88\x86 1200",
                                 "Sound",
                                 "Music",
                                 "12345"};
    std::vector<Placed> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(Placed{words[i % 10], 24.0f + static_cast<float>(i % 4) * 12,
                               10.0f + static_cast<float>(i % 2) * 260, 20.0f + static_cast<float>(i / 2) * 46});
    }
    WholeStringPictures before;
    engine::DrawList glyphs, pictures;
    addBackground(glyphs);
    addBackground(pictures);
    const engine::Color4B white = engine::Color4B::WHITE;
    for (const Placed& t : texts) {
        addGlyphs(glyphs, t, white);
        before.add(pictures, t, white);
    }
    drawnFrame(*r, glyphs);  // uploads happen once, before the timing
    drawnFrame(*r, pictures);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const double g = drawnFrame(*r, glyphs);
        reference += drawnFrame(*r, pictures);
        ours += g;
        state.SetIterationTime(g);
    }
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["reference_ms"] = benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(glyphs.quads().size());
    state.counters["reference_quads"] = static_cast<double>(pictures.quads().size());
    if (onCard) {
        drawnFrame(*r, glyphs);
        state.counters["draw_calls"] = r->lastFrameStats().drawCalls;
        state.counters["texture_switches"] = r->lastFrameStats().textureSwitches;
        drawnFrame(*r, pictures);
        state.counters["reference_draw_calls"] = r->lastFrameStats().drawCalls;
        state.counters["reference_texture_switches"] = r->lastFrameStats().textureSwitches;
    }
    state.SetLabel(onCard ? "graphics card" : "software rasteriser");
}
BENCHMARK(BM_TextHeavyScreen)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("software")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(3);

// Measuring the number a count-up shows next (a new string each time, as every tick makes):
// the font cache's measure from its kept glyphs against SDL_ttf sizing the same string, the way
// the cache measured before, in the same iterations. Manual time is the cache's.
void BM_MeasureACountUpNumber(benchmark::State& state) {
    engine::FontCache& fonts = engine::FontCache::getInstance();
    if (TTF_WasInit() == 0) TTF_Init();
    TTF_Font* font = TTF_OpenFont(fonts.resolve("", "0").c_str(), 72);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    fonts.measure("0123456789", "", 72);  // the digits are kept once, before the timing
    int score = 100000;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const std::string text = std::to_string(++score);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fonts.measure(text, "", 72));
        const auto t1 = std::chrono::steady_clock::now();
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        benchmark::DoNotOptimize(w);
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    TTF_CloseFont(font);
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["reference_us"] = benchmark::Counter(reference * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeasureACountUpNumber)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(0.5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    return runWithVideo(argc, argv, "bench_text", [] {
        card().reset();
        engine::FontCache::getInstance().clear();
    });
}
