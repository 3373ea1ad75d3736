/*
 * Turns the JSON form of an animation controller into a graph, checking it while reading. The
 * small typed readers throw a GraphError with only the local complaint, and each enclosing Field,
 * List or FlagMap catches it and puts its key or index in front, so the message becomes a path on
 * its way out. ReadGraph reads the states before the default state and the transitions, because
 * both are checked against the state names. FromJson turns the finished message into an
 * AssetError, and the loader registered here puts the source's name before it.
 */
#include "engine/anim/AnimationGraph.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

using nlohmann::json;

// Parse failures carry the path inside the file ("states[1] \"Run\": clip: length").
struct GraphError {
  std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw GraphError{message}; }

// Adds one level of path. A bad length in the second state ends up as: states: [1]: clip: length:
// expected a number.
std::string Nest(const std::string& where, const GraphError& e) { return where + ": " + e.message; }

// Refuses every key outside the list, so a misspelt optional field is an error and does not
// quietly leave a default in place.
void OnlyKeys(const json& j, std::initializer_list<const char*> keys) {
  if (!j.is_object()) Fail("expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) Fail("unknown field \"" + it.key() + "\"");
  }
}

// An absent key leaves the target at its default, so callers test required keys with contains
// before or instead of relying on this.
template <class F>
void Field(const json& j, const char* key, F read) {
  if (!j.contains(key)) return;
  try {
    read(j.at(key));
  } catch (const GraphError& e) {
    Fail(Nest(key, e));
  }
}

float Number(const json& j) {
  if (!j.is_number()) Fail("expected a number");
  float v = j.get<float>();
  // With IEEE floats a value too large for float, such as 1e300, turns infinite in the conversion
  // above and is refused here.
  if (!std::isfinite(v)) Fail("expected a finite number");
  return v;
}
bool Bool(const json& j) {
  if (!j.is_boolean()) Fail("expected true or false");
  return j.get<bool>();
}
std::string Text(const json& j) {
  if (!j.is_string()) Fail("expected a string");
  return j.get<std::string>();
}
Vec3 Vector(const json& j) {
  if (!j.is_array() || j.size() != 3) Fail("expected an array of 3 numbers");
  return {Number(j[0]), Number(j[1]), Number(j[2])};
}
template <class F>
void List(const json& j, F each) {
  if (!j.is_array()) Fail("expected a list");
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      each(j[i]);
    } catch (const GraphError& e) {
      Fail(Nest("[" + std::to_string(i) + "]", e));
    }
  }
}
// {"isRun": true, ...} in file order.
template <class F>
void FlagMap(const json& j, F each) {
  if (!j.is_object()) Fail("expected an object of flag names and true or false");
  for (auto it = j.begin(); it != j.end(); ++it) {
    try {
      each(it.key(), Bool(it.value()));
    } catch (const GraphError& e) {
      Fail(Nest(it.key(), e));
    }
  }
}

// A model's node animation ("models/miner.glb#run"), loaded by its asset kind.
AnimationClip ModelClip(const json& j) {
  try {
    // Returned by value: ReadClip overwrites fields of its own copy and leaves the loaded asset as
    // it was.
    return *AssetLibrary::Instance().Load<AnimationClip>(Json(Text(j)));
  } catch (const AssetError& e) {
    // Rethrown as a GraphError so that the enclosing readers can put their path in front, as for a
    // plain field.
    Fail(e.what());
  }
}

// Moves the keys in time and leaves their values alone. Stretching a 2 second clip to 3 seconds
// gives a factor of 1.5, so a key at 1.0 moves to 1.5.
void StretchTracks(AnimationClip& clip, float factor) {
  for (auto& track : clip.tracks) {
    for (float& t : track.position.times) t *= factor;
    for (float& t : track.rotation.times) t *= factor;
    for (float& t : track.scale.times) t *= factor;
  }
}

