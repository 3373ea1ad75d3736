// Model::Read: a glTF 2.0 file through tinygltf, checked before any byte is
// read: every accessor must lie inside its buffer and every index inside its
// vertices, so a broken file is refused instead of read out of bounds.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/render/Model.h"

namespace engine {

namespace {

using GltfModel = tinygltf::Model;

// Blender writes colours linear; the engine's colours are as seen on screen.
float ToDisplay(float linear) { return std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / 2.2f); }

// Reads one component as a float. Normalized integers map to 0..1 or -1..1, others keep their
// number: an unsigned byte 255 gives 1.0 or 255.0. The caller must have checked that the bytes at
// p exist, as View does.
float ComponentValue(const unsigned char* p, int componentType, bool normalized) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // Copied with memcpy because p may not be aligned for a float; the wider integers below are
      // read the same way.
      std::memcpy(&f, p, sizeof f);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0f : *p;
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      auto v = static_cast<float>(static_cast<int8_t>(*p));
      // The signed range has one more negative step than positive ones: -128 / 127 is about
      // -1.008, so it is held at -1.
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, sizeof v);
      return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<float>(v);
    }
    default: throw AssetError("unsupported component type " + std::to_string(componentType));
  }
}

// The bytes of an accessor's elements after checking they lie in the buffer.
struct AccessorView {
  // Points into the glTF model's own buffer, so a view must not outlive that model.
  const unsigned char* first = nullptr;
  // stride is the distance in bytes between the starts of two elements, and componentSize the
  // bytes of one component.
  size_t stride = 0, count = 0, components = 0, componentSize = 0;
  int componentType = 0;
  bool normalized = false;
};

// Follows the chain from accessor to buffer view to buffer, checking each index before using it,
// and then checks the byte ranges. The readers below rely on this and do no bounds checks of their
// own on the bytes.
AccessorView View(const GltfModel& m, int index, const std::string& what) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) throw AssetError(what + ": no accessor " + std::to_string(index));
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.sparse.isSparse) throw AssetError(what + ": sparse accessors are not supported");
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
    throw AssetError(what + ": accessor " + std::to_string(index) + " has no buffer view");
  const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (bv.buffer < 0 || bv.buffer >= static_cast<int>(m.buffers.size())) throw AssetError(what + ": missing buffer");
  const tinygltf::Buffer& buffer = m.buffers[static_cast<size_t>(bv.buffer)];
  AccessorView v;
  v.componentType = a.componentType;
  v.normalized = a.normalized;
  v.count = a.count;
  const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (components <= 0 || size <= 0) throw AssetError(what + ": unsupported accessor type");
  v.components = static_cast<size_t>(components);
  v.componentSize = static_cast<size_t>(size);
  const size_t element = v.components * v.componentSize;
  // A byteStride of 0 means the elements are packed tightly, so the step is the element's own
  // size: 12 bytes for three floats.
  v.stride = bv.byteStride > 0 ? bv.byteStride : element;
  if (bv.byteOffset + bv.byteLength > buffer.data.size())
    throw AssetError(what + ": buffer view " + std::to_string(a.bufferView) + " reads past its buffer (file truncated?)");
  // The last element needs only its own bytes, not a full stride: 24 elements of 12 bytes at
  // stride 32 need 32 * 23 + 12 = 748 bytes. A count of 0 is left out because count - 1 would wrap
  // around.
  if (v.count > 0 && a.byteOffset + v.stride * (v.count - 1) + element > bv.byteLength)
    throw AssetError(what + ": accessor " + std::to_string(index) + " reads past its buffer view");
  v.first = buffer.data.data() + bv.byteOffset + a.byteOffset;
  return v;
}

