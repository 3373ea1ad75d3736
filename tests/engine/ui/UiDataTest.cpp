/*
 * Checks how Image and Text take their values, both from setters and from JSON through the
 * reflection registry, which is the way levels supply them. A small helper finds a field by name
 * and calls its reader.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Json;

namespace {

// None of the fields read here refers to an object, so a lookup is an error and fails the test by
// throwing.
struct NoObjects final : engine::ReferenceContext {
  engine::GameObject* ResolveObject(const Json&) override { throw engine::FieldError("no objects here"); }
};

// It returns void because the ASSERT macros leave the function with a plain return. A failed
// ASSERT ends this helper but not the calling test.
void ReadField(engine::Component& c, const char* field, const Json& value) {
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(c);
  ASSERT_TRUE(type);
  const engine::FieldInfo* info = type->FindField(field);
  ASSERT_TRUE(info) << field;
  NoObjects context;
  info->read(c, value, context);
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
  engine::Image image;
  struct Case { float set; float read; };
  for (const Case& c : {Case{0.35f, 0.35f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{1.0f, 1.0f}}) {
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.fillAmount(), c.read) << c.set;
  }
  image.SetFillAmount(0.95f);
  // 0.95 + 0.1 is 1.05, which has to read back as 1.
  image.SetFillAmount(image.fillAmount() + 0.1f);  // how a hold-to-fill bar steps
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
  // The field reader must clamp like the setter, or a level could author a fill of 3.
  ReadField(image, "fillAmount", 3.0);  // as authored in a level
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST(UiData, LevelsNameTheFieldsOfTextsAndImages) {
  engine::Text text;
  ReadField(text, "text", "3/12");
  ReadField(text, "alignment", "UpperLeft");
  ReadField(text, "color", Json::parse("[1, 0, 0, 1]"));
  EXPECT_EQ(text.GetText(), "3/12");
  EXPECT_EQ(text.alignment, engine::Text::Alignment::UpperLeft);
  EXPECT_EQ(text.color, engine::Vec4(1, 0, 0, 1));
  // An unknown enum name has to be refused with an exception, not replaced by a default.
  EXPECT_THROW(ReadField(text, "alignment", "Sideways"), engine::FieldError);

  engine::Image image;
  ReadField(image, "type", "Filled");
  ReadField(image, "fillMethod", "Radial360");
  EXPECT_EQ(image.type, engine::Image::Type::Filled);
  EXPECT_EQ(image.fillMethod, engine::Image::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f) << "full unless authored";
}

}  // namespace
