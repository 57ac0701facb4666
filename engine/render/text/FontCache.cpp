// Font resolution (search path, alias table through fontconfig, CJK fallback); texts shaped with
// HarfBuzz and their glyphs rendered with FreeType, hinted as SDL_ttf hints them, so that a text
// has the size and the pixels SDL_ttf gives it; SDL_ttf answers the faces' metrics.
#include "engine/render/text/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SearchOrderCache.h"
#include "engine/render/text/GlyphAtlas.h"

namespace engine {

namespace {

constexpr const char* kAliasTable = "fonts/aliases.txt";
constexpr const char* kFallbackPattern = "DejaVu Sans";
constexpr const char* kChinesePattern = ":lang=zh-cn";
// Laid-out texts are small; a count-up lays out every number it shows, and a full table is
// simply emptied (the glyphs stay).
constexpr std::size_t kMaxCachedLayouts = 4096;
// As SDL_ttf loads glyphs with its default hinting: the same advances, the same pixels.
constexpr FT_Int32 kGlyphLoad = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

struct FontFile {
    std::string file;  // empty: no font at all
    int index = 0;
    bool operator<(const FontFile& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

// A glyph of one face: its coverage until it goes onto a glyph page, its box from the pen.
struct Glyph {
    int left = 0;  // from the pen to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // width * rows, dropped once on a page
    bool placed = false;
    GlyphAtlas::Spot spot;
};

// A font file's bytes, read once for every size of every face in it. FreeType opening the file
// itself maps the whole file again for each face and size (ten sizes of one font were ten
// mappings, 2.4 MB resident); one shared mapping costs only the pages some size has read.
class FontBytes {
public:
    explicit FontBytes(const std::string& file) {
#ifndef __EMSCRIPTEN__
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                mapped_ = at;
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
        if (fd >= 0) close(fd);
        if (mapped_) return;
#endif
        std::ifstream in(file, std::ios::binary);
        read_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        size_ = read_.size();
    }
    ~FontBytes() {
#ifndef __EMSCRIPTEN__
        if (mapped_) munmap(mapped_, size_);
#endif
    }
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;

    const FT_Byte* data() const {
        return static_cast<const FT_Byte*>(mapped_ ? mapped_ : static_cast<const void*>(read_.data()));
    }
    FT_Long size() const { return static_cast<FT_Long>(size_); }

private:
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;  // where there is no mapping
};

// A font file at one pixel size: SDL_ttf's font for its metrics and glyph checks, and the same
// file opened in FreeType with a HarfBuzz font on it for shaping and glyph pictures.
struct Face {
    TTF_Font* ttf = nullptr;
    FT_Face outlines = nullptr;
    hb_font_t* shaper = nullptr;
    bool shaperTried = false;
    std::unordered_map<unsigned, Glyph> glyphs;  // by glyph index
};

struct PlacedGlyph {
    Glyph* glyph = nullptr;
    int x = 0, y = 0;  // the glyph's first column and row in the block, from its top left
};

struct TextLayout {
    Size size;
    std::vector<PlacedGlyph> glyphs;
    const Texture* placeholder = nullptr;  // no font at all: a checker the size of the block
    // Made when the text is first drawn: measuring alone puts nothing on a glyph page.
    bool quadsMade = false;
    std::vector<GlyphQuad> quads;
};

using AliasTable = std::map<std::string, std::string>;

struct State {
    bool ttfReady = false;
    bool fcReady = false;
    FT_Library freetype = nullptr;
    hb_buffer_t* shaping = nullptr;
    // By file; the faces read from them (never closed) for as long as the process runs.
    std::map<std::string, std::unique_ptr<FontBytes>> fontBytes;
    // Resolutions, the alias table and laid-out texts hold for one search order: a new one
    // (a language folder put first) may find other files by the same names.
    SearchOrderCache<AliasTable> aliasTables;                 // by the table's name
    SearchOrderCache<FontFile> resolved;                      // by name and whether Chinese is needed
    SearchOrderCache<TextLayout> layouts;                     // by text key
    std::map<std::tuple<std::string, int, int>, Face> faces;  // (file, index, size)
    GlyphAtlas atlas;
    // Checkers by size, kept as the glyph pages are: a quad drawn this frame must outlive the
    // table of laid-out texts emptying before the frame is rendered.
    std::map<std::pair<int, int>, RefPtr<Texture>> placeholders;
    std::set<std::string> reported;
};

State& state() {
    static State s;
    return s;
}

void reportOnce(const std::string& key, const std::string& line) {
    if (state().reported.insert(key).second) log("%s", line.c_str());
}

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

void closeFaces() {
    for (auto& [key, face] : state().faces) {
        if (face.shaper) hb_font_destroy(face.shaper);
        if (face.outlines) FT_Done_Face(face.outlines);
        if (face.ttf) TTF_CloseFont(face.ttf);
    }
    state().faces.clear();
}

std::string trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

const AliasTable& aliases() {
    State& s = state();
    if (const AliasTable* known = s.aliasTables.find(kAliasTable)) return *known;
    AliasTable table;
    std::string text;
    if (!FileUtils::getInstance().getContents(kAliasTable, text)) {
        reportOnce(std::string("aliases:") + FileUtils::getInstance().getResourceRoot(),
                   std::string("font: no alias table ") + kAliasTable);
        return s.aliasTables.keep(kAliasTable, std::move(table));
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = trim(line.substr(0, eq));
        std::string pattern = trim(line.substr(eq + 1));
        if (!name.empty() && !pattern.empty()) table[name] = pattern;
    }
    return s.aliasTables.keep(kAliasTable, std::move(table));
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

#ifdef __EMSCRIPTEN__
// A page has no fontconfig: it carries the few fonts the alias table and the fallbacks name, in
// one folder of its file system, and this table gives fontconfig's answers for those patterns
// (the page's build picks the files with fontconfig itself, by the same patterns).
FontFile fontconfigMatch(const std::string& pattern, bool* familyMatched = nullptr) {
    static const std::map<std::string, std::string> kPageFonts = {
        {"dejavu sans", "DejaVuSans.ttf"},
        {"dejavu sans:bold", "DejaVuSans-Bold.ttf"},
        {"dejavu sans condensed", "DejaVuSansCondensed.ttf"},
        {"wenquanyi micro hei", "WenQuanYiMicroHei.ttf"},
        {":lang=zh-cn", "WenQuanYiMicroHei.ttf"},
    };
    auto found = kPageFonts.find(lower(pattern));
    if (familyMatched) *familyMatched = found != kPageFonts.end();
    // Like fontconfig, an unknown pattern answers the nearest font: the plain face.
    if (found == kPageFonts.end()) found = kPageFonts.find("dejavu sans");
    return {std::string("/fonts/") + found->second, 0};
}
#else
// fontconfig's start begun early on a thread of its own (never destroyed: the thread may outlive
// every static at the process's exit); invalid when none was.
std::shared_future<void>& earlyFontconfigStart() {
    static auto* start = new std::shared_future<void>();
    return *start;
}

// The font fontconfig picks for a pattern; `familyMatched` says whether the family the pattern
// asks for is the one found (fontconfig always answers its nearest font).
FontFile fontconfigMatch(const std::string& pattern, bool* familyMatched = nullptr) {
    State& s = state();
    if (!s.fcReady) {
        // Only the waiting is on this thread; fontconfig is then called from here alone.
        if (earlyFontconfigStart().valid()) earlyFontconfigStart().wait();
        if (!FcInit()) return {};
        s.fcReady = true;
    }
    FontFile out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return out;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            out.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        }
        if (familyMatched) {
            *familyMatched = true;
            FcChar8* wanted = nullptr;
            if (FcPatternGetString(pat, FC_FAMILY, 0, &wanted) == FcResultMatch && wanted) {
                *familyMatched = false;
                FcChar8* family = nullptr;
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
#endif

// The face of a font at a pixel size, or null when SDL_ttf cannot open it.
Face* openFace(const FontFile& font, int size) {
    if (font.file.empty() || !ensureTtf()) return nullptr;
    State& s = state();
    const auto key = std::make_tuple(font.file, font.index, size);
    auto it = s.faces.find(key);
    if (it == s.faces.end()) {
        // Collections (.ttc) hold several faces; the index picks the one fontconfig meant.
        Face face;
        face.ttf = TTF_OpenFontIndex(font.file.c_str(), size, font.index);
        if (!face.ttf) reportOnce("open:" + font.file, "font: cannot open " + font.file + ": " + TTF_GetError());
        it = s.faces.emplace(key, std::move(face)).first;
    }
    return it->second.ttf ? &it->second : nullptr;
}

// The face's FreeType outlines and HarfBuzz font, opened when it first lays out a text; false
// (one log line) when they cannot be.
bool readyToShape(Face& face, const FontFile& font, int size) {
    if (face.shaper) return true;
    if (face.shaperTried) return false;
    face.shaperTried = true;
    State& s = state();
    if (!s.freetype && FT_Init_FreeType(&s.freetype) != 0) {
        s.freetype = nullptr;
        reportOnce("freetype", "font: cannot start FreeType");
        return false;
    }
    std::unique_ptr<FontBytes>& bytes = s.fontBytes[font.file];
    if (!bytes) bytes = std::make_unique<FontBytes>(font.file);
    // SDL_ttf sizes a scalable face in points at 72 dots per inch: a point is a pixel.
    if (bytes->size() == 0 ||
        FT_New_Memory_Face(s.freetype, bytes->data(), bytes->size(), font.index, &face.outlines) != 0 ||
        FT_Set_Char_Size(face.outlines, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0) != 0) {
        if (face.outlines) FT_Done_Face(face.outlines);
        face.outlines = nullptr;
        reportOnce("outlines:" + font.file, "font: cannot lay out glyphs of " + font.file);
        return false;
    }
    face.shaper = hb_ft_font_create(face.outlines, nullptr);
    hb_ft_font_set_load_flags(face.shaper, kGlyphLoad);
    return true;
}

bool readable(const FontFile& font) { return openFace(font, 16) != nullptr; }

bool isChinese(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FA1F);
}

std::vector<char32_t> chineseIn(const std::string& utf8) {
    std::vector<char32_t> out;
    // Every Chinese character is three or four bytes in UTF-8 and starts with 0xE2 or above: a
    // text without such a byte (a number, most Latin texts) needs no decoding.
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE2; })) {
        return out;
    }
    for (char32_t cp : utf8ToCodePoints(utf8)) {
        if (isChinese(cp)) out.push_back(cp);
    }
    return out;
}

bool hasGlyphs(const FontFile& font, const std::vector<char32_t>& wanted) {
    Face* face = openFace(font, 16);
    if (!face) return false;
    for (char32_t cp : wanted) {
        if (!TTF_GlyphIsProvided32(face->ttf, static_cast<Uint32>(cp))) return false;
    }
    return true;
}

FontFile resolveByName(const std::string& name) {
    const FileUtils& files = FileUtils::getInstance();
    if (!name.empty()) {
        for (const std::string& candidate : {name, std::string("fonts/") + name}) {
            const std::string path = files.fullPathForFilename(candidate);
            if (!path.empty() && readable({path, 0})) return {path, 0};
        }
    }
    const AliasTable& table = aliases();
    const auto alias = table.find(name);
    if (alias != table.end()) {
        bool familyMatched = true;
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

FontFile resolveFor(const std::string& name, const std::string& utf8) {
    const std::vector<char32_t> chinese = chineseIn(utf8);
    const bool needsChinese = !chinese.empty();
    State& s = state();
    const std::string key = name + (needsChinese ? std::string(1, '\0') + "zh" : std::string());
    const FontFile* known = s.resolved.find(key);
    if (known && (!needsChinese || hasGlyphs(*known, chinese))) return *known;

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
    if (!needsChinese || hasGlyphs(font, chinese)) s.resolved.keep(key, font);
    return font;
}

int pixelSize(float fontSize) {
    if (!(fontSize >= 1)) return 1;
    return static_cast<int>(std::lround(std::min(fontSize, 2048.0f)));
}

// One key for a text in a font at a pixel size; names and texts may hold any byte but NUL.
// Written into `key`, whose room is kept from one look-up to the next.
void makeTextKey(const std::string& utf8, const std::string& fontName, int size, std::string& key) {
    key.assign(fontName);
    key += '\0';
    // A label asks for its text every time it changes (a score counting up): no printf here.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, size).ptr;
    key.append(digits, static_cast<std::size_t>(end - digits));
    key += '\0';
    key += utf8;
}

// The glyph's picture, rendered the first time any text needs it.
Glyph& glyphOf(Face& face, unsigned index) {
    auto found = face.glyphs.find(index);
    if (found != face.glyphs.end()) return found->second;
    Glyph& glyph = face.glyphs[index];
    FT_GlyphSlot slot = face.outlines->glyph;
    if (FT_Load_Glyph(face.outlines, index, kGlyphLoad) != 0 || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;  // drawn as nothing, as SDL_ttf leaves a glyph it cannot load
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        // A negative pitch stores the rows bottom up.
        const int row = bitmap.pitch >= 0 ? y : glyph.rows - 1 - y;
        const std::uint8_t* from = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bitmap.pitch);
        std::uint8_t* to = glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width);
        for (int x = 0; x < glyph.width; ++x) {
            // Bitmap fonts without grey levels give one bit a pixel.
            to[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO   ? ((from[x / 8] >> (7 - x % 8)) & 1) * 255
                    : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? from[x]
                                                              : 0;
        }
    }
    return glyph;
}

// One line shaped, its glyphs appended to `out` placed from the line's own top left; answers the
// line's width. The pen positions are HarfBuzz's (26.6 fixed point, left to right, no script:
// the way SDL_ttf shapes), each glyph at the whole pixel left of its pen plus its bearing. The
// line's box spans the pen's start and end and every glyph's ink; when ink lies left of the
// pen's start or above the ascent, the whole line moves right or down to keep it.
int shapeLine(Face& face, std::string_view text, int ascent, std::vector<PlacedGlyph>& out) {
    if (text.empty()) return 0;
    hb_buffer_t* buffer = state().shaping;
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_shape(face.shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const std::size_t first = out.size();
    long pen = 0;
    int minX = 0, maxX = 0, minY = 0;
    for (unsigned i = 0; i < count; ++i) {
        Glyph& glyph = glyphOf(face, infos[i].codepoint);
        const long x = pen + positions[i].x_offset;
        const long y = static_cast<long>(ascent) * 64 - positions[i].y_offset;
        PlacedGlyph placed{&glyph, static_cast<int>(x >> 6) + glyph.left, static_cast<int>(y >> 6) - glyph.top};
        minX = std::min(minX, placed.x);
        maxX = std::max(maxX, placed.x + glyph.width);
        minY = std::min(minY, placed.y);
        if (glyph.width > 0 && glyph.rows > 0) out.push_back(placed);
        pen += positions[i].x_advance;
    }
    maxX = std::max(maxX, static_cast<int>(pen >> 6));
    for (std::size_t i = first; i < out.size(); ++i) {
        out[i].x -= minX;
        out[i].y -= minY;
    }
    return maxX - minX;
}

TextLayout layOut(const std::string& utf8, const std::string& fontName, int size) {
    TextLayout layout;
    const FontFile font = resolveFor(fontName, utf8);
    Face* face = openFace(font, size);
    if (!face || !readyToShape(*face, font, size)) {
        // With no font at all the placeholder still needs a size that grows with the text.
        const float side = static_cast<float>(size);
        layout.size = Size(side * 0.6f * static_cast<float>(utf8ToCodePoints(utf8).size()), side);
        const std::pair<int, int> box(std::max(static_cast<int>(layout.size.width), 1),
                                      std::max(static_cast<int>(layout.size.height), 1));
        RefPtr<Texture>& checker = state().placeholders[box];
        if (!checker) checker = RefPtr<Texture>(Texture::createPlaceholder(box.first, box.second));
        layout.placeholder = checker.get();
        return layout;
    }
    State& s = state();
    if (!s.shaping) s.shaping = hb_buffer_create();
    const int ascent = TTF_FontAscent(face->ttf);
    const int lineSkip = std::max(TTF_FontLineSkip(face->ttf), 1);
    // Lines ('\n' apart): where each one's glyphs start in the layout, and its width.
    std::vector<std::pair<std::size_t, int>> lines;
    int width = 0;
    const std::string_view text(utf8);
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::size_t first = layout.glyphs.size();
        lines.emplace_back(first, shapeLine(*face, text.substr(start, end - start), ascent, layout.glyphs));
        width = std::max(width, lines.back().second);
        if (end == text.size()) break;
        start = end + 1;
    }
    const int height = lineSkip * static_cast<int>(lines.size() - 1) + std::max(TTF_FontHeight(face->ttf), 1);
    layout.size = Size(static_cast<float>(width), static_cast<float>(height));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line centred in the block: a text node is placed by its centre, and a question
        // broken over two lines reads as one centred paragraph.
        const int left = std::max(0, (width - lines[i].second) / 2), top = static_cast<int>(i) * lineSkip;
        const std::size_t last = i + 1 < lines.size() ? lines[i + 1].first : layout.glyphs.size();
        for (std::size_t g = lines[i].first; g < last; ++g) {
            layout.glyphs[g].x += left;
            layout.glyphs[g].y += top;
        }
    }
    return layout;
}

TextLayout& layoutFor(const std::string& utf8, const std::string& fontName, float fontSize) {
    State& s = state();
    const int size = pixelSize(fontSize);
    // Labels ask again for texts they showed before (a score, a button): a hit costs no allocation.
    static std::string key;
    makeTextKey(utf8, fontName, size, key);
    if (TextLayout* known = s.layouts.find(key)) return *known;
    TextLayout layout = layOut(utf8, fontName, size);
    if (s.layouts.size() >= kMaxCachedLayouts) s.layouts.clear();
    return s.layouts.keep(key, std::move(layout));
}

// A glyph's quad: its spot on the page over its box in the block (the spot's transparent frame
// included), cut to the block as the text's own picture would cut it.
std::optional<GlyphQuad> quadOf(const PlacedGlyph& g, const Size& block) {
    const GlyphAtlas::Spot& spot = g.glyph->spot;
    if (!spot.page) return std::nullopt;
    float x0 = static_cast<float>(g.x - 1), y0 = static_cast<float>(g.y - 1);
    float x1 = x0 + static_cast<float>(spot.texels.w), y1 = y0 + static_cast<float>(spot.texels.h);
    float u0 = static_cast<float>(spot.texels.x), v0 = static_cast<float>(spot.texels.y);
    float u1 = u0 + static_cast<float>(spot.texels.w), v1 = v0 + static_cast<float>(spot.texels.h);
    // One texel is one point of the block, so a cut moves the page coordinates by as much.
    if (x0 < 0) u0 -= x0, x0 = 0;
    if (y0 < 0) v0 -= y0, y0 = 0;
    if (x1 > block.width) u1 -= x1 - block.width, x1 = block.width;
    if (y1 > block.height) v1 -= y1 - block.height, y1 = block.height;
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    const float pageW = static_cast<float>(spot.page->getWidth()), pageH = static_cast<float>(spot.page->getHeight());
    GlyphQuad quad;
    quad.page = spot.page;
    quad.box = Rect(x0, block.height - y1, x1 - x0, y1 - y0);
    quad.u0 = u0 / pageW;
    quad.v0 = v0 / pageH;
    quad.u1 = u1 / pageW;
    quad.v1 = v1 / pageH;
    return quad;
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
    return layoutFor(utf8, fontName, fontSize).size;
}

const std::vector<GlyphQuad>& FontCache::glyphQuads(const std::string& utf8, const std::string& fontName,
                                                    float fontSize) {
    TextLayout& layout = layoutFor(utf8, fontName, fontSize);
    if (layout.quadsMade) return layout.quads;
    layout.quadsMade = true;
    if (layout.placeholder) {
        GlyphQuad quad;
        quad.page = layout.placeholder;
        quad.box = Rect(0, 0, layout.size.width, layout.size.height);
        layout.quads.push_back(quad);
        return layout.quads;
    }
    GlyphAtlas& atlas = state().atlas;
    for (const PlacedGlyph& g : layout.glyphs) {
        Glyph& glyph = *g.glyph;
        if (!glyph.placed) {
            glyph.placed = true;
            glyph.spot = atlas.add(glyph.width, glyph.rows, glyph.coverage.data(), glyph.width);
            glyph.coverage = {};
        }
        if (auto quad = quadOf(g, layout.size)) layout.quads.push_back(*quad);
    }
    return layout.quads;
}

std::size_t FontCache::getCachedGlyphCount() const {
    std::size_t n = 0;
    for (const auto& [key, face] : state().faces) n += face.glyphs.size();
    return n;
}

void FontCache::startFontLookupEarly() {
#ifndef __EMSCRIPTEN__
    std::shared_future<void>& start = earlyFontconfigStart();
    if (start.valid()) return;
    std::packaged_task<void()> task([] { FcInit(); });
    start = task.get_future().share();
    std::thread(std::move(task)).detach();
#endif
}

std::size_t FontCache::getGlyphPageCount() const { return state().atlas.pageCount(); }

void FontCache::clear() {
    State& s = state();
    s.layouts.clear();
    s.atlas.clear();
    s.placeholders.clear();
    closeFaces();
    if (s.shaping) hb_buffer_destroy(s.shaping);
    s.shaping = nullptr;
    if (s.freetype) FT_Done_FreeType(s.freetype);
    s.freetype = nullptr;
    s.resolved.clear();
    s.aliasTables.clear();
    s.reported.clear();
}

}  // namespace engine