// Each element as `want` floats (missing components padded with pad).
std::vector<float> ReadFloats(const GltfModel& m, int index, size_t want, const std::string& what, float pad = 1.0f) {
  AccessorView v = View(m, index, what);
  // Exactly one component may be missing. This lets COLOR_0, asked for with four, also come as
  // RGB, with the pad of 1 as its alpha.
  if (v.components > want || v.components + 1 < want)
    throw AssetError(what + ": expected " + std::to_string(want) + " components, got " + std::to_string(v.components));
  std::vector<float> out;
  out.reserve(v.count * want);
  for (size_t i = 0; i < v.count; ++i) {
    const unsigned char* e = v.first + i * v.stride;
    for (size_t c = 0; c < want; ++c)
      out.push_back(c < v.components ? ComponentValue(e + c * v.componentSize, v.componentType, v.normalized) : pad);
  }
  return out;
}

// Values are checked against the primitive's own vertex count, before AddPrimitive shifts them by
// the vertices already in the mesh.
std::vector<uint32_t> ReadIndices(const GltfModel& m, int index, size_t vertexCount, const std::string& what) {
  AccessorView v = View(m, index, what);
  if (v.components != 1 || v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
    throw AssetError(what + ": indices must be unsigned integers");
  std::vector<uint32_t> out;
  out.reserve(v.count);
  for (size_t i = 0; i < v.count; ++i) {
    // Normalization is switched off whatever the accessor says, since a scaled index would be
    // useless.
    auto value = static_cast<uint32_t>(ComponentValue(v.first + i * v.stride, v.componentType, false));
    if (value >= vertexCount)
      throw AssetError(what + ": index " + std::to_string(value) + " past the " + std::to_string(vertexCount) + " vertices");
    out.push_back(value);
  }
  return out;
}

// The normal follows the corner order: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0). A triangle with
// almost no area has no usable direction and gets straight up, which avoids dividing by zero.
Vec3 FlatNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 n = glm::cross(b - a, c - a);
  float length = glm::length(n);
  return length > 1e-12f ? n / length : Vec3(0, 1, 0);
}

// Appends one primitive as one submesh. Every accessor is read and checked before the mesh is
// touched, so a throw leaves the mesh as it was. The caller must push exactly one material per
// call, because materials are looked up by submesh number.
void AddPrimitive(const GltfModel& m, const tinygltf::Primitive& p, Mesh& mesh, const std::string& what) {
  // A mode of -1 means that none was set, and is taken as triangles.
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
    throw AssetError(what + ": only triangles are supported (mode " + std::to_string(p.mode) + ")");
  // Gives the accessor index, or -1 when the primitive lacks the attribute. Only POSITION is
  // required.
  auto attribute = [&](const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  const int positionIndex = attribute("POSITION");
  if (positionIndex < 0) throw AssetError(what + ": no POSITION");
  std::vector<float> positions = ReadFloats(m, positionIndex, 3, what + " POSITION");
  const size_t count = positions.size() / 3;
  std::vector<float> normals, uvs, colors;
  if (attribute("NORMAL") >= 0) normals = ReadFloats(m, attribute("NORMAL"), 3, what + " NORMAL");
  if (attribute("TEXCOORD_0") >= 0) uvs = ReadFloats(m, attribute("TEXCOORD_0"), 2, what + " TEXCOORD_0");
  if (attribute("COLOR_0") >= 0) colors = ReadFloats(m, attribute("COLOR_0"), 4, what + " COLOR_0");
  // The lists are flat floats, so each is divided by its width first: 24 vertices need 72 normal,
  // 48 uv and 96 colour floats. Without this the vertex loop below could read past a shorter list.
  for (auto* list : {&normals, &uvs, &colors})
    if (!list->empty() && list->size() / (list == &uvs ? 2 : list == &normals ? 3 : 4) != count)
      throw AssetError(what + ": attributes of different lengths");
  std::vector<uint32_t> indices;
  if (p.indices >= 0) {
    indices = ReadIndices(m, p.indices, count, what + " indices");
  } else {
    // Without an index list the vertices are used in file order, three per triangle.
    for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
  }
  if (indices.size() % 3 != 0) throw AssetError(what + ": index count is not a multiple of 3");

  // Must be read before the loop adds vertices. With 24 vertices from earlier primitives, this
  // one's index 0 is stored as 24.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (size_t i = 0; i < count; ++i) {
    MeshVertex v;
    v.position = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    // The upward normal is a placeholder here; the flat shading pass below replaces it for
    // vertices that a triangle uses.
    v.normal = normals.empty() ? Vec3(0, 1, 0) : Vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
    if (!uvs.empty()) v.uv = {uvs[i * 2], uvs[i * 2 + 1]};
    // Alpha is coverage, not light, so it skips the conversion that the three colour channels get.
    if (!colors.empty())
      v.color = {ToDisplay(colors[i * 4]), ToDisplay(colors[i * 4 + 1]), ToDisplay(colors[i * 4 + 2]), colors[i * 4 + 3]};
    mesh.vertices.push_back(v);
  }
  if (normals.empty())  // flat shading, the low-poly look
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      // These pointers stay valid because no vertex is added during this loop.
      MeshVertex* v[3] = {&mesh.vertices[base + indices[i]], &mesh.vertices[base + indices[i + 1]],
                          &mesh.vertices[base + indices[i + 2]]};
      Vec3 n = FlatNormal(v[0]->position, v[1]->position, v[2]->position);
      for (auto* x : v) x->normal = n;
    }
  // firstIndex is the index count before this primitive's indices are pushed, so the range must be
  // built first.
  SubMesh range{static_cast<uint32_t>(mesh.indices.size()), static_cast<uint32_t>(indices.size())};
  for (uint32_t i : indices) mesh.indices.push_back(base + i);
  mesh.submeshes.push_back(range);
}

