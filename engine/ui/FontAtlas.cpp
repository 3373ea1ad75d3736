/*
 * Bakes each font weight once into a glyph texture with metrics, then turns UTF-8 strings into
 * textured quads. Get runs the bakes on its first call and afterwards only hands out const
 * pointers. Layout decodes the text, splits it into lines, measures each with LineWidth and places
 * its glyphs through Find. Metrics are stored in pixels at kBakeSize and scaled to the requested
 * size at layout time, so one atlas serves all sizes.
 */
#include "engine/ui/FontAtlas.h"

#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace engine {

namespace {
// Side of the square atlas in pixels. Bake sizes the texture with it and Layout divides by it to
// get texture coordinates, so both must use the same value.
constexpr int kAtlasSize = 1024;
}

// Threads that arrive during the first call wait for both bakes. A failed bake leaves its pointer
// null and is not tried again.
const FontAtlas* FontAtlas::Get(bool bold) {
  static std::once_flag once;
  static std::unique_ptr<FontAtlas> regular, heavy;
  std::call_once(once, [] {
    const std::string dir = BOTFORGE_FONT_DIR;
    regular.reset(new FontAtlas);
    if (!regular->Bake(dir + "/DejaVuSans.ttf")) regular.reset();
    heavy.reset(new FontAtlas);
    if (!heavy->Bake(dir + "/DejaVuSans-Bold.ttf")) heavy.reset();
  });
  // A missing bold font falls back to the regular one, so a bold request gives nullptr only when
  // both bakes failed.
  if (bold && heavy) return heavy.get();
  return regular.get();
}

bool FontAtlas::Bake(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // A file that cannot be opened reads as empty, and this test must come first because the stb
  // calls read the data straight away.
  if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
    std::fprintf(stderr, "engine: cannot read the font %s (install fonts-dejavu-core); texts are not drawn\n", file.c_str());
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakeSize);

  std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize);
  // Zero-filled, so glyphs that do not fit the atlas keep zero width and advance: Layout emits no
  // quad for them and the pen stays put.
  std::array<stbtt_bakedchar, kCount> baked{};
  if (stbtt_BakeFontBitmap(font.data(), 0, kBakeSize, coverage.data(), kAtlasSize, kAtlasSize, kFirst, kCount,
                           baked.data()) < 0) {
    std::fprintf(stderr, "engine: the font %s did not fit its atlas\n", file.c_str());
  }
  for (int i = 0; i < kCount; ++i) {
    const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
    glyphs_[static_cast<size_t>(i)] = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                                       static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance};
  }
  auto texture = std::make_shared<Texture>(file, kAtlasSize, kAtlasSize);
  texture->repeat = false;
  // White with the glyph coverage as alpha, so the text colour tints it.
  uint8_t* px = texture->data();
  // Rows keep the baked order, top row first, which the flip of v in Layout relies on.
  for (size_t i = 0; i < coverage.size(); ++i) {
    px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    px[i * 4 + 3] = coverage[i];
  }
  texture->Touch();
  texture_ = texture;
  return true;
}

// Characters outside 32..255, control characters included, show as '?', so the index is always in
// range: 'A' (65) is entry 33, '?' is entry 31.
const FontAtlas::Glyph& FontAtlas::Find(char32_t c) const {
  if (c < static_cast<char32_t>(kFirst) || c >= static_cast<char32_t>(kFirst + kCount)) c = U'?';
  return glyphs_[static_cast<size_t>(c) - kFirst];
}

// The lead byte tells how many continuation bytes follow. A malformed sequence yields one '?' and
// advances a single byte, so decoding picks up again at the next valid lead byte.
std::u32string FontAtlas::DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the string, which keeps the continuation reads
    // below in bounds.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(U'?');  // a stray byte
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, C3 & 1f is 3, and 3 << 6 | 29 (hex)
    // gives 233, an e with an acute accent.
    char32_t c = extra == 0 ? byte : byte & (0x3f >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xc0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3f);
    }
    out.push_back(valid ? c : U'?');
    i += valid ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

float FontAtlas::LineWidth(const std::u32string& line, float size) const {
  float width = 0.0f;
  for (char32_t c : line) width += Find(c).advance;
  return width * size / kBakeSize;
}

// Lines are neither wrapped nor clipped to rect. Empty text still counts as one line, a trailing
// '\n' adds an empty one to the block's height, and '\r' is dropped so that CRLF breaks once.
std::vector<GlyphQuad> FontAtlas::Layout(const std::string& utf8, float size, const UiRect& rect, int column, int row) const {
  std::vector<std::u32string> lines(1);
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\n')
      lines.emplace_back();
    else if (c != U'\r')
      lines.back().push_back(c);
  }
  const float scale = size / kBakeSize;
  const float lineHeight = LineHeight(size);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The top edge of the block. At size 20 a line is 24 high, so two lines centred on y = 100 start
  // at 124.
  float top = rect.max.y;
  if (row == 1) top = rect.center().y + blockHeight * 0.5f;
  if (row == 2) top = rect.min.y + blockHeight;

  std::vector<GlyphQuad> out;
  const float atlas = static_cast<float>(kAtlasSize);
  for (size_t l = 0; l < lines.size(); ++l) {
    // The baseline sits one ascent below the line's top, centred in its height.
    float baseline = top - static_cast<float>(l) * lineHeight - (lineHeight - size) * 0.5f - ascent_ * scale;
    float width = LineWidth(lines[l], size);
    float pen = rect.min.x;
    if (column == 1) pen = rect.center().x - width * 0.5f;
    if (column == 2) pen = rect.max.x - width;
    for (char32_t c : lines[l]) {
      const Glyph& g = Find(c);
      // Glyphs without ink, such as the space, give no quad but still move the pen.
      if (g.x1 > g.x0) {
        GlyphQuad q;
        // Baked offsets run down from the baseline while the canvas runs up, hence the
        // subtraction. With yoff -48, height 48, scale 0.5 and baseline 100, the quad spans y 100
        // to 124.
        q.rect.min = {pen + g.xoff * scale, baseline - (g.yoff + (g.y1 - g.y0)) * scale};
        q.rect.max = {pen + (g.xoff + (g.x1 - g.x0)) * scale, baseline - g.yoff * scale};
        q.uv = {g.x0 / atlas, 1.0f - g.y1 / atlas, g.x1 / atlas, 1.0f - g.y0 / atlas};
        out.push_back(q);
      }
      pen += g.advance * scale;
    }
  }
  return out;
}

}  // namespace engine
