// Each level of the build list in a real window under Xvfb, played by the bot
// for seven seconds, judged from the renderer's own record of the frame
// (--frame-report): the character and the island are drawn as models among
// several other models, nothing is left a primitive stand-in but paths and
// the sea, the HUD's counters are big, in the top band and clear of the
// view's centre, and every label in view is drawn over the scene. Then the
// first level played for 300 frames: each frame was drawn, none black, and
// the picture never froze.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs the game in a 720 x 1280 window; the report, or null when it failed.
json RunWindowed(const std::string& arguments, std::string& log) {
  static int runs = 0;
  const fs::path report = fs::temp_directory_path() / ("botforge-report-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".json");
  const fs::path picture = fs::path(report).replace_extension(".png");
  const std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' " +
                              std::string(BOTFORGE_BINARY) + " " + arguments + " --screenshot " + picture.string() +
                              " --frame-report " + report.string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return nullptr;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) log += buffer;
  const int status = pclose(pipe);
  json out;
  std::ifstream in(report);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && in) out = json::parse(in, nullptr, false);
  fs::remove(report);
  fs::remove(picture);
  return out.is_discarded() ? json() : out;
}

std::set<std::string> ModelsDrawn(const json& report) {
  std::set<std::string> models;
  for (auto it = report["meshes"].begin(); it != report["meshes"].end(); ++it) {
    const std::string name = it.key();
    if (name.find(".glb") != std::string::npos) models.insert(name.substr(0, name.find('#')));
  }
  return models;
}

bool Overlaps(const json& rect, float x0, float y0, float x1, float y1) {
  return rect[0].get<float>() < x1 && rect[2].get<float>() > x0 && rect[1].get<float>() < y1 && rect[3].get<float>() > y0;
}

bool HasDigit(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

class LevelPictures : public ::testing::TestWithParam<int> {};

TEST_P(LevelPictures, ModelsHudAndLabelsAreDrawnReadably) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  std::ifstream list("content/levels/build.json");
  const json build = json::parse(list);
  if (GetParam() >= static_cast<int>(build["levels"].size())) GTEST_SKIP() << "the build list is shorter";
  std::string log;
  const json report = RunWindowed("--level " + std::to_string(GetParam()) + " --autoplay --frames 420", log);
  ASSERT_TRUE(report.is_object()) << log;
  const float width = report["size"][0].get<float>(), height = report["size"][1].get<float>();

  const std::set<std::string> models = ModelsDrawn(report);
  EXPECT_TRUE(models.count("content/models/miner.glb")) << "the character is not drawn as its model";
  EXPECT_TRUE(models.count("content/models/island_large.glb")) << "the ground is not the island";
  EXPECT_GE(models.size(), 5u) << "few models in view";
  // Primitives are left for paths, yards and the sea only: a handful of instances.
  int primitives = 0;
  for (const char* shape : {"capsule", "sphere", "cylinder", "hex"})
    if (report["meshes"].contains(shape)) primitives += report["meshes"][shape].get<int>();
  EXPECT_EQ(primitives, 0) << report["meshes"].dump();

  int counters = 0, labels = 0;
  for (const json& e : report["ui"]) {
    const json& r = e["rect"];
    if (!e["worldSpace"].get<bool>()) {
      // Nothing of the HUD over the middle of the view.
      EXPECT_FALSE(Overlaps(r, width * 0.25f, height * 0.3f, width * 0.75f, height * 0.7f)) << e.dump();
      if (HasDigit(e["text"].get<std::string>())) {
        ++counters;
        EXPECT_LT(r[3].get<float>(), height * 0.15f) << "a counter below the top band: " << e.dump();
        EXPECT_GE(r[3].get<float>() - r[1].get<float>(), 40.0f * width / 720.0f) << "a small counter: " << e.dump();
      }
    } else if (Overlaps(r, 0, 0, width, height) && !e["text"].get<std::string>().empty()) {
      ++labels;
      EXPECT_TRUE(e["onTop"].get<bool>()) << "a label that nearer things can hide: " << e.dump();
    }
  }
  EXPECT_GE(counters, 1) << "no HUD counter drawn";
  EXPECT_GE(labels, 1) << "no label in view";
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelPictures, ::testing::Range(0, 5));

TEST(WindowedBot, EveryFrameOfTheFirstLevelIsDrawnAndMoves) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  std::string log;
  const json report = RunWindowed("--autoplay --frames 300", log);
  ASSERT_TRUE(report.is_object()) << log;
  const json& frames = report["frames"];
  ASSERT_EQ(frames.size(), 300u);
  std::set<std::string> pictures;
  int same = 0, longestSame = 0;
  std::string last;
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GT(frames[i]["drawCalls"].get<int>(), 10) << "frame " << i;
    EXPECT_GT(frames[i]["lit"].get<double>(), 0.9) << "frame " << i << " is mostly black";
    const std::string checksum = frames[i]["checksum"].get<std::string>();
    same = checksum == last ? same + 1 : 0;
    longestSame = std::max(longestSame, same);
    last = checksum;
    pictures.insert(checksum);
  }
  // The bot walks and digs: the picture changes nearly every frame.
  EXPECT_LT(longestSame, 20) << "the picture froze";
  EXPECT_GT(pictures.size(), 250u);
}

}  // namespace