// Returns null for a material without a texture, and throws when one is named but cannot be used.
// The texture leads to an image, whose pixels are copied out as four bytes each.
TexturePtr ReadTexture(const GltfModel& m, int textureIndex, const std::string& what) {
  if (textureIndex < 0) return nullptr;
  if (textureIndex >= static_cast<int>(m.textures.size())) throw AssetError(what + ": no texture " + std::to_string(textureIndex));
  const int source = m.textures[static_cast<size_t>(textureIndex)].source;
  if (source < 0 || source >= static_cast<int>(m.images.size())) throw AssetError(what + ": texture without image");
  const tinygltf::Image& image = m.images[static_cast<size_t>(source)];
  // The pixel copy below trusts these sizes. They are widened to size_t before multiplying, so
  // large dimensions do not overflow an int.
  if (image.width <= 0 || image.height <= 0 || image.bits != 8 || image.component < 3 ||
      image.image.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * static_cast<size_t>(image.component))
    throw AssetError(what + ": image \"" + image.name + "\" could not be decoded");
  auto texture = std::make_shared<Texture>(image.name.empty() ? "image" + std::to_string(source) : image.name, image.width, image.height);
  uint8_t* out = texture->data();
  const auto pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned char* in = image.image.data() + i * static_cast<size_t>(image.component);
    out[i * 4] = in[0];
    out[i * 4 + 1] = in[1];
    out[i * 4 + 2] = in[2];
    // Images with three components have no alpha and become fully opaque.
    out[i * 4 + 3] = image.component == 4 ? in[3] : 255;
  }
  texture->Touch();
  return texture;
}

// The base colour is converted for display, while the emissive factor is passed on as it is.
// Without a name the material is called after its index, such as "material2".
MaterialPtr ReadMaterial(const GltfModel& m, size_t index) {
  const tinygltf::Material& g = m.materials[index];
  auto material = std::make_shared<Material>(g.name.empty() ? "material" + std::to_string(index) : g.name);
  const auto& f = g.pbrMetallicRoughness.baseColorFactor;
  // Alpha counts only in BLEND mode; otherwise it is forced to 1, so a leftover alpha in the file
  // has no effect. A factor without four values leaves the material's colour untouched.
  if (f.size() == 4)
    material->SetColor(Vec4(ToDisplay(static_cast<float>(f[0])), ToDisplay(static_cast<float>(f[1])),
                            ToDisplay(static_cast<float>(f[2])), g.alphaMode == "BLEND" ? static_cast<float>(f[3]) : 1.0f));
  if (auto texture = ReadTexture(m, g.pbrMetallicRoughness.baseColorTexture.index, "material \"" + g.name + "\""))
    material->SetMainTexture(texture);
  const auto& e = g.emissiveFactor;
  // A black factor means no glow, so "_Emission" is set only when some channel is above zero.
  if (e.size() == 3 && (e[0] > 0 || e[1] > 0 || e[2] > 0))
    material->SetColor("_Emission", Vec4(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]), 1.0f));
  return material;
}

