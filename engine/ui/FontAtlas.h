// FontAtlas: DejaVu Sans (fonts-dejavu-core) baked once into a texture, and
// the layout of text lines inside a rectangle. Works without a GPU: the
// atlas is an ordinary Texture that the renderer uploads.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct GlyphQuad {
  UiRect rect;  // canvas units, y up
  Vec4 uv;      // u0, v0 (bottom), u1, v1 (top)
};

class FontAtlas {
 public:
  static constexpr float kBakeSize = 64.0f;
  static constexpr int kFirst = 32, kCount = 224;  // Latin-1 from the space

  // The shared regular or bold atlas; nullptr (and one message) if the font
  // file cannot be read.
  static const FontAtlas* Get(bool bold);

  const TexturePtr& texture() const { return texture_; }
  // Width of a line at the given size (canvas units).
  float LineWidth(const std::u32string& line, float size) const;
  float LineHeight(float size) const { return size * 1.2f; }

  // Glyphs of text laid out in rect: lines split at '\n', aligned by the
  // column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom).
  std::vector<GlyphQuad> Layout(const std::string& utf8, float size, const UiRect& rect, int column, int row) const;

  static std::u32string DecodeUtf8(const std::string& text);

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // in the atlas, pixels, y down
    float xoff, yoff, advance;
  };
  FontAtlas() = default;
  bool Bake(const std::string& file);
  const Glyph& Find(char32_t c) const;

  std::array<Glyph, kCount> glyphs_{};
  float ascent_ = 0.0f;  // at the bake size
  TexturePtr texture_;
};

}  // namespace engine
