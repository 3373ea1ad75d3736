// Running the game's own executable from end-to-end tests, and reading the
// scene dump it writes. Only tests/e2e defines BOTFORGE_BINARY.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace test {

struct Outcome {
  int exitCode = -1;
  std::string errors;  // what the run wrote on standard error
};

// Runs botforge with the arguments; standard output is discarded.
inline Outcome RunBotforge(const std::string& arguments) {
  const std::string command = std::string(BOTFORGE_BINARY) + " " + arguments + " 2>&1 >/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.errors.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs botforge with the arguments and --dump, and returns the dump (an empty
// object when the run wrote none); the run's outcome goes to *outcome.
inline nlohmann::json RunForDump(const std::string& arguments, Outcome* outcome = nullptr) {
  static int runs = 0;
  const std::filesystem::path dump = std::filesystem::temp_directory_path() /
                                     ("botforge-dump-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".json");
  Outcome run = RunBotforge(arguments + " --dump " + dump.string());
  if (outcome) *outcome = run;
  std::ifstream in(dump);
  nlohmann::json out = in ? nlohmann::json::parse(in) : nlohmann::json::object();
  std::filesystem::remove(dump);
  return out;
}

// The dumped object with the level id, or null.
inline const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& id) {
  if (!dump.contains("objects")) return nullptr;
  for (auto& o : dump["objects"])
    if (o.value("id", "") == id) return &o;
  return nullptr;
}

// The first dumped component of the type on the object, or null.
inline const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

}  // namespace test
