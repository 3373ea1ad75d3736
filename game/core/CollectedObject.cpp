/*
 * Turns a list of records into a JSON array; null records are skipped, so array and list indexes
 * can differ.
 */
#include "game/core/CollectedObject.h"

#include "engine/reflect/JsonView.h"

void DumpRecords(const std::vector<CollectedObjectPtr>& records, nlohmann::json& state, const char* key) {
  engine::JsonOut out = engine::JsonOut(state)[key].MakeArray();
  for (const CollectedObjectPtr& r : records) {
    if (!r) continue;
    engine::JsonOut record = out.Append();
    const engine::GameObject* object = r->collectedObject.Get();
    // An empty handle still gets an entry, with a null id.
    if (object)
      record["object"].SetString(object->IdInScene());
    else
      record["object"].SetNull();
    record["type"].SetString(engine::EnumNames<ObjectType>::Names()[static_cast<size_t>(r->objectType)]);
  }
}
