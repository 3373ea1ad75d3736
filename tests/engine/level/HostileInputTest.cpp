// Files that once crashed the checker, hung it or slipped through: each is
// refused with one line that names the file and the line, and exit code 2.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/io/WorkCounter.h"
#include "engine/level/LevelLoader.h"

namespace fs = std::filesystem;
using engine::LevelLoader;

namespace {

// Gives a test its own content folder on disk, so that the checker reads real files, with the
// bytes exactly as the test wrote them.
class HostileInput : public LevelTest {
 protected:
  // The process id and the test's name keep test runs that share the temp folder out of each
  // other's files.
  fs::path content = fs::temp_directory_path() /
                     ("botforge-hostile-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                     "content";
  void SetUp() override {
    LevelTest::SetUp();
    // An ofstream does not create folders, and Write does not report a failed open, so these must
    // exist before the first Write.
    fs::create_directories(content / "levels");
    fs::create_directories(content / "templates");
    fs::create_directories(content / "materials");
  }
  // Removes the uniquely named folder above content, not just content itself.
  void TearDown() override { fs::remove_all(content.parent_path()); }

  fs::path Write(const std::string& relative, const std::string& text) {
    fs::path file = content / relative;
    // Binary mode keeps line breaks and NUL bytes as given. The stream is a temporary, so the file
    // is flushed and closed before Write returns, and writing the same name again replaces the old
    // text.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // The checker's exit code and its lines.
  int Check(const fs::path& file, std::vector<std::string>& lines) {
    std::ostringstream err;
    int code = LevelLoader::RunCheck(file, err);
    std::istringstream in(err.str());
    // Lines are added to what the caller passes in, so a test that counts them starts with an
    // empty vector.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return code;
  }
};

struct Case {
  const char* name;
  std::string level;
  std::string expected;  // in the one line printed
};

TEST_F(HostileInput, EachIsRefusedWithOneLineNamingTheLine) {
  const std::string big(400, '9');
  const std::vector<Case> cases = {
      {"huge number", "{\"objects\": [\n{\"position\": [1e309, 0, 0]}]}", "x.json:2: number out of range: 1e309"},
      {"huge negative", "{\"objects\": [\n{\"position\": [-1e309, 0, 0]}]}", "x.json:2: number out of range: -1e309"},
      {"400 digits", "{\"objects\": [\n{\"position\": [" + big + ", 0, 0]}]}", "x.json:2: number out of range: 9999"},
      {"minimised", "5e555", "x.json:1: number out of range: 5e555"},
      {"NUL and garbage", std::string("{\"objects\": []}\n", 16) + std::string(1, '\0') + "garbage",
       "x.json:2: the file holds a NUL byte"},
      {"duplicate key", "{\"objects\": [{\"id\": \"a\",\n \"id\": \"b\"}]}", "x.json:2: key \"id\" appears twice in one object"},
      {"huge layer", "{\"layers\": [\"Default\"], \"objects\": [\n{\"id\": \"a\", \"layer\": 18446744073709551615}]}",
       "x.json:2: object \"a\", field \"layer\": layer 18446744073709551615 does not exist"},
      {"deep nesting", std::string(1000000, '['), "x.json:1: values nest deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    EXPECT_EQ(Check(Write("levels/x.json", c.level), lines), 2) << c.name;
    // Stops the test here if there is no line, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << c.name << ": " << lines[0];
  }
}

TEST_F(HostileInput, AMegabyteIdIsNotEchoedWhole) {
  const std::string id(1 << 20, 'x');
  std::vector<std::string> lines;
  EXPECT_EQ(Check(Write("levels/x.json", "{\"objects\": [{\"id\": \"a\", \"parent\": \"" + id + "\"}]}"), lines), 2);
  ASSERT_EQ(lines.size(), 1u);
  // The limit covers the whole line, file name included, against an id of 1048576 characters.
  EXPECT_LT(lines[0].size(), 400u) << lines[0].substr(0, 400);
  EXPECT_NE(lines[0].find("no object with id \"xxx"), std::string::npos) << lines[0].substr(0, 400);
}

TEST_F(HostileInput, APathWithANulIsShownWhole) {
  std::vector<std::string> lines;
  EXPECT_EQ(Check(Write("levels/x.json", R"({"objects": [{"id": "a", "template": "templates/a\u0000b.json"}]})"), lines), 2);
  ASSERT_EQ(lines.size(), 1u);
  // Looks for the NUL in its printed, escaped form with "b.json" after it, which a message cut at
  // the NUL would lose.
  EXPECT_NE(lines[0].find("a\\u0000b.json\" has a character paths may not hold"), std::string::npos) << lines[0];
}

TEST_F(HostileInput, ATemplateOrMaterialWithAHugeNumberNamesItsOwnFile) {
  Write("templates/T.json", "{\"objects\": [\n{\"id\": \"r\", \"position\": [1e309, 0, 0]}]}");
  std::vector<std::string> lines;
  EXPECT_EQ(Check(Write("levels/x.json", R"({"objects": [{"id": "a", "template": "T"}]})"), lines), 2);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("T.json:2: number out of range: 1e309"), std::string::npos) << all;
}

TEST_F(HostileInput, ADeepTemplateIsRefusedInLinearTime) {
  const int depth = 200000;
  // The object, the list and the inner object already take three levels, so the 126th bracket is
  // the first past 128.
  Write("templates/Deep.json", "{\"objects\": [{\"id\": \"r\", \"position\": " + std::string(depth, '[') + "}]}");
  std::vector<std::string> lines;
  EXPECT_EQ(Check(Write("levels/x.json", R"({"objects": [{"id": "a", "template": "Deep"}]})"), lines), 2);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("Deep.json:1: values nest deeper than 128 levels"), std::string::npos) << all;
}

// A chain of n objects, each the parent of the next: twice the objects must
// cost about twice the steps (the loop check once walked the chain per object).
std::string Chain(int n, bool closed) {
  std::string text = "{\"objects\": [";
  for (int i = 0; i < n; ++i) {
    text += i ? ",\n" : "\n";
    text += "{\"id\": \"o" + std::to_string(i) + "\"";
    // Object i names i - 1 as its parent. When closed, object 0 names the last one: for n = 3 that
    // is o0 to o2, o1 to o0 and o2 to o1, a loop with no root.
    if (i > 0 || closed) text += ", \"parent\": \"o" + std::to_string(i > 0 ? i - 1 : n - 1) + "\"";
    text += "}";
  }
  return text + "]}";
}

TEST_F(HostileInput, CheckingTakesStepsInProportionToTheFile) {
  struct Shape {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing.
    std::string (*make)(int n);
    int expectedExit;
  };
  const std::vector<Shape> shapes = {
      {"open chain", [](int n) { return Chain(n, false); }, 0},
      {"closed chain", [](int n) { return Chain(n, true); }, 2},
      {"deep nesting", [](int n) { return std::string(static_cast<size_t>(n) * 10, '['); }, 2},
      {"many problems", [](int n) {
         // The objects share the id "o" and name a layer that does not exist, so the number of
         // problems grows with n.
         std::string text = "{\"objects\": [";
         for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + "\n{\"id\": \"o\", \"layer\": 99}";
         return text + "]}";
       }, 2},
  };
  for (const Shape& shape : shapes) {
    uint64_t steps[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      // 20000 objects on the first pass, 40000 on the second.
      const fs::path file = Write("levels/x.json", shape.make(20000 << k));
      std::vector<std::string> lines;
      // Reset after the file is made, so that only the checker's own steps are counted.
      engine::WorkCounter::Reset();
      EXPECT_EQ(Check(file, lines), shape.expectedExit) << shape.name;
      steps[k] = engine::WorkCounter::count();
    }
    EXPECT_GT(steps[0], 0u) << shape.name;
    // Linear work about doubles and quadratic work would grow fourfold; a limit of 3 separates the
    // two and leaves room for fixed costs.
    EXPECT_LT(steps[1], steps[0] * 3) << shape.name << ": " << steps[0] << " then " << steps[1] << " steps";
  }
}

}  // namespace
