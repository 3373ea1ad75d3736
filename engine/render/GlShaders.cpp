#include "engine/render/GlShaders.h"

namespace engine::shaders {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uTexST;  // scale xy, offset zw
out vec3 vWorld;
out vec4 vShadow;
out vec3 vNormal;
out vec2 vUv;
out vec3 vLocal;
out vec4 vColor;
void main() {
  vColor = aColor;
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aModel) * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vLocal = aPosition;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Lambert light from one sun and up to eight point lights over a sky/ground
// ambient; the dissolve eats the surface along object-space noise and lights
// a rim just ahead of the cut.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLocal;
in vec4 vShadow;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uLit;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, range
uniform vec3 uPointColor[8];     // colour times intensity
uniform float uDissolve;
uniform vec3 uEdgeColor;
uniform float uEdgeWidth;
uniform vec3 uEmission;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end; end <= start: no fog
out vec4 fragColor;

// How much sun reaches this point: four filtered taps of the shadow map.
float Sunlit() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
  return lit * 0.25;
}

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

void main() {
  vec4 base = uColor * vColor * texture(uMainTex, vUv);
  vec3 glow = vec3(0.0);
  if (uDissolve > 0.0) {
    float n = noise(vLocal * 5.0) * 0.65 + noise(vLocal * 13.0) * 0.35;
    float cut = uDissolve * 2.0;  // 0.5 eats the whole surface
    if (n < cut) discard;
    glow = uEdgeColor * (1.0 - smoothstep(0.0, uEdgeWidth, n - cut)) * 3.0;
  }
  vec3 light = vec3(1.0);
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    light = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float facing = max(dot(n, -uSunDirection), 0.0);
    // Shade keeps part of the sun, so shadows stay soft on the bright ground.
    light += uSunColor * facing * (facing > 0.0 ? mix(0.45, 1.0, Sunlit()) : 1.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 toLight = uPointPosition[i].xyz - vWorld;
      float d = length(toLight);
      float fall = clamp(1.0 - d / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
      light += uPointColor[i] * fall * fall * max(dot(n, toLight / max(d, 0.0001)), 0.0);
    }
  }
  vec3 color = base.rgb * light + uEmission + glow;
  if (uFogRange.y > uFogRange.x)
    color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uEye)));
  fragColor = vec4(color, base.a);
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

// The backdrop: one triangle over the screen; each pixel's view ray picks
// its colour by how far above the horizon it points.
const char* const kSkyVertex = R"(#version 330 core
const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vNdc;
void main() {
  vNdc = corners[gl_VertexID];
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGroundColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - uEye);
  vec3 up = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, ray.y));
  vec3 down = mix(uHorizon, uGroundColor, smoothstep(0.0, 0.25, -ray.y));
  fragColor = vec4(ray.y >= 0.0 ? up : down, 1.0);
}
)";

}  // namespace engine::shaders
