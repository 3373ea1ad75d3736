// FieldError: a field value a codec cannot read, with a short message
// ("expected a number"); the level loader adds the file, object, component
// and field to it.
#pragma once
#include <stdexcept>

namespace engine {

struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
