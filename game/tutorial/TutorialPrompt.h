// TutorialPrompt: the tutorial's line at the top of the view names the next
// thing to do. It follows the milestones of the level's Tutorial: the line
// for the latest milestone reached (attack over assembly over furnaces), or
// the first line while none is. Lines are authored in `steps`, in that
// order: dig, smelt, build, attack; a missing or empty line keeps the text.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

class Tutorial;

class TutorialPrompt : public engine::Component {
 public:
  engine::Ref<Tutorial> tutorial;
  engine::Ref<engine::Text> text;
  std::vector<std::string> steps;

  void Update() override;
  // 0 dig, 1 smelt, 2 build, 3 attack.
  int Step() const;
};