// Fields that the file leaves out keep the defaults of Node. parent is not known here; Read fills
// it in once the tree is checked.
Model::Node ReadNode(const tinygltf::Node& g, size_t index) {
  Model::Node n;
  n.name = g.name.empty() ? "node" + std::to_string(index) : g.name;
  n.mesh = g.mesh;
  n.children = g.children;
  // Both glTF and glm store matrices by column: element 12 goes to matrix[3][0], the x of the
  // translation. Skew and perspective have no place in Node and are dropped.
  if (g.matrix.size() == 16) {
    Mat4 matrix;
    for (int i = 0; i < 16; ++i) matrix[i / 4][i % 4] = static_cast<float>(g.matrix[static_cast<size_t>(i)]);
    Vec3 skew;
    Vec4 perspective;
    glm::decompose(matrix, n.scale, n.rotation, n.position, skew, perspective);
  }
  if (g.translation.size() == 3) n.position = Vec3(g.translation[0], g.translation[1], g.translation[2]);
  // glTF stores a quaternion as x, y, z, w, while the constructor takes w first.
  if (g.rotation.size() == 4)
    n.rotation = Quat(static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]), static_cast<float>(g.rotation[1]),
                      static_cast<float>(g.rotation[2]));
  if (g.scale.size() == 3) n.scale = Vec3(g.scale[0], g.scale[1], g.scale[2]);
  return n;
}

// Groups flat floats into vectors or quaternions. For cubic translation keys stride is 9 and skip
// is 3, so floats 3 to 5 are the first value and 12 to 14 the second. An incomplete group at the
// end is ignored.
template <class T>
std::vector<T> Values(const std::vector<float>& flat, size_t components, bool cubic) {
  // Cubic spline keys hold in-tangent, value, out-tangent: keep the values.
  const size_t stride = components * (cubic ? 3 : 1), skip = cubic ? components : 0;
  std::vector<T> out;
  for (size_t i = 0; i + stride <= flat.size(); i += stride) {
    const float* v = flat.data() + i + skip;
    if constexpr (std::is_same_v<T, Quat>)
      out.push_back(glm::normalize(Quat(v[3], v[0], v[1], v[2])));
    else
      out.push_back(T(v[0], v[1], v[2]));
  }
  return out;
}

