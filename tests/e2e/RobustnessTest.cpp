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
  // The folder is named after the process and the test, so tests running in parallel do not share
  // files.
  fs::path dir = fs::temp_directory_path() /
                 ("botforge-robust-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // Counts newline characters, so a message without a final newline counts as 0 lines.
  static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(Robustness, AFifoIsRefusedAsALevelWithoutBlocking) {
  const fs::path fifo = dir / "level.json";
  // Nothing ever writes to this FIFO, so opening it for reading in the ordinary way would wait
  // forever; the game has to look at the file type first.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Checking a level and playing it are separate ways in, and both must refuse.
  for (const std::string option : {"--check ", "--headless --seconds 1 --level "}) {
    test::Outcome run = test::RunBotforge(option + fifo.string());
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_NE(run.errors.find("not a regular file"), std::string::npos) << run.errors;
  }
}

TEST_F(Robustness, ALevelThatFailsAtStartUpDoesNotSpeakOfARunningScene) {
  test::Outcome run = test::RunBotforge("--headless --seconds 1 --level " + (dir / "missing.json").string());
  EXPECT_EQ(run.exitCode, 2);
  // The words "goes on" belong to a failure while a scene is already running; at start-up there is
  // none to go on with.
  EXPECT_EQ(run.errors.find("goes on"), std::string::npos) << run.errors;
}

TEST_F(Robustness, WithNoDisplayTheWindowedGameSaysToRunHeadless) {
  // The display variables are removed so that the result does not depend on the machine. The order
  // of the redirections matters: standard error is sent to the pipe first, then standard output
  // alone is dropped. The other way round, both would be dropped and errors would stay empty.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(BOTFORGE_BINARY) +
                              " --level content/levels/walk.json 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string errors;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) errors.append(buffer, n);
  const int status = pclose(pipe);
  // A missing display exits with 1, unlike the 2 that refused input gives. pclose returns a wait
  // status, so the code has to be unpacked from it.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << errors;
  EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
}

// Half a million fingers land and lift at once; twenty thousand glide at once.
TEST_F(Robustness, InputScriptsWithThousandsOfFingersRunInLinearTime) {
  {
    std::ofstream fingers(dir / "fingers.input");
    // Writes a million lines. The times alternate between 0.1 and 0.2, so the script is not sorted
    // by time, and all the fingers are down together between those two moments.
    for (int f = 0; f < 500000; ++f) fingers << "0.1 touch down " << f << " 10 10\n0.2 touch up " << f << "\n";
    std::ofstream glides(dir / "glides.input");
    // A glide starts at 0.1 and takes 0.5 seconds, so it ends at 0.6, before the finger lifts at
    // 1.0. The run of 1.2 seconds below covers all of it.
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
  // A directory cannot be read as a script, and /dev/zero never ends, so reading it to the end
  // would not finish.
  for (const std::string& script : {dir.string(), std::string("/dev/zero")}) {
    test::Outcome run = test::RunBotforge("--headless --seconds 1 --input " + script);
    EXPECT_EQ(run.exitCode, 2) << script;
    EXPECT_EQ(Lines(run.errors), 1) << run.errors;
  }
}

// A content folder of hostile assets, each named by one level.
struct HostileAssets : Robustness {
  // Lies inside the base fixture's dir, which is initialized first, so the inherited TearDown
  // removes it as well.
  fs::path content = dir / "content";
  void SetUp() override {
    Robustness::SetUp();
    for (const char* sub : {"levels", "templates", "materials", "sounds", "sprites"}) fs::create_directories(content / sub);
  }
  fs::path Level(const std::string& name, const std::string& objects) {
    const fs::path file = content / "levels" / (name + ".json");
    std::ofstream(file) << "{\"objects\": [" << objects << "]}";
    return file;
  }
  test::Outcome Check(const fs::path& file) { return test::RunBotforge("--check " + file.string()); }
};

TEST_F(HostileAssets, HugeFilesAreRefusedBeforeTheyAreRead) {
  // Sparse files: no disk is used, but a read would take gigabytes.
  std::ofstream(content / "templates" / "Huge.json").close();
  // 300 shifted left by 20 is 300 MB, just over the 256 MB limit for templates.
  fs::resize_file(content / "templates" / "Huge.json", 300ull << 20);
  std::ofstream(content / "sounds" / "huge.wav").close();
  // 3 GB is 3221225472 bytes, more than a 32-bit int holds, so the ull suffix is needed.
  fs::resize_file(content / "sounds" / "huge.wav", 3ull << 30);
  // The level files are written while this array is initialized, so they all exist before the loop
  // starts.
  struct Case {
    fs::path level;
    const char* expected;
  } cases[] = {
      {Level("template", R"({"id": "a", "template": "Huge"})"), "the file is larger than 256 MB"},
      {Level("sound", R"({"id": "a", "components": [{"type": "AudioSource", "fields": {"clip": "huge"}}]})"),
       "the file is larger than 64 MB"},
  };
  for (const Case& c : cases) {
    test::Outcome run = Check(c.level);
    EXPECT_EQ(run.exitCode, 2) << c.level;
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
  }
}

TEST_F(HostileAssets, EachFaultIsNamedForWhatItIs) {
  // The link itself lies in templates but its target does not, so the refusal has to come from
  // where the path leads.
  fs::create_symlink("/etc/hostname", content / "templates" / "Outside.json");
  // The largest double is about 1.8e308, so 1e309 is valid JSON syntax that no double can hold.
  std::ofstream(content / "materials" / "Huge.json") << R"({"shader": "lit", "color": [1e309, 0, 0, 1]})";
  // The file opens with the PNG signature but holds no image after it, so a look at the signature
  // alone would accept it.
  std::ofstream(content / "sprites" / "broken.png") << "\x89PNG\r\n\x1a\n not really";
  std::ofstream(content / "materials" / "Broken.json") << R"({"shader": "lit", "textures": {"_MainTex": "broken"}})";
  // Stops inside the open string of the materials list; a case adds the material's name and closes
  // the brackets.
  const std::string renderer = R"({"id": "a", "components": [{"type": "MeshRenderer", "fields": {"materials": [")";
  struct Case {
    fs::path level;
    const char* expected;
  } cases[] = {
      {Level("outside", R"({"id": "a", "template": "Outside"})"), "leaves content/"},
      {Level("material", renderer + R"(Huge"]}}]})"), "Huge.json:1: number out of range: 1e309"},
      {Level("texture", renderer + R"(Broken"]}}]})"), "not a readable PNG"},
  };
  for (const Case& c : cases) {
    test::Outcome run = Check(c.level);
    EXPECT_EQ(run.exitCode, 2) << c.level;
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
    // The message must be the game's own, not the raw exception text of the JSON library.
    EXPECT_EQ(run.errors.find("json.exception"), std::string::npos) << run.errors;
    // The named files do exist, so calling one missing would send the level's author looking for
    // the wrong fault.
    EXPECT_EQ(run.errors.find("missing"), std::string::npos) << run.errors;
  }
}

// Checking the list also checks the levels it names, and one run reports both problems: the
// unknown key in the list and the number in the level. Stopping at the first would fail one of the
// last two checks.
TEST_F(HostileAssets, TheSceneListRefusesUnknownKeysAndHugeNumbersInItsLevels) {
  Level("big", R"({"id": "a", "position": [1e309, 0, 0]})");
  std::ofstream(content / "levels" / "build.json") << R"({"levels": ["levels/big.json"], "level": []})";
  test::Outcome run = Check(content / "levels" / "build.json");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("build.json:1: field \"level\": unknown key"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("big.json:1: number out of range: 1e309"), std::string::npos) << run.errors;
}

}  // namespace
