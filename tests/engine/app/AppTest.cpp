/*
 * Checks the command line and the headless run loop inside the test process, without starting the
 * game binary. The parser tests fill an AppOptions directly, while the run tests pass a whole
 * argument list to RunApp with hooks that supply either a scene built in code or a temporary
 * content folder. A component placed in those scenes copies what it observes into one global
 * record, since the scene is gone when RunApp returns. The fixture clears that record before each
 * test, and the tests then compare it, the exit code and the JSON dump with expected values.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/level/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"

using engine::AppOptions;
using engine::CommandLine;
namespace fs = std::filesystem;

namespace {

// Takes the list by value, so putting the program name in front, where argv[0] belongs, leaves the
// caller's list as it was.
bool Parse(std::vector<const char*> args, AppOptions& options, std::string& error) {
  args.insert(args.begin(), "botforge");
  return CommandLine::Parse(static_cast<int>(args.size()), args.data(), options, error);
}

// Runs the game in this process, which is why the tests can read the global record afterwards. The
// strings are borrowed, so whatever a c_str() came from must outlive the call.
int RunBotforge(std::vector<const char*> args, const engine::AppHooks& hooks) {
  args.insert(args.begin(), "botforge");
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  return engine::RunApp(static_cast<int>(argv.size()), argv.data(), hooks);
}

TEST(CommandLine, ReadsEveryOption) {
  AppOptions o;
  std::string error;
  // Mixes the "--name value" and "--name=value" spellings on purpose, because both must parse.
  ASSERT_TRUE(Parse({"--headless", "--seconds", "5", "--seed=42", "--frame-dt", "0.02", "--fixed-dt=0.01", "--dump",
                     "out.json", "--level", "2", "--input", "touches.json", "--autoplay"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seconds, 5.0);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_FLOAT_EQ(o.frameDt, 0.02f);
  // An unset fixedDt becomes 0 here, so a missing value fails the comparison.
  EXPECT_FLOAT_EQ(o.fixedDt.value_or(0), 0.01f);
  EXPECT_EQ(o.dumpFile, "out.json");
  EXPECT_EQ(o.level, "2");
  EXPECT_EQ(o.inputFile, "touches.json");
  EXPECT_TRUE(o.autoplay);

  AppOptions w;
  ASSERT_TRUE(Parse({"--screenshot", "shot.png", "--frames", "3"}, w, error)) << error;
  EXPECT_EQ(w.screenshotFile, "shot.png");
  EXPECT_EQ(w.frames, 3);
  EXPECT_FALSE(w.headless);
  EXPECT_FALSE(w.seed.has_value());
}

TEST(CommandLine, RefusesUnknownAndMalformedOptionsInOneLine) {
  // Each entry is one command line that must be refused: unknown names, missing or empty values,
  // trailing characters, numbers out of range. In the last entry the two options are refused as a
  // pair.
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"}, {"-x"}, {"level.json"}, {"--seconds"}, {"--seconds", "abc"}, {"--seconds", "-1"},
      {"--seconds", "nan"}, {"--seconds", "5s"}, {"--frame-dt", "0"}, {"--frame-dt", "1"}, {"--fixed-dt", "-0.02"},
      {"--seed", "-3"}, {"--seed", "1.5"}, {"--seed="}, {"--headless=yes"}, {"--frames", "0"}, {"--dump"},
      {"--headless", "--screenshot", "a.png"}};
  for (const auto& args : bad) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_TRUE(error.starts_with("botforge: ")) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    bool namesAnArgument = false;
    // Only the part before '=' is searched for, so "--seed=" counts as named when the message
    // contains "--seed". With several arguments, naming one is enough.
    for (std::string a : args) namesAnArgument |= error.find(a.substr(0, a.find('='))) != std::string::npos;
    EXPECT_TRUE(namesAnArgument) << error;
  }
}

TEST(CommandLine, HelpListsEveryOption) {
  std::string help = CommandLine::Help();
  for (const char* option : {"--level", "--headless", "--seconds", "--input", "--autoplay", "--seed", "--dump",
                             "--frame-dt", "--fixed-dt", "--screenshot", "--frames", "--check", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(Headless, FrameCountCoversTheSecondsAskedFor) {
  struct Case { double seconds; float dt; int64_t frames; };
  // A started frame counts as a whole one: 1.0 / 0.3 is 3.33 and gives 4, 0.01 s at 1/60 gives 1.
  // The 0.02f case guards the rounding: as a float it lies slightly under 0.02, so the quotient is
  // a hair above 50 and a bare ceiling would give 51.
  for (const Case& c : {Case{5.0, 1.0f / 60.0f, 300}, Case{1.0, 0.02f, 50}, Case{0.0, 1.0f / 60.0f, 0},
                        Case{0.01, 1.0f / 60.0f, 1}, Case{1.0, 0.3f, 4}}) {
    AppOptions o;
    o.seconds = c.seconds;
    o.frameDt = c.dt;
    EXPECT_EQ(engine::HeadlessFrameCount(o), c.frames) << c.seconds << " s at " << c.dt;
  }
}

// What a run saw, kept past the end of its scene.
struct Seen {
  int frames = 0;
  float timeScale = 0;
  float fixedDt = 0;
  // Probe draws from a range starting at 0, so -1 means that no Probe has started.
  int draw = -1;
};
Seen seen;

class Probe : public engine::Component {
 public:
  int count = 7;
  std::string label = "probe";
  void Start() override {
    seen.fixedDt = scene().clock().fixedDeltaTime();
    seen.timeScale = scene().clock().timeScale();
    seen.draw = engine::Random::Range(0, 1000000);
  }
  // Counts updates through the registered field, starting from 7, so the dump's count and
  // seen.frames must agree: after 60 updates count is 67 and frames is 60. A level that set count
  // itself would shift frames.
  void Update() override { seen.frames = ++count - 7; }
};
// Registration lets the JSON levels below name "Probe" as a component type, and the dump lists the
// fields given here.
BOTFORGE_REGISTER_COMPONENT(Probe, engine::Field("count", &Probe::count), engine::Field("label", &Probe::label));

// A content folder whose scene list is empty, so the code scene is the start.
std::filesystem::path NoLevels() {
  // Built on the first call and shared by later tests in this process. It lies outside the
  // fixture's folder, so TearDown does not take it away between tests.
  static const std::filesystem::path folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("botforge-app-no-levels-" + std::to_string(::getpid())) / "content";
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "build.json") << R"({"levels": []})";
    return dir;
  }();
  return folder;
}

// Speeds the game up and moves on to the next level.
class Hurry : public engine::Component {
 public:
  // Needs a scene from the build list with another entry after it, as the target is the current
  // build index plus one.
  void Start() override {
    scene().clock().SetTimeScale(2.0f);
    engine::SceneManager::Current()->LoadSceneAsync(scene().buildIndex() + 1);
  }
};
BOTFORGE_REGISTER_COMPONENT(Hurry);

engine::AppHooks ProbeScene() {
  engine::AppHooks hooks;
  hooks.content = engine::ContentRoot(NoLevels());
  hooks.makeDefaultScene = [](const AppOptions&) {
    auto scene = std::make_unique<engine::Scene>();
    auto* root = scene->CreateObject("root");
    root->transform().SetPosition(engine::Vec3(1, 2, 3));
    auto* child = scene->CreateObject("child", &root->transform());
    // Relative to root at (1, 2, 3), so the dump must show the child at world position (1, 3, 3).
    child->transform().SetLocalPosition(engine::Vec3(0, 1, 0));
    child->AddComponent<Probe>();
    scene->CreateObject("sleeper")->SetActive(false);
    return scene;
  };
  return hooks;
}

struct HeadlessRun : ::testing::Test {
  // Process id and test name together keep parallel test processes and successive tests out of
  // each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("botforge-app-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    std::filesystem::create_directories(dir);
    // The record is global, so without this reset a test expecting zero frames could see those of
    // an earlier test.
    seen = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(HeadlessRun, RunsTheFramesAndDumpsEveryObjectWithItsFields) {
  std::string dump = (dir / "out.json").string();
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "1", "--fixed-dt", "0.01", "--dump", dump.c_str()}, ProbeScene()), 0);
  EXPECT_EQ(seen.frames, 60);
  EXPECT_FLOAT_EQ(seen.fixedDt, 0.01f);

  std::ifstream in(dump);
  engine::Json json = engine::Json::parse(in);
  const engine::Json* child = nullptr;
  const engine::Json* sleeper = nullptr;
  for (auto& o : json["objects"]) {
    if (o["name"] == "child") child = &o;
    if (o["name"] == "sleeper") sleeper = &o;
  }
  ASSERT_TRUE(child && sleeper);
  EXPECT_EQ((*child)["position"], engine::Json::parse("[1.0, 3.0, 3.0]"));
  EXPECT_EQ((*child)["activeInHierarchy"], true);
  EXPECT_EQ((*sleeper)["activeSelf"], false);
  ASSERT_EQ((*child)["components"].size(), 1u);
  const engine::Json& probe = (*child)["components"][0];
  EXPECT_EQ(probe["type"], "Probe");
  EXPECT_EQ(probe["fields"]["count"], 67);
  EXPECT_EQ(probe["fields"]["label"], "probe");
}

TEST_F(HeadlessRun, WithoutALevelTheFirstLevelOfTheSceneListStarts) {
  fs::path content = dir / "content";
  fs::create_directories(content / "levels");
  std::ofstream(content / "levels" / "build.json") << R"({"levels": ["levels/first.json", "levels/second.json"]})";
  std::ofstream(content / "levels" / "first.json")
      << R"({"name": "first", "objects": [{"id": "p", "name": "probe", "components": [{"type": "Probe"}]}]})";
  std::ofstream(content / "levels" / "second.json") << R"({"name": "second"})";
  engine::AppHooks hooks = ProbeScene();
  // Replaces only the content folder; the code scene's hook stays set, so this also shows that a
  // non-empty level list takes precedence over it.
  hooks.content = engine::ContentRoot(content);
  std::string dump = (dir / "out.json").string();
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "0.5", "--dump", dump.c_str()}, hooks), 0);
  std::ifstream in(dump);
  engine::Json json = engine::Json::parse(in);
  EXPECT_EQ(json["scene"], "first");
  EXPECT_EQ(json["buildIndex"], 0);
  EXPECT_EQ(seen.frames, 30) << "the level's probe ran, not the code scene's";
}

TEST_F(HeadlessRun, TheNextLevelKeepsTheTimeScale) {
  fs::path content = dir / "content";
  fs::create_directories(content / "levels");
  std::ofstream(content / "levels" / "build.json") << R"({"levels": ["levels/fast.json", "levels/next.json"]})";
  std::ofstream(content / "levels" / "fast.json") << R"({"objects": [{"id": "h", "components": [{"type": "Hurry"}]}]})";
  std::ofstream(content / "levels" / "next.json")
      << R"({"name": "next", "objects": [{"id": "p", "components": [{"type": "Probe"}]}]})";
  engine::AppHooks hooks = ProbeScene();
  hooks.content = engine::ContentRoot(content);
  std::string dump = (dir / "out.json").string();
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "0.5", "--dump", dump.c_str()}, hooks), 0);
  std::ifstream in(dump);
  EXPECT_EQ(engine::Json::parse(in)["scene"], "next");
  EXPECT_EQ(seen.timeScale, 2.0f);
  // Half a second is 30 frames: the first belongs to the level with Hurry, the other 29 to Probe.
  // The doubled time scale does not change the number of frames.
  EXPECT_EQ(seen.frames, 29) << "loaded between the first and the second frame, deterministically";
}

TEST_F(HeadlessRun, TheSeedRepeatsEveryDraw) {
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "0.1", "--seed", "5"}, ProbeScene()), 0);
  // Copied because the next run overwrites the record.
  int first = seen.draw;
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "0.1", "--seed", "5"}, ProbeScene()), 0);
  EXPECT_EQ(seen.draw, first);
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "0.1", "--seed", "6"}, ProbeScene()), 0);
  EXPECT_NE(seen.draw, first);
}

TEST_F(HeadlessRun, ExitCodesNameTheFailure) {
  EXPECT_EQ(RunBotforge({"--help"}, ProbeScene()), 0);
  EXPECT_EQ(RunBotforge({"--headless", "--frames", "x"}, ProbeScene()), 2);
  // The folder exists and only the file is absent, and that gives the same code 2 as a malformed
  // option.
  EXPECT_EQ(RunBotforge({"--headless", "--seconds", "0.1", "--level", (dir / "missing.json").c_str()}, ProbeScene()), 2);
}

// What the options name is tried before the run: a run of a million seconds
// is never started for a dump it cannot write.
TEST_F(HeadlessRun, OptionFilesAreCheckedBeforeAnythingRuns) {
  // The parent folder is never created, so opening this path for writing fails.
  const std::string unwritable = (dir / "no-such-folder" / "out.json").string();
  const std::string folder = dir.string();
  for (std::vector<const char*> args : std::vector<std::vector<const char*>>{
           {"--dump", unwritable.c_str()},
           {"--dump", folder.c_str()},
           {"--trace", unwritable.c_str()},
           {"--input", folder.c_str()},
           {"--input", "/dev/zero"},
           {"--content", unwritable.c_str()}}) {
    // Goes in front, so args[3] and args[4] are the option under test and its value. With so long
    // a run, a check made only at the end would show up as a test that hangs.
    args.insert(args.begin(), {"--headless", "--seconds", "1000000"});
    EXPECT_EQ(RunBotforge(args, ProbeScene()), 2) << args[3] << " " << args[4];
    EXPECT_EQ(seen.frames, 0) << args[3] << " " << args[4];
  }
  const std::string fresh = (dir / "fresh.json").string();
  // Zero seconds means zero frames, yet the trace file must still be created.
  ASSERT_EQ(RunBotforge({"--headless", "--seconds", "0", "--trace", fresh.c_str()}, ProbeScene()), 0);
  EXPECT_TRUE(std::filesystem::exists(fresh));
}

}  // namespace
