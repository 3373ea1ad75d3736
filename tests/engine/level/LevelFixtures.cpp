/*
 * Backs the types that the level tests author: it registers the components and the note asset
 * under the names that level files use, and keeps the counters and hook log by which tests see
 * what a load did.
 */
#include "LevelFixtures.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/scene/GameObject.h"

int Note::loads = 0;
int Probe::alive = 0;

std::vector<std::string>& HookLog() {
  // Built on first use and shared by the whole process, so entries stay until a caller clears
  // them.
  static std::vector<std::string> log;
  return log;
}

void Probe::Awake() {
  // Noted here because a look after loading could not tell whether the reference was set before
  // Awake.
  targetSetInAwake = static_cast<bool>(target);
  HookLog().push_back("Awake:" + gameObject().name());
}

void Probe::Start() { HookLog().push_back("Start:" + gameObject().name()); }

BOTFORGE_REGISTER_COMPONENT(Mover, engine::Field("speed", &Mover::speed));
BOTFORGE_REGISTER_COMPONENT(FastMover, engine::Field("speed", &FastMover::speed));
BOTFORGE_REGISTER_COMPONENT(Probe, engine::Field("speed", &Probe::speed), engine::Field("count", &Probe::count),
                            engine::Field("flag", &Probe::flag), engine::Field("label", &Probe::label),
                            engine::Field("ore", &Probe::ore), engine::Field("size", &Probe::size),
                            engine::Field("offset", &Probe::offset), engine::Field("color", &Probe::color),
                            engine::Field("turn", &Probe::turn), engine::Field("numbers", &Probe::numbers),
                            engine::Field("corners", &Probe::corners), engine::Field("slot", &Probe::slot),
                            engine::Field("slots", &Probe::slots), engine::Field("target", &Probe::target),
                            engine::Field("mover", &Probe::mover), engine::Field("pick", &Probe::pick),
                            engine::Field("spawn", &Probe::spawn), engine::Field("note", &Probe::note),
                            engine::Field("inlineNote", &Probe::inlineNote),
                            engine::Field("sharedNote", &Probe::sharedNote));

static std::shared_ptr<const Note> LoadNote(const engine::AssetSource& source) {
  // Counted before the text is read, so a load that throws counts too.
  ++Note::loads;
  auto note = std::make_shared<Note>();
  // With json set the note is written inline in the level; otherwise its text comes from a file.
  if (source.json) {
    if (!source.json->contains("text") || !(*source.json)["text"].is_string())
      throw engine::AssetError("an inline note needs \"text\"");
    note->text = (*source.json)["text"].get<std::string>();
  } else {
    note->text = source.ReadText();
  }
  return note;
}

// A bare name is looked up in the folder: "absent" means content/notes/absent.txt.
BOTFORGE_REGISTER_ASSET_KIND(Note, "note", "notes", {".txt"}, LoadNote);
