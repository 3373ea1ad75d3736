// A component that logs every lifecycle hook into a shared journal, so tests
// can check the order in which the scene calls them.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace test {

class Recorder : public engine::Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* hook) { journal_.push_back(tag_ + "." + hook); }
  std::vector<std::string>& journal_;
  std::string tag_;
};

}  // namespace test