// Turns channels, which each drive one property of one node, into tracks that hold position,
// rotation and scale per node name. Nodes with the same name therefore share a track. nodes must
// be read first, since unnamed ones get their names in ReadNode.
AnimationClip ReadClip(const GltfModel& m, const std::vector<Model::Node>& nodes, size_t index) {
  const tinygltf::Animation& g = m.animations[index];
  AnimationClip clip;
  clip.name = g.name.empty() ? "animation" + std::to_string(index) : g.name;
  // Starts at zero and grows to the latest key time over the channels, so keys ending at 0.8 and
  // 1.2 give a length of 1.2.
  clip.length = 0.0f;
  const std::string what = "animation \"" + clip.name + "\"";
  for (const tinygltf::AnimationChannel& c : g.channels) {
    if (c.target_node < 0 || c.target_node >= static_cast<int>(nodes.size()) || c.sampler < 0 ||
        c.sampler >= static_cast<int>(g.samplers.size()))
      throw AssetError(what + ": a channel names no node or sampler");
    if (c.target_path == "weights") continue;  // morph targets are not drawn
    const tinygltf::AnimationSampler& s = g.samplers[static_cast<size_t>(c.sampler)];
    const std::string& bone = nodes[static_cast<size_t>(c.target_node)].name;
    auto track = std::find_if(clip.tracks.begin(), clip.tracks.end(), [&](auto& t) { return t.bone == bone; });
    if (track == clip.tracks.end()) {
      clip.tracks.push_back({bone, {}, {}, {}});
      // The iterator is fetched again because push_back may have moved the vector's storage.
      track = clip.tracks.end() - 1;
    }
    std::vector<float> times = ReadFloats(m, s.input, 1, what + " times");
    const bool cubic = s.interpolation == "CUBICSPLINE", step = s.interpolation == "STEP";
    // Sorted times make the last key the latest one, which the length below depends on. Equal
    // neighbours are allowed.
    if (!std::is_sorted(times.begin(), times.end())) throw AssetError(what + ": key times are not in order");
    // Fills whichever curve the channel targets; the curve's value type decides whether Values
    // builds vectors or quaternions.
    auto fill = [&](auto& curve, size_t components) {
      using T = typename std::decay_t<decltype(curve.values)>::value_type;
      curve.times = times;
      curve.values = Values<T>(ReadFloats(m, s.output, components, what + " " + c.target_path), components, cubic);
      curve.step = step;
      // Each key time must have a value at the same position. Surplus values are accepted.
      if (curve.values.size() < curve.times.size()) throw AssetError(what + ": fewer values than key times");
    };
    if (c.target_path == "translation")
      fill(track->position, 3);
    else if (c.target_path == "rotation")
      fill(track->rotation, 4);
    else if (c.target_path == "scale")
      fill(track->scale, 3);
    else
      throw AssetError(what + ": unknown target \"" + c.target_path + "\"");
    // back() on an empty list is undefined, so a channel without keys adds nothing to the length.
    if (!times.empty()) clip.length = std::max(clip.length, times.back());
  }
  return clip;
}

// Ensures that child and mesh indices are in range, that a node has at most one parent and that no
// loop exists. Merge recurses over children without such checks and would not end on a loop.
void CheckTree(const Model& model) {
  // A local list, because the nodes' own parent fields are filled only after this check.
  std::vector<int> parents(model.nodes.size(), -1);
  for (size_t i = 0; i < model.nodes.size(); ++i)
    for (int child : model.nodes[i].children) {
      if (child < 0 || child >= static_cast<int>(model.nodes.size()) || parents[static_cast<size_t>(child)] >= 0 ||
          child == static_cast<int>(i))
        throw AssetError("node \"" + model.nodes[i].name + "\" has a bad child " + std::to_string(child));
      parents[static_cast<size_t>(child)] = static_cast<int>(i);
    }
  // A negative mesh is fine and means that the node draws nothing.
  for (auto& n : model.nodes)
    if (n.mesh >= static_cast<int>(model.meshes.size())) throw AssetError("node \"" + n.name + "\" names no mesh");
  // Walk up from every node: a loop never reaches a root.
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    int at = static_cast<int>(i);
    // A path without a loop visits each node at most once. If A and B are each other's parent, the
    // walk never gets to -1 and throws at step 3, the first above the node count of 2.
    for (size_t steps = 0; at >= 0; ++steps, at = parents[static_cast<size_t>(at)])
      if (steps > model.nodes.size()) throw AssetError("the node tree loops");
  }
}

// Files a model names (buffers, images) are read only from inside content/:
// "../" or an absolute path in a .gltf never reaches the rest of the disk.
struct ContentFiles {
  // When null, Checked refuses every path, so only data embedded in the file can be used.
  const ContentRoot* content = nullptr;

  // An empty path stands for a refusal, and both Exists and Read treat it as a missing file.
  std::filesystem::path Checked(const std::string& path) const {
    if (!content) return {};
    const std::string relative = content->Relative(std::filesystem::path(path));
    std::string error;
    if (relative == path) return {};  // outside
    return content->Resolve(relative, error);
  }
  // The loader's callbacks are plain functions, so the ContentFiles instance travels in as self.
  static bool Exists(const std::string& path, void* self) {
    auto file = static_cast<ContentFiles*>(self)->Checked(path);
    return !file.empty() && std::filesystem::is_regular_file(file);
  }
  // Paths are passed through as written, with no expansion of "~" or variables.
  static std::string Expand(const std::string& path, void*) { return path; }
  static bool Read(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* self) {
    auto file = static_cast<ContentFiles*>(self)->Checked(path);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
      if (error) *error += "cannot read \"" + path + "\" inside content/\n";
      return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  static bool Write(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "models are never written\n";
    return false;
  }
};

}  // namespace

