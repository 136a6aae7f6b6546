/*
 * Bakes a TrueType file into one glyph atlas and lays text out as quads that refer to it. Load
 * bakes a fixed range of code points at a single size and keeps their metrics; Layout decodes the
 * text, scales those metrics to the wanted size and places each glyph. The default font is one
 * shared instance behind a mutex: PrepareDefault can bake it early on a thread, and Default bakes
 * it if that has not happened, waiting if it is under way.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

// stb is a system include, so its own warnings stay out of ours.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kFirst = 32;
// Code points 32 to 255. Find subtracts kFirst to index glyphs_, so the baked range and the lookup
// must change together.
constexpr int kCount = 224;
}  // namespace

// Failures are thrown, never returned as null; DefaultFont::Bake turns them into a stored message.
std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("font " + path + ": cannot read the file");
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // stb keeps a pointer into `data` rather than a copy, so the buffer has to live until the
    // metrics below are read.
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw std::runtime_error("font " + path + ": not a TrueType font");
    auto f = std::make_shared<Font>();
    f->atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    std::vector<stbtt_bakedchar> baked(kCount);
    if (stbtt_BakeFontBitmap(data.data(), 0, kBakeSize, f->atlas_.data(), kAtlasSize, kAtlasSize,
                             kFirst, kCount, baked.data()) == 0)
        throw std::runtime_error("font " + path + ": glyphs do not fit the atlas");
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    f->ascent_ = static_cast<float>(ascent) * scale;
    // stb gives the descent as a negative number below the baseline; flipped, it adds to the
    // ascent as a height.
    f->descent_ = static_cast<float>(-descent) * scale;
    f->lineGap_ = static_cast<float>(gap) * scale;
    for (const auto& b : baked) {
        f->glyphs_.push_back(Glyph{static_cast<float>(b.x0), static_cast<float>(b.y0),
                                   static_cast<float>(b.x1), static_cast<float>(b.y1), b.xoff,
                                   b.yoff, b.xadvance});
    }
    return f;
}

namespace {

// The interface font: baked once, by the first caller of Default() or by the thread that
// PrepareDefault() starts, whichever takes the lock first. A failure is logged by Default(), on
// the caller's thread, once.
struct DefaultFont {
    // Guards the font, the two flags and the error text. `baker` is outside it: PrepareDefault
    // sets it once and the destructor joins it.
    std::mutex mutex;
    std::shared_ptr<const Font> font;
    bool tried = false;
    std::string error;
    bool reported = false;
    std::thread baker;
    ~DefaultFont() {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (baker.joinable()) baker.join();
    }
    // The caller must hold the mutex. `tried` is set before loading, so a failed load is not
    // repeated on every call.
    void Bake() {
        if (tried) return;
        tried = true;
        try {
            font = Font::Load(MASKRUN_FONT_FILE);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
};

DefaultFont& Shared() {
    static DefaultFont state;
    return state;
}

}  // namespace

std::shared_ptr<const Font> Font::Default() {
    DefaultFont& state = Shared();
    // Blocks while the baker thread holds the lock, so the caller gets the finished font.
    std::lock_guard lock(state.mutex);
    state.Bake();
    if (!state.error.empty() && !state.reported) {
        state.reported = true;
        Log::Error(state.error + "; interface text is not drawn");
    }
    // Null after a failed load, so callers have to test it.
    return state.font;
}

// In web builds without thread support the body is empty, and the first Default() call does the
// baking.
void Font::PrepareDefault() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    DefaultFont& state = Shared();
    static std::once_flag started;
    // Later calls do nothing; assigning a new thread over a joinable one would terminate the
    // process.
    std::call_once(started, [&state] {
        try {
            state.baker = std::thread([&state] {
                std::lock_guard lock(state.mutex);
                state.Bake();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the first use bakes it, as without this call.
        }
    });
#endif
}

std::vector<int> Font::Decode(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // '?' stands in for whatever is not decoded: stray bytes and three or four byte sequences,
        // each of which yields a single '?'. Two bytes are decoded: C3 A9 gives (3 << 6) | 0x29 =
        // 233.
        int cp = '?';
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        out.push_back(cp);
        // A sequence cut off at the end may push i past the size, which simply ends the loop.
        i += len;
    }
    return out;
}

const Font::Glyph* Font::Find(int cp) const {
    // '?' is itself in the baked range, so the index is valid and the result is not null. Control
    // characters such as tabs end up here too.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return &glyphs_[static_cast<size_t>(cp - kFirst)];
}

float Font::LineWidth(const std::string& line, float size) const {
    float w = 0.0f;
    for (int cp : Decode(line))
        w += Find(cp)->advance;
    // Advances are stored at the bake size, hence the scaling.
    return w * size / kBakeSize;
}

// Lines break only at newlines: nothing is wrapped or clipped, so long text runs past the
// rectangle.
std::vector<Font::Quad> Font::Layout(const std::string& text, float size, const UiRect& rect,
                                     TextAlign align, TextVerticalAlign vertical) const {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    // A blank line in the middle counts, but a final newline adds none: "a\n\nb\n" is three lines.
    for (std::string line; std::getline(ss, line);)
        lines.push_back(line);
    if (lines.empty()) return {};
    const float k = size / kBakeSize;
    const float lineHeight = (ascent_ + descent_ + lineGap_) * k;
    // No gap follows the last line, so one is taken off.
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - lineGap_ * k;
    // y points up and `top` is the upper edge of the text block. For Middle, a block of 40 in a
    // rectangle from 0 to 100 gets top 70 and ends at 30.
    float top = rect.max.y;
    if (vertical == TextVerticalAlign::Middle)
        top = rect.min.y + (rect.Size().y + blockHeight) * 0.5f;
    else if (vertical == TextVerticalAlign::Bottom)
        top = rect.min.y + blockHeight;
    std::vector<Quad> quads;
    for (size_t li = 0; li < lines.size(); ++li) {
        const float width = LineWidth(lines[li], size);
        float x = rect.min.x;
        if (align == TextAlign::Center) x = rect.min.x + (rect.Size().x - width) * 0.5f;
        if (align == TextAlign::Right) x = rect.max.x - width;
        const float baseline = top - ascent_ * k - lineHeight * static_cast<float>(li);
        for (int cp : Decode(lines[li])) {
            const Glyph* g = Find(cp);
            // Glyphs without pixels, such as the space, make no quad but still advance x.
            if (g->x1 > g->x0) {
                Quad q;
                // stb measures yoff downwards from the baseline, so it is subtracted: with k = 1,
                // baseline 100, yoff -20 and a height of 25, the quad spans 95 to 120.
                q.min = Vec2(x + g->xoff * k, baseline - (g->yoff + (g->y1 - g->y0)) * k);
                q.max = Vec2(x + (g->xoff + (g->x1 - g->x0)) * k, baseline - g->yoff * k);
                const float inv = 1.0f / static_cast<float>(kAtlasSize);
                q.uvMin = Vec2(g->x0 * inv, g->y0 * inv);
                q.uvMax = Vec2(g->x1 * inv, g->y1 * inv);
                quads.push_back(q);
            }
            x += g->advance * k;
        }
    }
    return quads;
}

}  // namespace engine
