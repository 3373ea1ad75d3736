// Every registered component type, placed with default fields in a minimal
// level next to a camera, either is refused by the checker naming one of its
// fields, or runs for a second of play without crashing or hanging. The list
// comes from the registry, so a new component is covered as it registers.
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflect/ComponentRegistry.h"
#include "support/Botforge.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LevelComponentTypes() {
  std::vector<std::string> names;
  for (const engine::ComponentType* type : engine::ComponentRegistry::Instance().All())
    if (type->create) names.push_back(type->name);
  return names;
}

class EveryComponent : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryComponent, WithDefaultFieldsIsRefusedByFieldOrRunsForASecond) {
  const std::string& type = GetParam();
  const fs::path level = fs::temp_directory_path() / ("botforge-component-" + std::to_string(::getpid()) + "-" + type + ".json");
  std::ofstream(level) << R"({"objects": [{"id": "camera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
                                          {"id": "subject", "components": [{"type": ")"
                       << type << R"("}]}]})";
  test::Outcome run = test::RunBotforge("--headless --seconds 1 --level " + level.string());
  fs::remove(level);
  if (run.exitCode == 2) {
    EXPECT_NE(run.errors.find("component \"" + type + "\", field \""), std::string::npos)
        << "a refusal names the field it needs: " << run.errors;
    return;
  }
  EXPECT_EQ(run.exitCode, 0) << type << " with default fields: " << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryComponent, ::testing::ValuesIn(LevelComponentTypes()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(EveryComponentList, HoldsTheGamesComponents) {
  const std::vector<std::string> types = LevelComponentTypes();
  for (const char* expected : {"PressMachine", "AutoMiner", "DropAreaOutCanvas", "DropAreainCanvas", "Camera"})
    EXPECT_NE(std::find(types.begin(), types.end(), expected), types.end()) << expected;
}

}  // namespace
