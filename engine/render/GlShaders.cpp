#include "engine/render/GlShaders.h"

namespace engine::shaders {

// The lit program is compiled per set of features (LIT, TEXTURED, DISSOLVE,
// SHADOWS, POINT_LIGHTS, FOG defined or not): a software rasteriser runs
// both sides of every branch, so what a batch does not use is left out.
// Whatever is the same across a triangle is worked out per vertex: the
// models are flat-shaded, so ambient and sunlight are exact there, and the
// shadow-map position is linear in the triangle. Every value passed on is
// interpolated for every pixel, so the colour comes premultiplied by the
// light, and fog finds the eye's distance from the pixel's own depth.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uColor;
out vec4 vShade;  // the surface colour under the light that reaches it everywhere
#ifdef TEXTURED
uniform vec4 uTexST;  // scale xy, offset zw
out vec2 vUv;
#endif
#ifdef DISSOLVE
out vec3 vLocal;
#endif
#ifdef LIT
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
out vec3 vShadow;
out vec3 vSunShade;  // the surface colour under the part of the sun a shadow takes
#endif
#ifdef POINT_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vBase;
#endif
void main() {
  vec4 base = uColor * aColor;
  vec4 world = aModel * vec4(aPosition, 1.0);
  vShade = base;
#ifdef TEXTURED
  vUv = aUv * uTexST.xy + uTexST.zw;
#endif
#ifdef DISSOLVE
  vLocal = aPosition;
#endif
#ifdef LIT
  vec3 n = normalize(mat3(aModel) * aNormal);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 sun = uSunColor * max(dot(n, -uSunDirection), 0.0);
#ifdef SHADOWS
  // Shade keeps part of the sun, so shadows stay soft on the bright ground.
  vShade.rgb = base.rgb * (ambient + 0.45 * sun);
  vSunShade = base.rgb * 0.55 * sun;
  vec4 s = uLightViewProjection * world;
  vShadow = s.xyz / s.w * 0.5 + 0.5;
#else
  vShade.rgb = base.rgb * (ambient + sun);
#endif
#endif
#ifdef POINT_LIGHTS
  vWorld = world.xyz;
  vNormal = n;
  vBase = base.rgb;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Lambert light from one sun and up to eight point lights over a sky/ground
// ambient; the dissolve eats the surface along object-space noise and lights
// a rim just ahead of the cut.
const char* const kLitFragment = R"(
in vec4 vShade;
uniform vec3 uEmission;
out vec4 fragColor;

#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uMainTex;
#endif

#ifdef SHADOWS
in vec3 vShadow;
in vec3 vSunShade;
uniform sampler2DShadow uShadowMap;
// How much sun reaches this point: one filtered tap, which compares the four
// nearest texels of the map. Outside the map the border counts as lit.
float Sunlit() { return texture(uShadowMap, vShadow); }
#endif

#ifdef POINT_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vBase;
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, range
uniform vec3 uPointColor[8];     // colour times intensity
#endif

#ifdef FOG
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end
// From the pixel to its eye-space ray (xy at unit depth) and from window
// depth to eye depth for a flat projection (0, 1 for perspective, whose
// depth is 1 / gl_FragCoord.w).
uniform vec4 uPixelToRay;
uniform vec2 uDepthToEye;
float EyeDistance() {
  vec3 ray = vec3(gl_FragCoord.xy * uPixelToRay.xy + uPixelToRay.zw, gl_FragCoord.z * uDepthToEye.x + uDepthToEye.y);
  return length(ray) / gl_FragCoord.w;
}
#endif

#ifdef DISSOLVE
in vec3 vLocal;
uniform float uDissolve;
uniform vec3 uEdgeColor;
uniform float uEdgeWidth;
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i + vec3(0, 0, 0)), hash(i + vec3(1, 0, 0)), f.x),
                 mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                 mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
#endif

void main() {
  vec4 shade = vShade;
#ifdef SHADOWS
  shade.rgb += vSunShade * Sunlit();
#endif
#ifdef POINT_LIGHTS
  vec3 normal = normalize(vNormal);
  vec3 points = vec3(0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPosition[i].xyz - vWorld;
    float d = length(toLight);
    float fall = clamp(1.0 - d / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
    points += uPointColor[i] * fall * fall * max(dot(normal, toLight / max(d, 0.0001)), 0.0);
  }
  shade.rgb += vBase * points;
#endif
#ifdef TEXTURED
  shade *= texture(uMainTex, vUv);
#endif
  vec3 color = shade.rgb + uEmission;
#ifdef DISSOLVE
  float n = noise(vLocal * 5.0) * 0.65 + noise(vLocal * 13.0) * 0.35;
  float cut = uDissolve * 2.0;  // 0.5 eats the whole surface
  if (n < cut) discard;
  color += uEdgeColor * (1.0 - smoothstep(0.0, uEdgeWidth, n - cut)) * 3.0;
#endif
#ifdef FOG
  color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, EyeDistance()));
#endif
  fragColor = vec4(color, shade.a);
}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uMatrix;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// Depth only, from the sun.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// The backdrop: one triangle over the screen at the far plane, drawn after
// the opaque meshes so that only the pixels they leave open are painted;
// each pixel's view ray picks its colour by how far above the horizon it
// points. The far point under a pixel is linear across the screen, so the
// ray is made per vertex.
const char* const kSkyVertex = R"(#version 330 core
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vRay;
void main() {
  vec4 far = uInverseViewProjection * vec4(corners[gl_VertexID], 1.0, 1.0);
  vRay = far.xyz / far.w - uEye;
  gl_Position = vec4(corners[gl_VertexID], 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGroundColor;
out vec4 fragColor;
void main() {
  float y = normalize(vRay).y;
  vec3 up = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, y));
  vec3 down = mix(uHorizon, uGroundColor, smoothstep(0.0, 0.25, -y));
  fragColor = vec4(y >= 0.0 ? up : down, 1.0);
}
)";

}  // namespace engine::shaders
