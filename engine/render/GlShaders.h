// GLSL sources of the renderer's programs (OpenGL 3.3 core).
#pragma once

namespace engine::shaders {

// The two lit sources carry no version line, unlike the others, so the code compiling them must
// put one in front, followed by the defines of the wanted features.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::shaders
