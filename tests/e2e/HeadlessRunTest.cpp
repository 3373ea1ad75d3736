// The botforge executable run headless, as CI, bots and benchmarks run it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Botforge : ::testing::Test {
  // The process id and the test name keep the folders of tests running at the same time apart.
  fs::path dir = fs::temp_directory_path() /
                 ("botforge-e2e-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the executable through the shell and returns its exit code, or -1 when the command did
  // not exit normally. Both output streams go to files in dir that the next Run overwrites, so
  // read them before running again.
  int Run(const std::string& arguments) {
    std::string command = std::string(BOTFORGE_BINARY) + " " + arguments + " >" + (dir / "stdout").string() +
                          " 2>" + (dir / "stderr").string();
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(Botforge, HeadlessRunWritesTheDump) {
  fs::path dump = dir / "out.json";
  ASSERT_EQ(Run("--headless --seconds 5 --dump " + dump.string()), 0) << Read(dir / "stderr");
  nlohmann::json json = nlohmann::json::parse(Read(dump));
  // Five seconds at 60 frames a second make 300 frames, so a change of the headless frame step
  // shows here.
  EXPECT_EQ(json["frame"], 300);
  ASSERT_FALSE(json["objects"].empty());
  // These checks cover the shape that holds for all objects, not their values: position, rotation
  // and scale are arrays of three numbers.
  for (auto& object : json["objects"]) {
    EXPECT_TRUE(object.contains("name"));
    EXPECT_TRUE(object.contains("activeSelf"));
    EXPECT_EQ(object["position"].size(), 3u);
    EXPECT_EQ(object["rotation"].size(), 3u);
    EXPECT_EQ(object["scale"].size(), 3u);
    for (auto& component : object["components"]) EXPECT_TRUE(component["fields"].is_object());
  }
}

// Both runs share the seed and the length, and the dumps are compared as whole texts, so a
// difference in formatting or key order fails as well.
TEST_F(Botforge, ARunRepeatsFrameForFrame) {
  ASSERT_EQ(Run("--headless --seconds 2 --seed 3 --dump " + (dir / "a.json").string()), 0);
  ASSERT_EQ(Run("--headless --seconds 2 --seed 3 --dump " + (dir / "b.json").string()), 0);
  EXPECT_EQ(Read(dir / "a.json"), Read(dir / "b.json"));
}

TEST_F(Botforge, BadOptionsGetOneLineAndExitCodeTwo) {
  EXPECT_EQ(Run("--headless --seconds soon"), 2);
  std::string err = Read(dir / "stderr");
  EXPECT_NE(err.find("--seconds"), std::string::npos);
  // One newline means one line: a usage text or a second message after the error would raise the
  // count.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Read(dir / "stdout").find("--headless"), std::string::npos);
}

}  // namespace
