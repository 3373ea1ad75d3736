// The dump shows play as it is: objects made while the game runs have ids of
// their own, materials changed in play show their colours, and the lists
// filled in play (the carried stack, the piles) name their objects.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

namespace {

using Json = nlohmann::json;

Json Autoplay(const std::string& level, double seconds) {
  test::Outcome run;
  Json dump = test::RunForDump("--headless --autoplay --seconds " + std::to_string(seconds) + " --level " + level, &run);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return dump;
}

TEST(DumpState, EveryObjectHasItsOwnIdAndCarriedObjectsAreNamedByIt) {
  const Json dump = Autoplay("content/levels/economy.json", 40.0);
  ASSERT_TRUE(dump.contains("objects"));
  std::set<std::string> ids;
  for (const Json& o : dump["objects"]) {
    const std::string id = o["id"];
    EXPECT_FALSE(id.empty()) << o["name"];
    EXPECT_TRUE(ids.insert(id).second) << "two objects with id " << id;
  }
  const Json* player = test::FindObject(dump, "player");
  ASSERT_NE(player, nullptr);
  const Json& carried = (*test::FindComponent(*player, "CollectManager"))["state"]["carried"];
  ASSERT_TRUE(carried.is_array());
  ASSERT_FALSE(carried.empty()) << "the bot carries something after 40 s";
  for (const Json& record : carried) {
    EXPECT_TRUE(ids.count(record["object"].get<std::string>())) << record.dump();
    EXPECT_TRUE(record["type"].is_string());
  }
}

TEST(DumpState, MaterialsChangedInPlayShowTheirColours) {
  const Json dump = Autoplay("content/levels/combat.json", 12.0);
  ASSERT_TRUE(dump.contains("objects"));
  int changed = 0;
  for (const Json& o : dump["objects"])
    for (const Json& c : o["components"])
      if (c["type"] == "MeshRenderer" && c.contains("state")) {
        for (const Json& m : c["state"]["materials"]) {
          EXPECT_TRUE(m["colors"].is_object());
          EXPECT_EQ(m["mainTextureOffset"].size(), 2u);
        }
        ++changed;
      }
  EXPECT_GT(changed, 0) << "the seized building's tiles turned green";
}

}  // namespace
