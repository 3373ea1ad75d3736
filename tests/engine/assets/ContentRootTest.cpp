// Paths named by levels stay inside content/, whatever they are made of.
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/ContentRoot.h"

namespace fs = std::filesystem;
using engine::ContentRoot;

namespace {

// Each test gets a real directory tree, because links can only be judged on a disk. One text file
// lies beside content/, one lies within it, and three links inside content/ point at a file
// outside, at a file inside and at the parent folder.
class ContentRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's tree.
    base_ = fs::temp_directory_path() / ("botforge-content-" + std::to_string(::getpid()));
    fs::create_directories(base_ / "content/sprites");
    std::ofstream(base_ / "secret.txt") << "outside";
    std::ofstream(base_ / "content/sprites/ore.png") << "inside";
    fs::create_symlink(base_ / "secret.txt", base_ / "content/sprites/escape.png");
    fs::create_symlink(base_ / "content/sprites/ore.png", base_ / "content/sprites/alias.png");
    // Makes content/up lead back to base_, so up/secret.txt ends outside content/ though its text
    // holds no "..".
    fs::create_directory_symlink(base_, base_ / "content/up");
    root_ = ContentRoot(base_ / "content");
  }
  // remove_all deletes links without following them, so the loop through content/up does no harm.
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_;
  ContentRoot root_;
};

}  // namespace

TEST_F(ContentRootTest, RefusesEveryWayOut) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"", "empty path"},
      {"/etc/passwd", "absolute path \"/etc/passwd\" refused: paths are relative to content/"},
      {"../secret.txt", "path \"../secret.txt\" leaves content/"},
      {"sprites/../../secret.txt", "path \"sprites/../../secret.txt\" leaves content/"},
      {"sprites/escape.png", "path \"sprites/escape.png\" leaves content/"},
      {"up/secret.txt", "path \"up/secret.txt\" leaves content/"},
      {"sprites\\..\\..\\secret.txt", "path \"sprites\\..\\..\\secret.txt\" has a character paths may not hold"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(root_.Resolve(c.path, error).empty()) << c.path;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(ContentRootTest, AcceptsPathsThatStayInside) {
  for (const char* path : {"sprites/ore.png", "sprites/./ore.png", "sprites/alias.png", "sprites/missing.png"}) {
    std::string error;
    // The result is tidied as text but links stay unresolved: "sprites/./ore.png" gives
    // sprites/ore.png, while alias.png keeps its own name. A file that does not exist is no error
    // here.
    EXPECT_EQ(root_.Resolve(path, error), (base_ / "content" / path).lexically_normal()) << path;
    EXPECT_EQ(error, "");
  }
}

TEST_F(ContentRootTest, AFileInsideAContentFolderUsesThatFolder) {
  EXPECT_EQ(ContentRoot::For(base_ / "content/levels/a.json").folder(), base_ / "content");
  // With no content folder above the file, the default root is used.
  EXPECT_EQ(ContentRoot::For(base_ / "elsewhere/a.json").folder(), ContentRoot::Default().folder());
}