AnimationClip ReadClip(const json& j) {
  OnlyKeys(j, {"name", "model", "length", "loop", "events", "channels"});
  AnimationClip clip;
  // The model's clip first: the fields written beside it change it; a
  // length stretches its keys to fill that time.
  Field(j, "model", [&](const json& v) { clip = ModelClip(v); });
  // Taken before the length field can overwrite it. Without a model it is the default length, but
  // then there are no tracks to stretch.
  const float modelLength = clip.length;
  Field(j, "name", [&](const json& v) { clip.name = Text(v); });
  Field(j, "length", [&](const json& v) { clip.length = Number(v); });
  Field(j, "loop", [&](const json& v) { clip.loop = Bool(v); });
  Field(j, "events", [&](const json& v) {
    List(v, [&](const json& e) {
      OnlyKeys(e, {"time", "operation"});
      if (!e.contains("operation")) Fail("missing \"operation\"");
      AnimationEvent event;
      Field(e, "time", [&](const json& t) {
        event.time = Number(t);
        if (event.time < 0) Fail("must be 0 or more");
      });
      Field(e, "operation", [&](const json& o) { event.operation = Text(o); });
      clip.events.push_back(event);
    });
  });
  Field(j, "channels", [&](const json& v) {
    List(v, [&](const json& c) {
      OnlyKeys(c, {"bone", "axis", "angle", "swing", "offset", "phase"});
      if (!c.contains("bone")) Fail("missing \"bone\"");
      PoseChannel channel;
      Field(c, "bone", [&](const json& x) { channel.bone = Text(x); });
      Field(c, "axis", [&](const json& x) { channel.axis = Vector(x); });
      Field(c, "angle", [&](const json& x) { channel.angle = Number(x); });
      Field(c, "swing", [&](const json& x) { channel.swing = Number(x); });
      Field(c, "offset", [&](const json& x) { channel.offset = Vector(x); });
      Field(c, "phase", [&](const json& x) { channel.phase = Number(x); });
      clip.channels.push_back(channel);
    });
  });
  // A length of 0 or less is a still pose and gives no usable factor, so the keys then keep their
  // times.
  if (!clip.tracks.empty() && modelLength > 0.0f && clip.length > 0.0f && clip.length != modelLength)
    StretchTracks(clip, clip.length / modelLength);
  // The animator walks the events in list order, so that order must be time order. The stable sort
  // keeps events of equal time as they were listed.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

AnimationGraph ReadGraph(const json& j) {
  OnlyKeys(j, {"defaultState", "flags", "states", "transitions"});
  AnimationGraph g;
  Field(j, "flags", [&](const json& v) { FlagMap(v, [&](const std::string& n, bool b) { g.flags.push_back({n, b}); }); });
  if (!j.contains("states")) Fail("missing \"states\"");
  Field(j, "states", [&](const json& v) {
    List(v, [&](const json& s) {
      OnlyKeys(s, {"name", "clip", "speed"});
      AnimationGraph::State state;
      if (!s.contains("name")) Fail("missing \"name\"");
      Field(s, "name", [&](const json& x) { state.name = Text(x); });
      // Any in a transition's from field stands for whichever state is playing, so a state of that
      // name could not be told apart from it.
      if (state.name.empty() || state.name == "Any") Fail("name: a state needs a name other than \"Any\"");
      // Lookups by name return the first match, so a second state of the same name could not be
      // reached. FindState sees the states read so far, as each is appended only once complete.
      if (g.FindState(state.name) >= 0) Fail("name: a second state named \"" + state.name + "\"");
      Field(s, "clip", [&](const json& x) { state.clip = ReadClip(x); });
      Field(s, "speed", [&](const json& x) { state.speed = Number(x); });
      if (state.clip.name.empty()) state.clip.name = state.name;
      g.states.push_back(std::move(state));
    });
  });
  if (g.states.empty()) Fail("states: a graph needs at least one state");
  // When left out, the default stays at index 0, which exists because an empty list was refused
  // above.
  Field(j, "defaultState", [&](const json& v) {
    g.defaultState = g.FindState(Text(v));
    if (g.defaultState < 0) Fail("no state named \"" + v.get<std::string>() + "\"");
  });
  Field(j, "transitions", [&](const json& v) {
    List(v, [&](const json& t) {
      OnlyKeys(t, {"from", "to", "when", "exitTime"});
      AnimationGraph::Transition tr;
      if (!t.contains("from") || !t.contains("to")) Fail("a transition needs \"from\" and \"to\"");
      Field(t, "from", [&](const json& x) {
        tr.from = Text(x);
        if (tr.from != "Any" && g.FindState(tr.from) < 0) Fail("no state named \"" + tr.from + "\"");
      });
      Field(t, "to", [&](const json& x) {
        tr.to = Text(x);
        if (g.FindState(tr.to) < 0) Fail("no state named \"" + tr.to + "\"");
      });
      // Without this field the condition list stays empty, which counts as met. With no exit time
      // either, the transition can be taken at the first step in its from state.
      Field(t, "when", [&](const json& x) {
        FlagMap(x, [&](const std::string& n, bool b) { tr.conditions.push_back({n, b}); });
      });
      Field(t, "exitTime", [&](const json& x) { tr.exitTime = Number(x); });
      g.transitions.push_back(std::move(tr));
    });
  });
  return g;
}

std::shared_ptr<const AnimationGraph> LoadGraphAsset(const AssetSource& source) {
  json j = source.json ? *source.json : source.ParseJson();
  // A source without a name takes its file's stem, so miner.json gives miner.
  std::string name = source.name.empty() ? source.path.stem().string() : source.name;
  try {
    return AnimationGraph::FromJson(j, name);
  } catch (const AssetError& e) {
    // Name the graph's own file; the level names the field that asked for it.
    if (source.path.empty()) throw;
    throw AssetError(source.DisplayName() + ": " + e.what());
  }
}

}  // namespace

// The parentheses keep the braced list a single macro argument even with several extensions in it.
BOTFORGE_REGISTER_ASSET_KIND(AnimationGraph, "animation", "animations", ({".json"}), LoadGraphAsset);

// A linear, case-sensitive search. The index is also the state's place in the animator's flattened
// tables, so the order of states must not change while a graph is in use.
int AnimationGraph::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimationGraph> AnimationGraph::FromJson(const nlohmann::json& json, const std::string& name) {
  try {
    // ReadGraph either returns a complete graph or throws, so callers get no half-read one. The
    // name is set while the graph is still mutable; it is handed out as const.
    auto graph = std::make_shared<AnimationGraph>(ReadGraph(json));
    graph->name = name;
    return graph;
  } catch (const GraphError& e) {
    throw AssetError(e.message);
  }
}

}  // namespace engine
