// The level check refuses an assembly machine it could not run: other than
// two inputs, an input with fewer than three waypoints, or less than one unit
// per body part, naming the file, object, component and field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/level/LevelLoader.h"
#include "game/production/MergeMachineController.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Writes small level files to a temporary folder, runs the level loader on them and reads the
// problems it reports. Input and Level build the JSON: an input has a chosen number of waypoints
// p0, p1 and so on, and a level holds p0 to p2 plus one machine. The tests then break one thing at
// a time, in a plain level, in a template instance and in stockpile references, and compare the
// reported field and message. A null units value leaves that key out of the input altogether.
Json Input(int points, const Json& perBody) {
  Json input{{"objectType", "IronIngot"}, {"points", Json::array()}};
  for (int i = 0; i < points; ++i) input["points"].push_back({{"ref", "p" + std::to_string(i)}});
  if (!perBody.is_null()) input["resourcePerBody"] = perBody;
  return input;
}

// Three waypoint objects come first because inputs refer to them by id, so Input may ask for at
// most three points here. The machine is at index 3, which the template test relies on when it
// moves the machine to the front.
Json Level(const Json& machineFields) {
  Json objects = Json::array();
  for (int i = 0; i < 3; ++i) objects.push_back({{"id", "p" + std::to_string(i)}});
  objects.push_back({{"id", "machine"}, {"components", {{{"type", "MergeMachineController"}, {"fields", machineFields}}}}});
  return {{"objects", objects}};
}

class AssemblyCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    root_ = fs::temp_directory_path() / ("botforge_assembly_check_" + std::to_string(getpid())) / "content";
    fs::create_directories(root_ / "levels");
    fs::create_directories(root_ / "templates");
  }
  // Removes the folder above content, which is the one that carries the process id, so nothing
  // stays behind.
  void TearDown() override { fs::remove_all(root_.parent_path()); }

  // Writes the level and reads it back, keeping just the problems. Templates that the level names
  // must have been written before this call.
  engine::LevelProblems Check(const Json& level, const std::string& file = "levels/machine.json") {
    Write(file, level);
    engine::LevelProblems problems;
    engine::LevelLoader::Read(root_ / file, problems);
    return problems;
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the loader opens it.
  void Write(const std::string& file, const Json& content) { std::ofstream(root_ / file) << content.dump(2); }

  fs::path root_;
};

TEST_F(AssemblyCheck, RefusesAMachineItCouldNotRunNamingTheField) {
  const Json good = Input(3, 2);
  struct Case {
    const char* what;
    Json fields;
    const char* message;  // empty: accepted
  };
  // Each bad row has a single fault, since the loop expects exactly one problem. The faulty input
  // changes place between rows to show that the message gives its index, [0] or [1].
  const Case cases[] = {
      {"two good inputs", {{"inputResource", {good, good}}}, ""},
      {"no inputs written", Json::object(), "exactly two inputs, found 0"},
      {"one input", {{"inputResource", {good}}}, "exactly two inputs, found 1"},
      {"three inputs", {{"inputResource", {good, good, good}}}, "exactly two inputs, found 3"},
      {"two waypoints", {{"inputResource", {good, Input(2, 2)}}}, "[1]: points: an input needs three waypoints, found 2"},
      {"no units per body part", {{"inputResource", {Input(3, 0), good}}}, "[0]: resourcePerBody: must be at least 1"},
      {"units per body part not written", {{"inputResource", {good, Input(3, nullptr)}}},
       "[1]: resourcePerBody: must be at least 1"},
  };
  for (const Case& c : cases) {
    const engine::LevelProblems problems = Check(Level(c.fields));
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0].ToString());
      continue;
    }
    // Stops the test here if the list is empty, because the next line takes its first element.
    ASSERT_EQ(problems.size(), 1u) << c.what;
    const engine::LevelProblem& p = problems[0];
    EXPECT_EQ(p.object, "machine") << c.what;
    EXPECT_EQ(p.component, "MergeMachineController") << c.what;
    EXPECT_EQ(p.field, "inputResource") << c.what;
    EXPECT_NE(p.message.find(c.message), std::string::npos) << c.what << ": " << p.ToString();
    EXPECT_NE(p.ToString().find("machine.json:"), std::string::npos) << p.ToString();
    // A line above 0 shows that the problem was traced to a place in the file.
    EXPECT_GT(p.line, 0) << c.what;
  }
}

