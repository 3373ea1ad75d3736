// Trace: JSON lines of game events, each stamped with the run's simulated
// time, for --trace FILE. Engine and game code report what happened:
//
//   engine::Trace::Event("pool_pull", {{"pool", name}, {"object", id}});
//
// writes {"t": 12.35, "event": "pool_pull", "pool": "...", "object": "..."}.
// With no trace open an event costs one check. The runner stamps the time
// before every frame, so events in a frame carry the time the frame began.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  // Opens (truncates) the file; false with a reason in error.
  static bool Open(const std::filesystem::path& file, std::string& error);
  // Flushes and closes; later events are dropped.
  static void Close();
  static bool open();

  // Seconds of simulated time since the run began.
  static void SetTime(double seconds);
  static double time();

  static void Event(const char* name, nlohmann::json fields = nlohmann::json::object());

  // Listeners hear every event as it happens, trace file or not (sounds and
  // effects that answer what the game did). Listen returns the id to Unlisten.
  using Listener = std::function<void(const std::string& name, const nlohmann::json& fields)>;
  static int Listen(Listener listener);
  static void Unlisten(int id);
};

}  // namespace engine
