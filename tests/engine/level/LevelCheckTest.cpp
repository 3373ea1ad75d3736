// Every kind of problem a level file can have, each with the exact line the
// checker prints and the exit code; and a clean file passes.
#include <sstream>

#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"
#include "engine/level/LevelLoader.h"

using engine::LevelLoader;

namespace {

// A file under levels/bad and the whole output expected for it, in print order. A lost, extra or
// reordered line fails the test, so a change to the wording of a message has to be made here too.
struct BadFile {
  const char* file;
  std::vector<std::string> lines;
};

// Splits the output so that a mismatch shows up line by line. getline drops the line break, and
// the break at the end adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// These are the paths as the checker prints them. Corpus takes the path relative to content/, so
// "levels/good.json" there is shown with the full prefix.
const std::string kBad = "tests/engine/level/corpus/content/levels/bad/";
const std::string kTemplates = "tests/engine/level/corpus/content/templates/";

}  // namespace

TEST_F(LevelTest, CheckPassesTheCleanLevel) {
  std::ostringstream err;
  // Success is not silent: a clean level prints its path and "ok", and the exit code is 0.
  EXPECT_EQ(LevelLoader::RunCheck(Corpus("levels/good.json"), err), 0);
  EXPECT_EQ(err.str(), "tests/engine/level/corpus/content/levels/good.json: ok\n");
}

// Checking goes on after a problem in a field or an object: wrong-types.json yields nine lines
// from one component. Text that cannot be parsed is different, since nothing after the error can
// be read: syntax.json and too-deep.json give one line. A broken template gives two lines, first
// the level's line for the instance that uses it, then the template file's own line with the
// cause.
TEST_F(LevelTest, CheckListsEveryProblemWithFileLineObjectComponentAndField) {
  // Some rules show only in the expected text. An entry that is not an object has no id and goes
  // by its number, as in "#6". Control characters in names are printed as escapes, so a problem
  // stays on one line. "templates/../../outside.json" starts inside content/ and is still refused,
  // so the whole path counts and not just its start. An id such as "stack/top/lid" leads through
  // nested instances: lid within top within stack. The "did you mean" hint is given for near
  // misses, while "Silver" gets the list of allowed names.
  const std::vector<BadFile> cases = {
      {"unknown-component.json",
       {
           kBad + "unknown-component.json:4: object \"a\", component \"Mvoer\": unknown component type (did you mean \"Mover\"?)"}},
      {"unknown-field.json",
       {
           kBad + "unknown-field.json:5: object \"a\", component \"Mover\", field \"sped\": unknown field (did you mean \"speed\"?)"}},
      {"wrong-types.json",
       {
           kBad + "wrong-types.json:4: object \"a\", component \"Probe\", field \"speed\": expected a number",
           kBad + "wrong-types.json:5: object \"a\", component \"Probe\", field \"count\": expected an integer",
           kBad + "wrong-types.json:6: object \"a\", component \"Probe\", field \"ore\": unknown value \"Silver\", expected one of Iron, Copper, Gold",
           kBad + "wrong-types.json:7: object \"a\", component \"Probe\", field \"offset\": expected an array of 3 numbers",
           kBad + "wrong-types.json:8: object \"a\", component \"Probe\", field \"slots\": [1]: count: expected an integer",
           kBad + "wrong-types.json:9: object \"a\", component \"Probe\", field \"corners\": expected a list of 2",
           kBad + "wrong-types.json:10: object \"a\", component \"Probe\", field \"flag\": expected true or false",
           kBad + "wrong-types.json:11: object \"a\", component \"Probe\", field \"target\": expected a reference {\"ref\": \"<id>\"}",
           kBad + "wrong-types.json:12: object \"a\", component \"Probe\", field \"numbers\": [1]: integer out of range"}},
      {"missing-reference.json",
       {
           kBad + "missing-reference.json:5: object \"a\", component \"Probe\", field \"target\": no object with id \"nobody\"",
           kBad + "missing-reference.json:6: object \"a\", component \"Probe\", field \"mover\": object \"plain\" has no Mover",
           kBad + "missing-reference.json:7: object \"a\", component \"Probe\", field \"pick\": Probe is not a Mover"}},
      {"missing-files.json",
       {
           kBad + "missing-files.json:3: object \"a\", field \"template\": missing template \"Nope\" (no content/templates/Nope.json)",
           kBad + "missing-files.json:5: object \"b\", component \"Probe\", field \"note\": missing note \"absent\" (no content/notes/absent.txt)",
           kBad + "missing-files.json:6: object \"b\", component \"Probe\", field \"spawn\": missing template \"templates/Gone.json\"",
           kBad + "missing-files.json:7: object \"b\", component \"Probe\", field \"sharedNote\": note \"templates/Crate.json\" must be a .txt file"}},
      {"escapes.json",
       {
           kBad + "escapes.json:4: object \"a\", component \"Probe\", field \"note\": path \"../../secret.txt\" leaves content/",
           kBad + "escapes.json:5: object \"a\", component \"Probe\", field \"sharedNote\": absolute path \"/etc/passwd.txt\" refused: paths are relative to content/",
           kBad + "escapes.json:6: object \"a\", component \"Probe\", field \"spawn\": path \"templates/../../outside.json\" leaves content/"}},
      {"syntax.json",
       {
           kBad + "syntax.json:3: syntax error while parsing object key - unexpected ','; expected string literal"}},
      {"structure.json",
       {
           kBad + "structure.json:2: field \"nmae\": unknown key (did you mean \"name\"?)",
           kBad + "structure.json:5: object \"a\", field \"positon\": unknown key (did you mean \"position\"?)",
           kBad + "structure.json:6: object \"a\", field \"id\": id \"a\" is used by an earlier object",
           kBad + "structure.json:7: object \"b\", field \"parent\": no object with id \"ghost\"",
           kBad + "structure.json:8: object \"c\", field \"parent\": the parent chain loops back to this object",
           kBad + "structure.json:9: object \"d\", field \"parent\": the parent chain loops back to this object",
           kBad + "structure.json:10: object \"e\", field \"layer\": unknown layer \"Playr\" (did you mean \"Player\"?)",
           kBad + "structure.json:10: object \"e\", field \"scale\": expected an array of 3 numbers",
           kBad + "structure.json:11: object \"#6\": expected an object"}},
      {"template-layer.json",
       {kBad + "template-layer.json:4: object \"crate\", field \"template\": template \"Crate\" uses layer \"Ore\", "
               "which this level does not list",
        kBad + "template-layer.json:6: object \"b\", component \"Probe\", field \"mover\": object \"crate/lid\" has no "
               "FastMover",
        kBad + "template-layer.json:7: object \"b\", component \"Probe\", field \"target\": no object with id "
               "\"crate/nothing\""}},
      {"control-characters.json",
       {kBad + "control-characters.json:3: object \"a\\nb\", component \"Mvr\\u001b[2J\": unknown component type"}},
      {"too-deep.json", {kBad + "too-deep.json:4: values nest deeper than 128 levels"}},
      {"broken-template.json",
       {kBad + "broken-template.json:3: object \"a\", field \"template\": template \"Broken\" is not valid",
        kTemplates + "Broken.json:4: object \"root\", component \"Mover\", field \"speeed\": unknown field (did you mean \"speed\"?)",
        kBad + "broken-template.json:4: object \"b\", field \"template\": template \"Loop\" is not valid",
        kTemplates + "Loop.json:5: object \"again\", field \"template\": template \"Loop\" includes itself"}},
      {"inner-overrides.json",
       {kBad + "inner-overrides.json:6: object \"crate/lidd\", field \"inner\": template \"Crate\" has no object with id \"lidd\" (did you mean \"lid\"?)",
        kBad + "inner-overrides.json:7: object \"crate/body\", field \"inner\": the template's root is changed on the instance itself",
        kBad + "inner-overrides.json:8: object \"crate/lid\", field \"nmae\": unknown key (did you mean \"name\"?)",
        kBad + "inner-overrides.json:8: object \"crate/lid\", field \"active\": expected true or false",
        kBad + "inner-overrides.json:9: object \"crate/lid\", component \"Probe\": the inner object has no Probe",
        kBad + "inner-overrides.json:10: object \"crate/lid\", component \"Mover\", field \"sped\": unknown field (did you mean \"speed\"?)",
        kBad + "inner-overrides.json:10: object \"crate/lid\", component \"Mover\", field \"speed\": expected a number",
        kBad + "inner-overrides.json:13: object \"stack/top/lid\", component \"Mover\", field \"speed\": expected a number",
        kBad + "inner-overrides.json:14: object \"stack/top\", component \"Probe\", field \"target\": no object with id \"nobody\"",
        kBad + "inner-overrides.json:15: object \"plain\", field \"inner\": only a template instance has inner objects"}},
  };
  for (const BadFile& c : cases) {
    // Names the file in any failure below, as the cases share the same two checks.
    SCOPED_TRACE(c.file);
    std::ostringstream err;
    EXPECT_EQ(LevelLoader::RunCheck(Corpus(std::string("levels/bad/") + c.file), err),
              LevelLoader::kProblemExitCode);
    // Compares the complete list, so order counts as well as content.
    EXPECT_EQ(Lines(err.str()), c.lines);
  }
}

