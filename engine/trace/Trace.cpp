/*
 * Turns each reported event into a JSON object, hands it to the listeners and then writes it as
 * one line to the open file. All calls share a single state: its mutex guards the stream, the time
 * and the listener list, while two atomic flags let Event leave early without locking.
 */
#include "engine/trace/Trace.h"

#include <vector>

#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

struct TraceState {
  std::mutex mutex;
  std::ofstream out;
  std::atomic<bool> open{false};
  double time = 0.0;
  std::vector<std::pair<int, Trace::Listener>> listeners;
  int lastListener = 0;
  std::atomic<bool> listening{false};
};

TraceState& state() {
  // Built on first use, which C++ makes safe even when several threads arrive together.
  static TraceState s;
  return s;
}

}  // namespace

bool Trace::Open(const std::filesystem::path& file, std::string& error) {
  TraceState& s = state();
  std::lock_guard lock(s.mutex);
  s.out = std::ofstream(file, std::ios::binary | std::ios::trunc);
  if (!s.out) {
    error = "cannot write the trace " + file.string();
    return false;
  }
  s.open = true;
  return true;
}

void Trace::Close() {
  TraceState& s = state();
  std::lock_guard lock(s.mutex);
  s.open = false;
  if (s.out.is_open()) s.out.close();
}

bool Trace::open() { return state().open; }

void Trace::SetTime(double seconds) {
  std::lock_guard lock(state().mutex);
  state().time = seconds;
}

double Trace::time() {
  std::lock_guard lock(state().mutex);
  return state().time;
}

int Trace::Listen(Listener listener) {
  TraceState& s = state();
  std::lock_guard lock(s.mutex);
  // Ids count up from 1 and are not handed out again after Unlisten.
  s.listeners.emplace_back(++s.lastListener, std::move(listener));
  s.listening = true;
  return s.lastListener;
}

void Trace::Unlisten(int id) {
  TraceState& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
  s.listening = !s.listeners.empty();
}

void Trace::Event(const char* name, std::initializer_list<TraceField> fields) {
  TraceState& s = state();
  if (!s.listening && !s.open) return;
  nlohmann::json object = nlohmann::json::object();
  for (const TraceField& field : fields)
    std::visit([&](const auto& value) { object[field.name] = value; }, field.value.value());
  if (s.listening) {
    // A copy: a listener may add or remove listeners.
    std::vector<std::pair<int, Listener>> listeners;
    {
      // Held only while copying. The mutex is not recursive, so a listener calling back into Trace
      // under it would deadlock.
      std::lock_guard lock(s.mutex);
      listeners = s.listeners;
    }
    for (auto& [id, listener] : listeners) listener(name, object);
  }
  if (!s.open) return;
  nlohmann::json line{{"t", 0.0}, {"event", name}};
  // The values are moved out, which is fine only because the listeners have already run.
  for (auto it = object.begin(); it != object.end(); ++it) line[it.key()] = std::move(it.value());
  std::lock_guard lock(s.mutex);
  // Checked again under the lock, since Close may have run after the flag was read.
  if (!s.out.is_open()) return;
  // Rounded to 10 microseconds: frame times summed in float read as 12.15, not 12.150001.
  line["t"] = std::round(s.time * 1e5) / 1e5;
  // The replace handler substitutes invalid UTF-8 in a text, where the default would throw.
  s.out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace engine
