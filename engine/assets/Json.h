// The JSON value every data file is read into. Headers see only its
// declaration; the sources that read or write JSON include
// <nlohmann/json.hpp> themselves, so the library's heavy header stays out of
// the translation units that only declare fields.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

}  // namespace engine
