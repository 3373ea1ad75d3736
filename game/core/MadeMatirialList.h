// What a robot was made of, as one list its body parts share: the assembly
// machine hands the same list to all six parts, so a lost part always gives
// back what the whole robot cost, and copies of the list never drift apart.
#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/reflect/FieldCodec.h"
#include "game/core/MadeMatirial.h"

class MadeMatirialList {
 public:
  using Items = std::vector<MadeMatirial>;

  MadeMatirialList() = default;
  MadeMatirialList(std::initializer_list<MadeMatirial> items) : items_(std::make_shared<Items>(items)) {}
  explicit MadeMatirialList(Items items) : items_(std::make_shared<Items>(std::move(items))) {}

  Items::const_iterator begin() const { return Read().begin(); }
  Items::const_iterator end() const { return Read().end(); }
  size_t size() const { return Read().size(); }
  bool empty() const { return Read().empty(); }
  const MadeMatirial& operator[](size_t i) const { return Read()[i]; }

  // True when both name the very same list.
  bool IsSameListAs(const MadeMatirialList& other) const { return items_ && items_ == other.items_; }

 private:
  const Items& Read() const {
    static const Items none;
    return items_ ? *items_ : none;
  }

  std::shared_ptr<const Items> items_;
};

// Read and written as a plain list of records.
template <>
struct engine::FieldCodec<MadeMatirialList> {
  static constexpr const char* kind = "list";
  static void Read(MadeMatirialList& v, const Json& j, ReferenceContext& ctx) {
    MadeMatirialList::Items items;
    FieldCodec<MadeMatirialList::Items>::Read(items, j, ctx);
    v = MadeMatirialList(std::move(items));
  }
  static void Write(const MadeMatirialList& v, Json& out, const ReferenceContext& ctx) {
    FieldCodec<MadeMatirialList::Items>::Write(MadeMatirialList::Items(v.begin(), v.end()), out, ctx);
  }
};
