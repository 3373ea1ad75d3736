// AnimationGraph: the states of an animation controller and the transitions
// between them on bool flags. Shared as an asset (kind "animation", files
// content/animations/<name>.json) or built in code.
//
// Each frame the animator takes the first transition, in list order, that
// leaves its current state (from == the state's name, or "Any") for another
// state and whose conditions all hold (every named flag has the given value;
// a flag never set reads false), and whose exit time (if at least 0) the
// current state has reached as a fraction of its clip's length. A new state
// starts its clip at time 0. At most one transition is taken per frame.
//
// File form:
//   { "defaultState": "Idle",
//     "flags": { "isSpawn": true },              starting values, optional
//     "states": [ { "name": "Idle", "speed": 1,
//                   "clip": { "length": 1, "loop": true,
//                             "events": [ { "time": 0.4, "operation": "Mining" } ],
//                             "channels": [ { "bone": "ArmR", "axis": [1,0,0], "angle": -60, "swing": 60 } ] } } ],
//     "transitions": [ { "from": "Any", "to": "Run", "when": { "isRun": true }, "exitTime": -1 } ] }
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimationGraph {
  struct State {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
  };
  struct Condition {
    std::string flag;
    bool value = true;
  };
  struct Transition {
    std::string from;  // a state's name, or "Any"
    std::string to;
    std::vector<Condition> conditions;
    float exitTime = -1.0f;  // fraction of the clip; below 0: none
  };
  struct FlagDefault {
    std::string name;
    bool value = false;
  };

  std::string name;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::vector<FlagDefault> flags;
  int defaultState = 0;

  int FindState(const std::string& stateName) const;  // -1 when absent

  // Reads the file form; throws AssetError naming the state, transition or
  // field at fault.
  static std::shared_ptr<const AnimationGraph> FromJson(const nlohmann::json& json, const std::string& name);
};

}  // namespace engine
