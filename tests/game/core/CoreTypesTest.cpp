/*
 * Checks that names and item lists as written in level JSON turn into the enum numbers and structs
 * that game code works with. The tests call the field codecs and registered field readers
 * directly, so no scene is needed.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/reflect/ComponentRegistry.h"
#include "game/core/BodyParts.h"
#include "game/core/ColactableBodyPart.h"
#include "game/core/ObjectType.h"

using engine::Json;

namespace {

// A read needs a context; this one throws on an object reference, so a read that succeeds has
// resolved none.
struct NoObjects final : engine::ReferenceContext {
  engine::GameObject* ResolveObject(const Json&) override { throw engine::FieldError("no objects here"); }
};

TEST(CoreTypes, LevelNamesReadAsTheNumbersThatIndexPerKindArrays) {
  NoObjects context;
  // The position in this list is the expected number, RawIron 0 up to Leg 7, so reordering the
  // enum breaks arrays indexed by it.
  const char* kinds[] = {"RawIron", "RawCopper", "IronIngot", "CopperIngot", "Head", "Body", "Arm", "Leg"};
  for (int i = 0; i < kObjectTypeCount; ++i) {
    ObjectType t{};
    engine::FieldCodec<ObjectType>::Read(t, kinds[i], context);
    EXPECT_EQ(static_cast<int>(t), i) << kinds[i];
  }
  const char* parts[] = {"Head", "Body", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
  for (int i = 0; i < kBodyPartCount; ++i) {
    BodyParts p{};
    engine::FieldCodec<BodyParts>::Read(p, parts[i], context);
    EXPECT_EQ(static_cast<int>(p), i) << parts[i];
  }
}

TEST(CoreTypes, BodyPartItemsAreAuthoredWithWhatTheyWereMadeOf) {
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find("ColactableBodyPart");
  ASSERT_TRUE(type);
  ColactableBodyPart part;
  EXPECT_TRUE(part.madeMatirials.empty()) << "created empty";
  NoObjects context;
  type->FindField("madeMatirials")
      ->read(part, Json::parse(R"([{"objectType": "IronIngot", "objectCount": 2}, {"objectType": "CopperIngot"}])"),
             context);
  type->FindField("Id")->read(part, 3, context);
  ASSERT_EQ(part.madeMatirials.size(), 2u);
  EXPECT_EQ(part.madeMatirials[0].objectType, ObjectType::IronIngot);
  EXPECT_EQ(part.madeMatirials[0].objectCount, 2);
  // The second entry leaves out objectCount, which then reads as 0.
  EXPECT_EQ(part.madeMatirials[1].objectCount, 0);
  EXPECT_EQ(part.Id, 3);
  EXPECT_NE(type->FindField("partObject"), nullptr);
  EXPECT_NE(type->FindField("material"), nullptr);
  EXPECT_NE(type->FindField("level"), nullptr);
}

}  // namespace
