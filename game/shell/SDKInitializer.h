// SDKInitializer: starts the analytics service when the level starts.
#pragma once
#include "engine/scene/Component.h"

class SDKInitializer : public engine::Component {
 public:
  void Start() override;
};
