// The assembly line played by touch, through the real input path: the script
// digs both rocks, feeds both furnaces, carries the ingots to the assembly
// machine's input stockpiles and waits until the machine has built a
// soldier that stands at its post and the army counter reads 1/12.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

using Json = nlohmann::json;

namespace {

constexpr const char* kLevel = "tests/e2e/levels/assembly_line.json";

const Json* Fields(const Json& dump, const std::string& id, const std::string& type) {
  const Json* object = test::FindObject(dump, id);
  const Json* component = object ? test::FindComponent(*object, type) : nullptr;
  return component ? &(*component)["fields"] : nullptr;
}

TEST(AssemblyLine, OreDugAndSmeltedByTouchBecomesASoldierAtItsPost) {
  std::ifstream file(kLevel);
  const Json level = Json::parse(file, nullptr, true, true);
  for (auto& o : level["objects"]) ASSERT_EQ(o.value("template", "").find("Soldier"), std::string::npos);

  test::Outcome run;
  const Json dump = test::RunForDump(
      std::string("--headless --seconds 90 --level ") + kLevel + " --input tests/e2e/assembly_line.input", &run);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_TRUE(dump.contains("objects"));

  EXPECT_EQ(test::FindObject(dump, "ironMine"), nullptr) << "the iron rock was dug out";
  EXPECT_EQ(test::FindObject(dump, "copperMine"), nullptr) << "the copper rock was dug out";
  const Json* machine = Fields(dump, "assembly", "MergeMachineController");
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ((*machine)["firstSoldierSpawned"], true);
  // Eight of each went in; six of each made the soldier, two wait for the next.
  EXPECT_EQ((*machine)["inputResource"][0]["sumOfResource"], 2);
  EXPECT_EQ((*machine)["inputResource"][1]["sumOfResource"], 2);

  const Json* counter = Fields(dump, "armyCounter", "Text");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ((*counter)["text"], "1/12");
  const Json* soldier = nullptr;
  int soldiers = 0;
  for (auto& o : dump["objects"])
    if (test::FindComponent(o, "SoldierAIManager")) soldier = &o, ++soldiers;
  ASSERT_EQ(soldiers, 1);
  const Json& at = (*soldier)["position"];
  const Json& post = (*test::FindObject(dump, "post0"))["position"];
  EXPECT_LT(std::hypot(at[0].get<double>() - post[0].get<double>(), at[2].get<double>() - post[2].get<double>()), 1.0)
      << "the soldier stands at the first post";
}

}  // namespace
