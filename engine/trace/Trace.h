// Trace: JSON lines of game events, each stamped with the run's simulated
// time, for --trace FILE. Engine and game code report what happened:
//
//   engine::Trace::Event("pool_pull", {{"pool", name}, {"object", id}});
//
// writes {"t": 12.35, "event": "pool_pull", "pool": "...", "object": "..."}.
// With no trace open an event costs one check. The runner stamps the time
// before every frame, so events in a frame carry the time the frame began.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One value of an event: text, a flag, a whole number or a real number.
class TraceValue {
 public:
  TraceValue(const char* text) : value_(std::string(text)) {}
  TraceValue(std::string text) : value_(std::move(text)) {}
  TraceValue(bool flag) : value_(flag) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  TraceValue(T number) {
    if constexpr (std::is_signed_v<T>)
      value_ = static_cast<int64_t>(number);
    else
      value_ = static_cast<uint64_t>(number);
  }
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  TraceValue(T number) : value_(static_cast<double>(number)) {}

  const std::variant<std::string, bool, int64_t, uint64_t, double>& value() const { return value_; }

 private:
  std::variant<std::string, bool, int64_t, uint64_t, double> value_;
};

struct TraceField {
  const char* name;
  TraceValue value;
};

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

  static void Event(const char* name, std::initializer_list<TraceField> fields = {});

  // Listeners hear every event as it happens, trace file or not (sounds and
  // effects that answer what the game did). Listen returns the id to Unlisten.
  using Listener = std::function<void(const std::string& name, const nlohmann::json& fields)>;
  static int Listen(Listener listener);
  static void Unlisten(int id);
};

}  // namespace engine
