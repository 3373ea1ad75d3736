#include "engine/ui/Image.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

// Registered inside the class's scope so the stored fill amount can be named.
const bool Image::registered_ = engine::RegisterComponent<Image>(
    "Image", engine::Field("sprite", &Image::sprite), engine::Field("color", &Image::color),
    engine::Field("type", &Image::type), engine::Field("fillMethod", &Image::fillMethod),
    engine::Field("fillOrigin", &Image::fillOrigin), engine::Field("fillAmount", &Image::fillAmount_),
    engine::Field("preserveAspect", &Image::preserveAspect));

}  // namespace engine
