// The memo hands back an asset only for a reference written the same way
// and asked for the same kind: anything else goes to the library again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/level/AssetMemo.h"

using namespace engine;

TEST(AssetMemoTest, FindsOnlyAReferenceWrittenAlikeForTheSameKind) {
  const int meshKind = 0, materialKind = 0;
  const Json kept = Json::parse(R"({"shader": "lit", "color": [0.8, 0.5, 0.2, 1]})");
  AssetMemo memo;
  auto asset = std::make_shared<int>(1);
  memo.Keep(&meshKind, kept, asset);
  memo.Keep(&meshKind, "box", std::make_shared<int>(2));

  EXPECT_EQ(memo.Find(&meshKind, Json::parse(R"({"color": [0.8, 0.5, 0.2, 1], "shader": "lit"})"))->get(),
            asset.get());
  struct Case {
    const char* what;
    const void* kind;
    Json reference;
  };
  const Case misses[] = {
      {"another kind", &materialKind, kept},
      {"1.0 for 1", &meshKind, Json::parse(R"({"shader": "lit", "color": [0.8, 0.5, 0.2, 1.0]})")},
      {"one value more", &meshKind, Json::parse(R"({"shader": "lit", "color": [0.8, 0.5, 0.2, 1, 1]})")},
      {"another key", &meshKind, Json::parse(R"({"shader": "lit", "colour": [0.8, 0.5, 0.2, 1]})")},
      {"a name never kept", &meshKind, "crate"},
  };
  for (const Case& c : misses) EXPECT_EQ(memo.Find(c.kind, c.reference), nullptr) << c.what;
}