// The order matters: materials come before the meshes that point to them, meshes and nodes before
// CheckTree, and the checked nodes before the clips that use their names. A throw at any step
// discards the half-built model.
std::shared_ptr<Model> Model::Read(const std::string& name, const std::vector<uint8_t>& bytes, bool binary,
                                   const std::string& baseDir, const ContentRoot* content) {
  GltfModel g;
  tinygltf::TinyGLTF loader;
  ContentFiles files{content};
  // Set before loading, because buffers and images are fetched during the load. files must stay
  // alive until that is done.
  loader.SetFsCallbacks({&ContentFiles::Exists, &ContentFiles::Expand, &ContentFiles::Read, &ContentFiles::Write, &files});
  std::string error, warning;
  const bool ok = binary ? loader.LoadBinaryFromMemory(&g, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()), baseDir)
                         : loader.LoadASCIIFromString(&g, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<unsigned>(bytes.size()), baseDir);
  if (!ok) {
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    throw AssetError("not a readable glTF file: " + (error.empty() ? std::string("unknown error") : error));
  }
  // A prefix test: "2.0" and "2.1" pass, "1.0" and "20" do not.
  if (g.asset.version.rfind("2.", 0) != 0) throw AssetError("unsupported glTF version \"" + g.asset.version + "\" (2.0 is read)");
  // The first required extension ends the load; an empty list passes.
  for (auto& required : g.extensionsRequired) throw AssetError("needs the unsupported extension " + required);

  auto model = std::make_shared<Model>();
  model->name = name;
  for (size_t i = 0; i < g.materials.size(); ++i) model->materials.push_back(ReadMaterial(g, i));
  // One instance serves all primitives without a material, so Merge, which compares pointers, puts
  // them in one group.
  auto fallback = std::make_shared<Material>("default");
  for (size_t i = 0; i < g.meshes.size(); ++i) {
    auto mesh = std::make_shared<Mesh>(name + "#" + (g.meshes[i].name.empty() ? "mesh" + std::to_string(i) : g.meshes[i].name));
    for (size_t p = 0; p < g.meshes[i].primitives.size(); ++p) {
      const auto& primitive = g.meshes[i].primitives[p];
      AddPrimitive(g, primitive, *mesh, "mesh \"" + g.meshes[i].name + "\" primitive " + std::to_string(p));
      const int mat = primitive.material;
      if (mat >= static_cast<int>(model->materials.size())) throw AssetError("a primitive names no material");
      // Pushed right after AddPrimitive has added its submesh, which keeps materials[s] matched to
      // submesh s.
      mesh->materials.push_back(mat >= 0 ? model->materials[static_cast<size_t>(mat)] : fallback);
    }
    model->meshes.push_back(mesh);
  }
  for (size_t i = 0; i < g.nodes.size(); ++i) model->nodes.push_back(ReadNode(g.nodes[i], i));
  // Must come before the loop below, which uses child indices without checking them.
  CheckTree(*model);
  for (size_t i = 0; i < model->nodes.size(); ++i)
    for (int child : model->nodes[i].children) model->nodes[static_cast<size_t>(child)].parent = static_cast<int>(i);
  // Without a default scene the first one is used. If that scene does not exist, the nodes without
  // a parent become the roots.
  const int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
  if (scene < static_cast<int>(g.scenes.size())) {
    // Scene entries that point to no node are skipped, not refused.
    for (int n : g.scenes[static_cast<size_t>(scene)].nodes)
      if (n >= 0 && n < static_cast<int>(model->nodes.size())) model->roots.push_back(n);
  } else {
    for (size_t i = 0; i < model->nodes.size(); ++i)
      if (model->nodes[i].parent < 0) model->roots.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < g.animations.size(); ++i) model->clips.push_back(ReadClip(g, model->nodes, i));
  return model;
}

}  // namespace engine