TEST_F(LevelTest, CheckOfAMissingFileSaysSo) {
  std::ostringstream err;
  // A file that cannot be read gets the same exit code as one with problems. Its message has no
  // line number, since there is no text to point into.
  EXPECT_EQ(LevelLoader::RunCheck(Corpus("levels/none.json"), err), LevelLoader::kProblemExitCode);
  EXPECT_EQ(err.str(), "tests/engine/level/corpus/content/levels/none.json: cannot read the file\n");
}

TEST_F(LevelTest, AFileWithAProblemBuildsNothing) {
  // The counter is shared by all Probes in the process, so the test compares it with its value
  // before the load and does not expect zero.
  int before = Probe::alive;
  engine::LevelLoad load = LevelLoader::Load(Corpus("levels/bad/missing-reference.json"));
  EXPECT_FALSE(load);
  // The same three problems that the checker prints for this file above: Load collects them all
  // and does not stop at the first.
  EXPECT_EQ(load.problems.size(), 3u);
  // The file does describe a Probe, so a level built in part and kept would raise the count.
  EXPECT_EQ(Probe::alive, before);
}

TEST_F(LevelTest, CheckOfTheSceneListChecksEveryLevelItNames) {
  std::ostringstream err;
  // The path given is the list's own, yet the problem is reported under the level that holds it.
  // One bad level is enough for the problem exit code, and the output is that line alone, with no
  // "ok" line.
  EXPECT_EQ(LevelLoader::RunCheck(Corpus("levels/build.json"), err), LevelLoader::kProblemExitCode);
  EXPECT_EQ(err.str(), kBad + "unknown-field.json:5: object \"a\", component \"Mover\", field \"sped\": unknown field "
                              "(did you mean \"speed\"?)\n");
}