TEST_F(AssemblyCheck, AnInstanceIsCheckedWithTheInputsInEffect) {
  Json tmpl = Level({{"inputResource", {Input(3, 2), Input(3, 2)}}});
  tmpl["name"] = "Machine";
  // Turns p0, p1, p2, machine into machine, p0, p1, p2.
  std::rotate(tmpl["objects"].begin(), tmpl["objects"].begin() + 3, tmpl["objects"].end());  // the machine is the root
  Write("templates/Machine.json", tmpl);
  auto instance = [](const Json& fields) {
    Json component{{"type", "MergeMachineController"}};
    // Null leaves the fields key out, so the instance overrides nothing. An empty object would be
    // a different input.
    if (!fields.is_null()) component["fields"] = fields;
    return Json{{"objects", {{{"id", "m"}, {"template", "templates/Machine.json"}, {"components", {component}}}}}};
  };
  EXPECT_TRUE(Check(instance(nullptr)).empty()) << "the template's own inputs hold";
  // Overriding an unrelated field must leave the template's two inputs in effect.
  EXPECT_TRUE(Check(instance({{"isMerging", false}})).empty());
  // An empty list written on the instance replaces the template's inputs rather than adding to
  // them, so the machine is left with none and is refused.
  const engine::LevelProblems problems = Check(instance({{"inputResource", Json::array()}}));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, "inputResource");
}

TEST_F(AssemblyCheck, AnInputStockpileWithoutAMachineIsWarnedOfButLoads) {
  // This pile sets a resource type but neither isCollect nor a machine reference, which is the
  // case that draws the warning.
  Json pile{{"id", "pile"}, {"components", {{{"type", "CollectArea"}, {"fields", {{"collectAreaType", "IronIngot"}}}}}}};
  Json output{{"id", "out"}, {"components", {{{"type", "CollectArea"}, {"fields", {{"isCollect", true}}}}}}};
  Write("levels/piles.json", {{"objects", {pile, output}}});
  std::ostringstream err;
  // The result 0 means the level passes: a warning is printed but does not fail the check.
  EXPECT_EQ(engine::LevelLoader::RunCheck(root_ / "levels/piles.json", err), 0);
  const std::string said = err.str();
  EXPECT_NE(said.find("warning: "), std::string::npos) << said;
  EXPECT_NE(said.find("object \"pile\", component \"CollectArea\", field \"_mergeMachineController\""), std::string::npos)
      << said;
  // The name is searched for with its quotes, so that an ordinary "out" within the text does not
  // count.
  EXPECT_EQ(said.find("\"out\""), std::string::npos) << "an output stockpile needs no machine";
}

// The piles hold their machines through what the piles need of them; a wrong
// reference still names the machine as level files do.
TEST_F(AssemblyCheck, AWrongMachineReferenceNamesTheMachineComponent) {
  struct Case {
    const char* component;
    const char* field;
    Json reference;
    const char* message;
  };
  // Each field is tried with a reference to an object that lacks the component, or with one that
  // names a component of the wrong type. The two give different messages, and both must use the
  // machine's component name.
  const Case cases[] = {
      {"CollectArea", "_mergeMachineController", {{"ref", "p0"}}, "object \"p0\" has no MergeMachineController"},
      {"CollectArea", "_machineManager", {{"ref", "pile"}, {"component", "CollectArea"}},
       "CollectArea is not a MachineManager"},
      {"DropArea", "_machineManager", {{"ref", "p0"}}, "object \"p0\" has no MachineManager"},
      {"DropArea", "_mergeMachineController", {{"ref", "pile"}, {"component", "DropArea"}},
       "DropArea is not a MergeMachineController"},
  };
  for (const Case& c : cases) {
    Json pile{{"id", "pile"}, {"components", {{{"type", c.component}, {"fields", {{c.field, c.reference}}}}}}};
    // The object p0 has no components, and the pile refers either to it or to itself, so each
    // reference finds its object and fails on the component alone.
    const engine::LevelProblems problems = Check({{"objects", {{{"id", "p0"}}, pile}}});
    ASSERT_EQ(problems.size(), 1u) << c.component << "." << c.field;
    EXPECT_EQ(problems[0].field, c.field);
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].ToString();
  }
}

}  // namespace
