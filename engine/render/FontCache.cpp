// Font resolution (search path, alias table through fontconfig, CJK fallback) and text
// rasterisation with SDL_ttf, cached per string, font and size.
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kAliasTable = "fonts/aliases.txt";
constexpr const char* kFallbackPattern = "DejaVu Sans";
// The pattern names a language and no family, so fontconfig chooses whichever installed font suits
// simplified Chinese.
constexpr const char* kChinesePattern = ":lang=zh-cn";
// Enough for every text of a few screens at once; a count-up that makes a new string every
// tick evicts its old numbers instead of growing without bound.
constexpr std::size_t kMaxCachedTexts = 1024;
// Measured sizes are small; a count-up measures every number it shows, and a full table is
// simply emptied.
constexpr std::size_t kMaxCachedMeasures = 4096;

struct FontFile {
    std::string file;  // empty: no font at all
    int index = 0;
    bool operator<(const FontFile& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

struct CachedText {
    RefPtr<Texture> texture;
    std::uint64_t lastUse = 0;
};

// Everything the functions below share. Nothing here takes a lock, so the cache has to be used
// from one thread.
struct State {
    bool ttfReady = false;
    bool fcReady = false;
    // What the resolutions below were made for: a new search order may find other files.
    std::string root;
    // Starts at the highest value, which a real generation is not expected to equal, so the first
    // checkSearchOrder() fills in root.
    std::uint64_t searchGeneration = ~std::uint64_t{0};
    bool aliasesLoaded = false;
    std::map<std::string, std::string> aliases;
    // The flag gives one name two entries: "Title" may resolve to its own file for Latin text and
    // to a CJK font for Chinese text.
    std::map<std::pair<std::string, bool>, FontFile> resolved;     // (name, needs Chinese) -> file
    // Owns the open faces until closeFaces(). A null entry is a font that failed to open, kept so
    // that it is not tried again for every text.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> faces;  // (file, index, size)
    std::unordered_map<std::string, CachedText> texts;
    std::unordered_map<std::string, Size> measures;  // by the same key as texts
    // Counts uses rather than time: each hit or insert in rasterize() takes the next number, so no
    // two texts share a lastUse.
    std::uint64_t useClock = 0;
    std::set<std::string> reported;
};

State& state() {
    static State s;
    return s;
}

// The key, not the line, decides what counts as a repeat. The set outlives a change of search
// order; clear() empties it, after which the same problem is logged again.
void reportOnce(const std::string& key, const std::string& line) {
    if (state().reported.insert(key).second) log("%s", line.c_str());
}

// A failed start is not remembered, so the next call tries again, while its log line appears once.
bool ensureTtf() {
    State& s = state();
    if (!s.ttfReady) {
        if (TTF_Init() != 0) {
            reportOnce("ttf", std::string("font: cannot start the font renderer: ") + TTF_GetError());
            return false;
        }
        s.ttfReady = true;
    }
    return true;
}

// Pointers handed out by openFace() are dead after this, so none may be held across a call to it.
void closeFaces() {
    for (auto& [key, face] : state().faces) TTF_CloseFont(face);
    state().faces.clear();
}

// Drops resolutions made under another search order (a language change puts a new folder first).
void checkSearchOrder() {
    // Has to run before any lookup in resolved, texts or measures, or a text made with the
    // previous folder's font would be returned. The faces stay open: they are keyed by file, index
    // and size, not by the name that led to them.
    State& s = state();
    const FileUtils& files = FileUtils::getInstance();
    if (s.searchGeneration == files.getSearchGeneration()) return;
    s.searchGeneration = files.getSearchGeneration();
    s.root = files.getResourceRoot();
    s.aliasesLoaded = false;
    s.aliases.clear();
    s.resolved.clear();
    s.texts.clear();
    s.measures.clear();
}

std::string trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

void loadAliases() {
    State& s = state();
    if (s.aliasesLoaded) return;
    // Set before the read, so a missing table costs one attempt per search order instead of one
    // for every name resolved.
    s.aliasesLoaded = true;
    std::string text;
    if (!FileUtils::getInstance().getContents(kAliasTable, text)) {
        reportOnce(std::string("aliases:") + s.root, std::string("font: no alias table ") + kAliasTable);
        return;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A '#' starts a comment anywhere in the line, so neither a name nor a pattern can contain
        // one.
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        // Splits at the first '=', which leaves later ones to the pattern: "Title = :lang=zh-cn"
        // gives the name "Title" and the pattern ":lang=zh-cn". Lines without '=' are skipped.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = trim(line.substr(0, eq));
        std::string pattern = trim(line.substr(eq + 1));
        // Assignment lets the last of several lines for one name win. Empty names are dropped, so
        // the default font, asked for with an empty name, never finds an alias.
        if (!name.empty() && !pattern.empty()) s.aliases[name] = pattern;
    }
}

std::string lower(std::string text) {
    // The cast to unsigned char matters for UTF-8 names: tolower() is undefined for negative char
    // values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The font fontconfig picks for a pattern; `familyMatched` says whether the family the pattern
// asks for is the one found (fontconfig always answers its nearest font).
FontFile fontconfigMatch(const std::string& pattern, bool* familyMatched = nullptr) {
    State& s = state();
    if (!s.fcReady) {
        if (!FcInit()) return {};
        s.fcReady = true;
    }
    FontFile out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return out;
    // Both substitutions have to come before FcFontMatch(): they apply the configured rules and
    // fill in defaults that the matching relies on.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // Copied here because the string belongs to the match pattern, which is destroyed
            // below.
            out.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        }
        if (familyMatched) {
            *familyMatched = true;
            FcChar8* wanted = nullptr;
            if (FcPatternGetString(pat, FC_FAMILY, 0, &wanted) == FcResultMatch && wanted) {
                *familyMatched = false;
                FcChar8* family = nullptr;
                // A font may carry several family names, for example one per language, so each is
                // compared, ignoring case, until one fits.
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
                    if (lower(reinterpret_cast<const char*>(family)) == lower(reinterpret_cast<const char*>(wanted))) {
                        *familyMatched = true;
                        break;
                    }
                }
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

// Answers the shared face for a file, index and size, opening it on first use. The cache keeps
// ownership, so callers must not close it. Null means no font file, no font renderer, or a file
// that would not open.
TTF_Font* openFace(const FontFile& font, int size) {
    if (font.file.empty() || !ensureTtf()) return nullptr;
    State& s = state();
    const auto key = std::make_tuple(font.file, font.index, size);
    auto it = s.faces.find(key);
    if (it != s.faces.end()) return it->second;
    // Collections (.ttc) hold several faces; the index picks the one fontconfig meant.
    TTF_Font* face = TTF_OpenFontIndex(font.file.c_str(), size, font.index);
    if (!face) reportOnce("open:" + font.file, "font: cannot open " + font.file + ": " + TTF_GetError());
    s.faces.emplace(key, face);
    return face;
}

// Proves that SDL_ttf can open the file, since a path being found does not show that. Size 16 is
// the one hasGlyphs() uses as well, so both checks share one cached face.
bool readable(const FontFile& font) { return openFace(font, 16) != nullptr; }

// Wider than Chinese ideographs: the ranges also take in kana, CJK punctuation and full-width
// forms, so U+3002 counts and a text with just that mark gets the CJK check. Hangul syllables such
// as U+AC00 do not count.
bool isChinese(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FA1F);
}

std::vector<char32_t> chineseIn(const std::string& utf8) {
    std::vector<char32_t> out;
    for (char32_t cp : utf8ToCodePoints(utf8)) {
        if (isChinese(cp)) out.push_back(cp);
    }
    return out;
}

// One missing character is enough to reject the font. An empty list passes for any font that
// opens.
bool hasGlyphs(const FontFile& font, const std::vector<char32_t>& wanted) {
    TTF_Font* face = openFace(font, 16);
    if (!face) return false;
    for (char32_t cp : wanted) {
        if (!TTF_GlyphIsProvided32(face, static_cast<Uint32>(cp))) return false;
    }
    return true;
}

// Tries the sources from most to least specific: a font file on the search path, the alias table,
// an installed family of that name, then the fallback. A candidate that does not open passes the
// search on to the next one. An empty file in the answer means that even the fallback failed.
FontFile resolveByName(const std::string& name) {
    const FileUtils& files = FileUtils::getInstance();
    if (!name.empty()) {
        for (const std::string& candidate : {name, std::string("fonts/") + name}) {
            const std::string path = files.fullPathForFilename(candidate);
            if (!path.empty() && readable({path, 0})) return {path, 0};
        }
    }
    loadAliases();
    const auto alias = state().aliases.find(name);
    if (alias != state().aliases.end()) {
        bool familyMatched = true;
        // An alias accepts the nearest font even when the family differs, and logs the
        // substitution. The table named a wish for this font, so a close match beats the general
        // fallback.
        FontFile font = fontconfigMatch(alias->second, &familyMatched);
        if (!font.file.empty() && readable(font)) {
            if (!familyMatched) {
                reportOnce("alias:" + name,
                           "font: " + alias->second + " for " + name + " is not installed, using " + font.file);
            }
            return font;
        }
    }
    if (!name.empty()) {
        bool familyMatched = false;
        FontFile font = fontconfigMatch(name, &familyMatched);
        // Here the family has to match. Fontconfig answers some font for any name, so without this
        // test a misspelt name would pass as found and the "missing" line below would not be
        // logged.
        if (familyMatched && !font.file.empty() && readable(font)) return font;
    }
    FontFile fallback = fontconfigMatch(kFallbackPattern);
    if (!fallback.file.empty() && readable(fallback)) {
        // No name asks for the default font; only a name that was asked for and not found is news.
        if (!name.empty()) reportOnce("missing:" + name, "font: cannot find " + name + ", using " + fallback.file);
        return fallback;
    }
    reportOnce("none:" + name, "font: cannot find " + name + " nor a fallback font");
    return {};
}

// Picks one font for the whole text. When a single CJK character is missing from the named font,
// the Latin letters beside it are drawn in the CJK font too.
FontFile resolveFor(const std::string& name, const std::string& utf8) {
    checkSearchOrder();
    const std::vector<char32_t> chinese = chineseIn(utf8);
    const bool needsChinese = !chinese.empty();
    State& s = state();
    auto key = std::make_pair(name, needsChinese);
    auto it = s.resolved.find(key);
    // A stored Chinese entry was checked against an earlier text's characters, so it is checked
    // again for this one. If it lacks a character, the name is resolved afresh, and the entry is
    // replaced only by a font that has them all.
    if (it != s.resolved.end() && (!needsChinese || hasGlyphs(it->second, chinese))) return it->second;

    FontFile font = resolveByName(name);
    if (needsChinese && !hasGlyphs(font, chinese)) {
        FontFile cjk = fontconfigMatch(kChinesePattern);
        if (!cjk.file.empty() && readable(cjk)) {
            font = cjk;
        } else {
            reportOnce("cjk", "font: no font with Chinese characters for " + name);
        }
    }
    // A text whose characters this font lacks must not pin a Chinese font for every later text.
    if (!needsChinese || hasGlyphs(font, chinese)) s.resolved[key] = font;
    return font;
}

int pixelSize(float fontSize) {
    // Written as a negation so that NaN also gives 1, along with zero, negatives and fractions
    // below 1. Otherwise 24.5 becomes 25 and 5000 is cut to 2048.
    if (!(fontSize >= 1)) return 1;
    return static_cast<int>(std::lround(std::min(fontSize, 2048.0f)));
}

// Yields at least one line: an empty text gives one empty line and "a\n" gives "a" and an empty
// one. layoutText() relies on this when it subtracts 1 from the count.
std::vector<std::string> splitLines(const std::string& utf8) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto nl = utf8.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(utf8.substr(start));
            break;
        }
        lines.push_back(utf8.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

struct Layout {
    int width = 0;
    int height = 0;
    int lineSkip = 0;
    std::vector<std::string> lines;
};

// Shared by measureUncached() and rasterize(), so a measured size and the drawn texture agree. An
// empty text has width 0 here; rasterize() widens it to 1 pixel.
Layout layoutText(TTF_Font* face, const std::string& utf8) {
    Layout layout;
    layout.lines = splitLines(utf8);
    layout.lineSkip = std::max(TTF_FontLineSkip(face), 1);
    for (const std::string& line : layout.lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(face, line.c_str(), &w, &h) == 0) layout.width = std::max(layout.width, w);
    }
    // The last line needs the full font height, the ones before it one skip each: two lines with a
    // skip of 28 and a height of 27 give 28 + 27 = 55.
    layout.height = layout.lineSkip * static_cast<int>(layout.lines.size() - 1) + std::max(TTF_FontHeight(face), 1);
    return layout;
}

// One key for a text in a font at a pixel size; names and texts may hold any byte but NUL.
std::string textKey(const std::string& utf8, const std::string& fontName, int size) {
    // The NUL separators keep the parts apart: without them font "A1" at size 2 and font "A" at
    // size 12 would both begin "A12".
    std::string key = fontName;
    key += '\0';
    key += std::to_string(size);
    key += '\0';
    key += utf8;
    return key;
}

Size measureUncached(const std::string& utf8, const std::string& fontName, int size) {
    TTF_Font* face = openFace(resolveFor(fontName, utf8), size);
    if (!face) {
        // With no font at all the placeholder still needs a size that grows with the text.
        const float side = static_cast<float>(size);
        // Five characters at size 20 give 20 * 0.6 * 5 = 60 by 20. A '\n' counts as one more
        // character, and the height stays that of one line.
        return Size(side * 0.6f * static_cast<float>(utf8ToCodePoints(utf8).size()), side);
    }
    const Layout layout = layoutText(face, utf8);
    return Size(static_cast<float>(layout.width), static_cast<float>(layout.height));
}

void evictOldTexts() {
    State& s = state();
    if (s.texts.size() < kMaxCachedTexts) return;
    // Keep the most recent half: they are the texts of the screens being drawn now.
    std::vector<std::uint64_t> uses;
    uses.reserve(s.texts.size());
    for (const auto& [key, entry] : s.texts) uses.push_back(entry.lastUse);
    // Finds the median use without sorting everything. With 1024 texts the cut is the 513th oldest
    // use, so up to 512 older ones can go in one pass and the next pass is many inserts away.
    std::nth_element(uses.begin(), uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2), uses.end());
    const std::uint64_t cut = uses[uses.size() / 2];
    for (auto it = s.texts.begin(); it != s.texts.end();) {
        // A count of 1 is the cache's own reference. Texts that something else holds stay however
        // old they are, so the map can grow past its limit while they are in use.
        if (it->second.lastUse < cut && it->second.texture->getReferenceCount() <= 1) {
            it = s.texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

std::string FontCache::resolve(const std::string& fontName, const std::string& utf8) {
    return resolveFor(fontName, utf8).file;
}

Size FontCache::measure(const std::string& utf8, const std::string& fontName, float fontSize) {
    checkSearchOrder();
    State& s = state();
    const int size = pixelSize(fontSize);
    std::string key = textKey(utf8, fontName, size);
    auto it = s.measures.find(key);
    if (it != s.measures.end()) return it->second;
    const Size measured = measureUncached(utf8, fontName, size);
    // Emptied before the insert, so the new size survives. The result is a copy in a local, which
    // the clearing cannot touch.
    if (s.measures.size() >= kMaxCachedMeasures) s.measures.clear();
    s.measures.emplace(std::move(key), measured);
    return measured;
}

// The cache keeps the reference and the caller borrows the pointer: whoever needs the texture
// beyond a later rasterize(), a change of search order or clear() has to retain it.
Texture* FontCache::rasterize(const std::string& utf8, const std::string& fontName, float fontSize) {
    checkSearchOrder();
    State& s = state();
    const int size = pixelSize(fontSize);
    std::string key = textKey(utf8, fontName, size);
    auto it = s.texts.find(key);
    if (it != s.texts.end()) {
        it->second.lastUse = ++s.useClock;
        return it->second.texture.get();
    }
    // Runs before the new texture exists, so the text about to be returned cannot be among those
    // dropped.
    evictOldTexts();

    Texture* texture = nullptr;
    TTF_Font* face = openFace(resolveFor(fontName, utf8), size);
    if (face) {
        const Layout layout = layoutText(face, utf8);
        const int w = std::max(layout.width, 1);
        const int h = std::max(layout.height, 1);
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (canvas) {
            // Transparent white, so that blending white glyphs in keeps their edges white rather
            // than darkening them towards the background's black.
            SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
            const SDL_Color white{255, 255, 255, 255};
            for (std::size_t i = 0; i < layout.lines.size(); ++i) {
                const std::string& line = layout.lines[i];
                // SDL_ttf reports an error for a text of zero width. The line still takes its
                // place in the block, because positions follow from i.
                if (line.empty()) continue;
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, line.c_str(), white);
                if (!glyphs) {
                    reportOnce("render:" + fontName, "font: cannot draw text in " + fontName + ": " + TTF_GetError());
                    continue;
                }
                // Blending keeps what is already on the canvas where the glyph boxes of
                // neighbouring lines overlap, which happens when the line skip is smaller than the
                // font height.
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
                // Each line centred in the block: a text node is placed by its centre, and a
                // question broken over two lines reads as one centred paragraph.
                SDL_Rect at{std::max(0, (w - glyphs->w) / 2), static_cast<int>(i) * layout.lineSkip, glyphs->w,
                            glyphs->h};
                SDL_BlitSurface(glyphs, nullptr, canvas, &at);
                SDL_FreeSurface(glyphs);
            }
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
            SDL_LockSurface(canvas);
            const auto* src = static_cast<const std::uint8_t*>(canvas->pixels);
            for (int y = 0; y < h; ++y) {
                // Copied row by row because a surface row may be padded: pitch can exceed w * 4,
                // while the texture's pixels are packed.
                std::copy_n(src + static_cast<std::size_t>(y) * canvas->pitch, static_cast<std::size_t>(w) * 4,
                            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w * 4));
            }
            SDL_UnlockSurface(canvas);
            SDL_FreeSurface(canvas);
            texture = Texture::make(w, h, std::move(pixels), {});
        }
    }
    if (!texture) {
        // Reached without a font and also when the canvas could not be made. Using measure() gives
        // the placeholder the room the text would have taken, so a layout built on it still holds.
        const Size box = measure(utf8, fontName, fontSize);
        texture = Texture::makePlaceholder(std::max(static_cast<int>(box.width), 1),
                                           std::max(static_cast<int>(box.height), 1), {});
    }
    CachedText entry;
    entry.texture = RefPtr<Texture>(texture);
    // Without this release the count would stay one too high, and evictOldTexts() would take every
    // text for one still in use.
    texture->release();  // the cache's reference is the creator's
    entry.lastUse = ++s.useClock;
    s.texts.emplace(std::move(key), std::move(entry));
    return texture;
}

std::size_t FontCache::getCachedTextCount() const { return state().texts.size(); }

// The font libraries stay started; only what was made with them goes. Textures held elsewhere live
// on through their own references.
void FontCache::clear() {
    State& s = state();
    s.texts.clear();
    s.measures.clear();
    closeFaces();
    s.resolved.clear();
    s.aliases.clear();
    s.aliasesLoaded = false;
    s.reported.clear();
    s.root.clear();
    // Makes the next checkSearchOrder() see a change, which sets root again after it was emptied
    // above.
    s.searchGeneration = ~std::uint64_t{0};
}

}  // namespace engine
