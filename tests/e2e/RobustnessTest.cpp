// Inputs that once crashed or hung the game, run through the executable:
// each is refused with one line and exit code 2, or runs to the end.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Robustness : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("botforge-robust-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(Robustness, AFifoIsRefusedAsALevelWithoutBlocking) {
  const fs::path fifo = dir / "level.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string option : {"--check ", "--headless --seconds 1 --level "}) {
    test::Outcome run = test::RunBotforge(option + fifo.string());
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_NE(run.errors.find("not a regular file"), std::string::npos) << run.errors;
  }
}

TEST_F(Robustness, ALevelThatFailsAtStartUpDoesNotSpeakOfARunningScene) {
  test::Outcome run = test::RunBotforge("--headless --seconds 1 --level " + (dir / "missing.json").string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.errors.find("goes on"), std::string::npos) << run.errors;
}

TEST_F(Robustness, WithNoDisplayTheWindowedGameSaysToRunHeadless) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(BOTFORGE_BINARY) +
                              " --level content/levels/walk.json 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string errors;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) errors.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << errors;
  EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
}

// Half a million fingers land and lift at once; twenty thousand glide at once.
TEST_F(Robustness, InputScriptsWithThousandsOfFingersRunInLinearTime) {
  {
    std::ofstream fingers(dir / "fingers.input");
    for (int f = 0; f < 500000; ++f) fingers << "0.1 touch down " << f << " 10 10\n0.2 touch up " << f << "\n";
    std::ofstream glides(dir / "glides.input");
    for (int f = 0; f < 20000; ++f)
      glides << "0.1 touch down " << f << " 10 10\n0.1 touch move " << f << " 300 300 over 0.5\n1.0 touch up " << f
             << "\n";
  }
  for (const char* script : {"fingers.input", "glides.input"}) {
    test::Outcome run = test::RunBotforge("--headless --seconds 1.2 --level content/levels/walk.json --input " +
                                          (dir / script).string());
    EXPECT_EQ(run.exitCode, 0) << script << ": " << run.errors;
  }
}

TEST_F(Robustness, InputScriptsThatAreNotFilesAreRefusedInOneLine) {
  for (const std::string& script : {dir.string(), std::string("/dev/zero")}) {
    test::Outcome run = test::RunBotforge("--headless --seconds 1 --input " + script);
    EXPECT_EQ(run.exitCode, 2) << script;
    EXPECT_EQ(Lines(run.errors), 1) << run.errors;
  }
}

}  // namespace
