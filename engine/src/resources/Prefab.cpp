/*
 * Turns prefab JSON into a tree of game objects that can be instantiated. FromFile reads and
 * parses, FromJson runs a PrefabBuilder over the parsed value, and the Instantiate overloads pass
 * a prefab's root on to be copied. The builder works in two passes: the first creates objects and
 * components, records ids and queues field values; the second writes the queued fields, once the
 * ids of the file are known. A node is either a plain object or an instance of another prefab,
 * which is loaded through Resources and cloned. The first failure stops the build, and its message
 * starts with the place in the JSON.
 */
#include "kelvo/resources/Prefab.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "JsonPointer.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Layers.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/AtomicFile.h"

namespace kelvo {
namespace {

using nlohmann::json;

// Prefab instances being built on this thread, outermost first: a chain of nested prefabs
// deeper than the limit fails instead of exhausting the stack.
thread_local int nestedPrefabs = 0;

// One NaN or infinite coordinate is enough to reject the vector.
bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Builds one prefab file's tree; also the field context of its components.
class PrefabBuilder final : public FieldContext {
 public:
  explicit PrefabBuilder(const std::string& path) : path_(path) {}

  // Returns null on failure, with the reason in `error`. Ids, queued fields and the object count
  // pile up in the builder, so each build needs a fresh one.
  std::unique_ptr<GameObject> Build(const json& root) {
    // The root's default name is the file name with its extension: "props/crate.prefab" gives
    // "crate.prefab", unless the JSON has a "name".
    const std::string base = std::filesystem::path(path_).filename().string();
    std::unique_ptr<GameObject> tree = BuildNode(root, "", base, 0);
    if (!tree)
      return nullptr;
    // Runs after the whole tree exists, so a field may refer to an object that stands later in the
    // file. Done any earlier, such a reference would not be found in ids_.
    for (const Pending& p : pending_) {
      if (!ApplyFields(p))
        return nullptr;
    }
    return tree;
  }

  std::string error;

  // FieldContext
  Object* ResolveReference(const json& value) override {
    // Accepts an object with the single key "ref" and a string value: {"ref": "door"} looks up
    // "door", but a second key next to it makes the value invalid.
    const auto it = value.is_object() && value.size() == 1 ? value.find("ref") : value.end();
    if (it == value.end() || !it->is_string()) {
      Fail("expected {\"ref\": \"<id>\"} or null");
      return nullptr;
    }
    // Finds ids declared in this file. Ids from inside a nested prefab are not in the map; an
    // override with an "id" makes such a part reachable.
    auto target = ids_.find(it->get<std::string>());
    if (target == ids_.end()) {
      Fail("no object or component with id \"" + it->get<std::string>() + "\" in this file");
      return nullptr;
    }
    return target->second;
  }
  // A failed load is recorded at the current field's place as well as returned as null, so the
  // message names both the field and the asset.
  std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path) override {
    std::string why;
    std::shared_ptr<void> asset = Resources::LoadUntyped(type, path, &why);
    if (!asset)
      Fail("cannot load \"" + path + "\": " + why);
    return asset;
  }
  // Readers know nothing of their place in the JSON, so where_ must be set before any of them is
  // called.
  void Fail(const std::string& message) override { Fail(where_, message); }

 private:
  // Field values waiting for the second pass. Both pointers are borrowed: the component belongs to
  // the tree, and `fields` points into the JSON given to Build, which must stay alive and
  // unchanged until Build returns.
  struct Pending {
    Component* component;
    const json* fields;
    std::string where;
  };

  // Keeps the first message and drops later ones, so a general error reported further up cannot
  // hide the precise one. It returns false so that a check can end in `return Fail(...)`;
  // functions that return a pointer add `, nullptr`. The root's place is the empty string and
  // prints as "/".
  bool Fail(const std::string& where, const std::string& message) {
    if (error.empty())
      error = (where.empty() ? std::string("/") : where) + ": " + message;
    return false;
  }

  // Refuses anything but an object and any key outside `allowed`, so a misspelt key fails the
  // build instead of being ignored.
  bool CheckKeys(const json& j, const std::string& where,
                 std::initializer_list<std::string_view> allowed) {
    if (!j.is_object())
      return Fail(where, "expected an object");
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (std::string_view a : allowed)
        known |= a == key;
      if (!known)
        return Fail(where + "/" + JsonPointerToken(key), "unknown key \"" + key + "\"");
    }
    return true;
  }

  // Null means the key is absent. A JSON null is a present value, so "name": null goes on to the
  // type check and fails there. The pointer leads into `j` and lives no longer than it.
  const json* Member(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  // Objects and components share one id space, so an object and a component of the same file
  // cannot both be "door". The map does not own its targets.
  bool AddId(const json& id, Object* target, const std::string& where) {
    if (!id.is_string() || id.get<std::string>().empty())
      return Fail(where, "expected an id string");
    if (!ids_.emplace(id.get<std::string>(), target).second) {
      return Fail(where, "the id \"" + id.get<std::string>() + "\" is used twice");
    }
    return true;
  }

  // Checks the limits before anything is created. The root has depth 0, so an object at depth
  // kMaxDepth still passes. A prefab instance counts as one object here, however many its clone
  // holds.
  std::unique_ptr<GameObject> BuildNode(const json& node, const std::string& where,
                                        const std::string& defaultName, int depth) {
    if (!node.is_object())
      return Fail(where, "expected an object"), nullptr;
    if (depth > Prefab::kMaxDepth) {
      return Fail(where, "objects nested deeper than " + std::to_string(Prefab::kMaxDepth)),
             nullptr;
    }
    if (++objects_ > Prefab::kMaxObjects) {
      return Fail(where, "more than " + std::to_string(Prefab::kMaxObjects) + " objects"), nullptr;
    }
    return node.contains("prefab") ? BuildInstance(node, where)
                                   : BuildObject(node, where, defaultName, depth);
  }

  /// name, id, active, layer and transform, shared by both node forms.
  bool ApplyCommon(GameObject& g, const json& node, const std::string& where) {
    // An absent key leaves the object as it is. For an instance this means that it keeps the name,
    // state, layer and placement of the cloned root.
    if (const json* name = Member(node, "name")) {
      if (!name->is_string())
        return Fail(where + "/name", "expected a string");
      g.SetName(name->get<std::string>());
    }
    if (const json* id = Member(node, "id")) {
      if (!AddId(*id, &g, where + "/id"))
        return false;
    }
    if (const json* active = Member(node, "active")) {
      if (!active->is_boolean())
        return Fail(where + "/active", "expected true or false");
      g.SetActive(active->get<bool>());
    }
    if (const json* layer = Member(node, "layer")) {
      int number = -1;
      // A layer may be a name, where a negative lookup result means unknown, or an integer from 0
      // to kCount - 1.
      if (layer->is_string()) {
        number = Layers::NameToLayer(layer->get<std::string>());
        if (number < 0) {
          return Fail(where + "/layer", "unknown layer \"" + layer->get<std::string>() + "\"");
        }
      } else if (layer->is_number_integer()) {
        number = layer->get<int>();
        if (number < 0 || number >= Layers::kCount)
          return Fail(where + "/layer", "layer out of range");
      } else {
        return Fail(where + "/layer", "expected a layer name");
      }
      g.SetLayer(number);
    }
    if (const json* t = Member(node, "transform")) {
      const std::string at = where + "/transform";
      if (!CheckKeys(*t, at, {"position", "rotation", "scale"}))
        return false;
      Transform& tr = g.transform();
      if (const json* p = Member(*t, "position")) {
        Vector3 v{};
        // Set before the read, because a reader that fails reports through where_.
        where_ = at + "/position";
        if (!FieldCodec<Vector3>::Read(v, *p, *this))
          return false;
        if (!Finite(v))
          return Fail(where_, "the position is not finite");
        tr.SetLocalPosition(v);
      }
      if (const json* r = Member(*t, "rotation")) {
        Quaternion q{1, 0, 0, 0};
        where_ = at + "/rotation";
        if (!FieldCodec<Quaternion>::Read(q, *r, *this))
          return false;
        // This is the squared length, so the limit of 1e-12 stands for a length of about 0.000001.
        // The values 1, 0, 0, 0 give 1 and pass; four zeros give 0 and fail. Parts so large that
        // their squares overflow fail the finite test.
        const float norm = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
        if (!std::isfinite(norm) || !(norm > 1e-12f))
          return Fail(where_, "the rotation is not finite (or a zero quaternion)");
        tr.SetLocalRotation(q);
      }
      if (const json* s = Member(*t, "scale")) {
        Vector3 v{1.f};
        where_ = at + "/scale";
        if (!FieldCodec<Vector3>::Read(v, *s, *this))
          return false;
        if (!Finite(v))
          return Fail(where_, "the scale is not finite");
        tr.SetLocalScale(v);
      }
    }
    return true;
  }

  // Builds the components, then the shared properties, then the children, depth first. The
  // unique_ptr owns the partial tree, so an early return frees it; ids_ and pending_ may then
  // point at freed objects, but the failure ends the build before they are read.
  std::unique_ptr<GameObject> BuildObject(const json& node, const std::string& where,
                                          const std::string& defaultName, int depth) {
    if (!CheckKeys(node, where,
                   {"name", "id", "active", "layer", "transform", "components", "children"})) {
      return nullptr;
    }
    auto g = std::make_unique<GameObject>(defaultName);
    if (const json* comps = Member(node, "components")) {
      if (!comps->is_array())
        return Fail(where + "/components", "expected an array"), nullptr;
      for (std::size_t i = 0; i < comps->size(); ++i) {
        if (!AddComponent(*g, (*comps)[i], where + "/components/" + std::to_string(i))) {
          return nullptr;
        }
      }
    }
    // After the components, so a replacing transform (a rectangle) gets the placement too.
    if (!ApplyCommon(*g, node, where))
      return nullptr;
    if (const json* children = Member(node, "children")) {
      if (!children->is_array())
        return Fail(where + "/children", "expected an array"), nullptr;
      for (std::size_t i = 0; i < children->size(); ++i) {
        // The index becomes part of the place: a bad name in the root's first child is reported at
        // "/children/0/name".
        auto child = BuildNode((*children)[i], where + "/children/" + std::to_string(i),
                               "GameObject", depth + 1);
        if (!child)
          return nullptr;
        g->AddChild(std::move(child));
      }
    }
    return g;
  }

  // Creates one component and sets its id and enabled state at once. Its fields are only queued,
  // since they may refer to ids not yet read.
  bool AddComponent(GameObject& g, const json& c, const std::string& where) {
    if (!CheckKeys(c, where, {"type", "id", "enabled", "fields"}))
      return false;
    const json* typeName = Member(c, "type");
    if (!typeName || !typeName->is_string())
      return Fail(where + "/type", "expected a component type name");
    const ComponentType* type = TypeRegistry::Instance().Find(typeName->get<std::string>());
    if (!type) {
      return Fail(where + "/type",
                  "unknown component type \"" + typeName->get<std::string>() + "\"");
    }
    std::unique_ptr<Component> made = type->Create();
    if (!made)
      return Fail(where + "/type", "\"" + type->Name() + "\" cannot be created (abstract)");
    // The object takes ownership and `made` is empty after the move, so the steps below go through
    // the returned pointer.
    Component* comp = g.AddComponent(std::move(made));
    if (const json* id = Member(c, "id")) {
      if (!AddId(*id, comp, where + "/id"))
        return false;
    }
    if (const json* enabled = Member(c, "enabled")) {
      if (!enabled->is_boolean())
        return Fail(where + "/enabled", "expected true or false");
      comp->SetEnabled(enabled->get<bool>());
    }
    if (const json* fields = Member(c, "fields")) {
      if (!fields->is_object())
        return Fail(where + "/fields", "expected an object");
      pending_.push_back({comp, fields, where + "/fields"});
    }
    return true;
  }

  // Loads the named prefab, clones its tree and applies this node's changes to the clone. There is
  // no "components" or "children" key in this form: an instance can be changed but not extended.
  // With no "name" it keeps the cloned root's name.
  std::unique_ptr<GameObject> BuildInstance(const json& node, const std::string& where) {
    if (!CheckKeys(node, where,
                   {"prefab", "name", "id", "active", "layer", "transform", "overrides"})) {
      return nullptr;
    }
    const json& ref = node["prefab"];
    if (!ref.is_string())
      return Fail(where + "/prefab", "expected a prefab path"), nullptr;
    // A nested file is built by another PrefabBuilder, so the depth cannot be a member and is kept
    // per thread. It is raised just for the duration of the load, which leaves sibling instances
    // at the same depth.
    if (nestedPrefabs >= Prefab::kMaxNesting) {
      return Fail(where + "/prefab",
                  "prefabs nested more than " + std::to_string(Prefab::kMaxNesting) + " deep"),
             nullptr;
    }
    std::string why;
    ++nestedPrefabs;
    // The cast relies on the load being asked for with the Prefab type.
    auto nested = std::static_pointer_cast<Prefab>(
        Resources::LoadUntyped(std::type_index(typeid(Prefab)), ref.get<std::string>(), &why));
    --nestedPrefabs;
    if (!nested) {
      return Fail(where + "/prefab",
                  "cannot load prefab \"" + ref.get<std::string>() + "\": " + why),
             nullptr;
    }
    RefMap map;
    // The loaded prefab may be shared with other users, so the changes below go to a copy and
    // never to its own tree.
    std::unique_ptr<GameObject> copy = CloneTree(nested->Root(), map);
    if (!ApplyCommon(*copy, node, where))
      return nullptr;
    if (const json* overrides = Member(node, "overrides")) {
      if (!overrides->is_array())
        return Fail(where + "/overrides", "expected an array"), nullptr;
      for (std::size_t i = 0; i < overrides->size(); ++i) {
        if (!ApplyOverride(*copy, (*overrides)[i], where + "/overrides/" + std::to_string(i))) {
          return nullptr;
        }
      }
    }
    return copy;
  }

  // Changes one object of the clone, or one component of it when "component" is given. Without
  // "path" the target is the instance's root.
  bool ApplyOverride(GameObject& root, const json& o, const std::string& where) {
    if (!CheckKeys(o, where, {"path", "component", "id", "enabled", "active", "fields"}))
      return false;
    GameObject* target = &root;
    if (const json* path = Member(o, "path")) {
      if (!path->is_string())
        return Fail(where + "/path", "expected a path of names");
      target = root.Find(path->get<std::string>());
      if (!target) {
        return Fail(where + "/path",
                    "no object \"" + path->get<std::string>() + "\" under \"" + root.Name() + "\"");
      }
    }
    Component* comp = nullptr;
    if (const json* typeName = Member(o, "component")) {
      if (!typeName->is_string())
        return Fail(where + "/component", "expected a component type name");
      const ComponentType* type = TypeRegistry::Instance().Find(typeName->get<std::string>());
      if (!type) {
        return Fail(where + "/component",
                    "unknown component type \"" + typeName->get<std::string>() + "\"");
      }
      // Takes the first component that is of the named type or derived from it, so naming a base
      // type works, and with several matches the later ones cannot be reached.
      for (const auto& c : target->Components()) {
        if (c->Type().IsA(*type)) {
          comp = c.get();
          break;
        }
      }
      if (!comp) {
        return Fail(where + "/component",
                    "\"" + target->Name() + "\" has no " + type->Name() + " component");
      }
    }
    if (const json* id = Member(o, "id")) {
      // The id names the component if one was given, otherwise the object.
      if (!AddId(*id, comp ? static_cast<Object*>(comp) : target, where + "/id"))
        return false;
    }
    if (const json* active = Member(o, "active")) {
      if (!active->is_boolean())
        return Fail(where + "/active", "expected true or false");
      // Acts on the object even when the override names a component; "enabled" is the key for the
      // component.
      target->SetActive(active->get<bool>());
    }
    if (const json* enabled = Member(o, "enabled")) {
      if (!comp)
        return Fail(where + "/enabled", "needs a \"component\"");
      if (!enabled->is_boolean())
        return Fail(where + "/enabled", "expected true or false");
      comp->SetEnabled(enabled->get<bool>());
    }
    if (const json* fields = Member(o, "fields")) {
      if (!comp)
        return Fail(where + "/fields", "needs a \"component\"");
      if (!fields->is_object())
        return Fail(where + "/fields", "expected an object");
      // The queue keeps file order, so if two overrides set the same field, the later one wins.
      pending_.push_back({comp, fields, where + "/fields"});
    }
    return true;
  }

  // Second pass for one component. Fields missing from the JSON keep their value: the one from
  // creation, or for an override the one cloned from the nested prefab.
  bool ApplyFields(const Pending& p) {
    const ComponentType& type = p.component->Type();
    // The names are checked before the first write, so an unknown field is reported before any
    // setter of this component has run.
    for (const auto& [key, value] : p.fields->items()) {
      if (!type.FindField(key)) {
        return Fail(p.where + "/" + JsonPointerToken(key),
                    type.Name() + " has no field \"" + key + "\"");
      }
    }
    // Registration order, base type first, so setters with side effects run predictably.
    std::vector<const ComponentType*> chain;
    // Walks from the derived type up and inserts at the front: for C derived from B derived from
    // A, the chain ends up as A, B, C.
    for (const ComponentType* t = &type; t; t = t->Base())
      chain.insert(chain.begin(), t);
    for (const ComponentType* t : chain) {
      for (const FieldInfo& f : t->Fields()) {
        auto it = p.fields->find(f.name);
        if (it == p.fields->end() || !f.read)
          continue;
        where_ = p.where + "/" + JsonPointerToken(f.name);
        if (!f.read(*p.component, *it, *this)) {
          return Fail(where_, "bad value");  // keeps the reader's own message if it gave one
        }
      }
    }
    return true;
  }

  // A reference, not a copy: the caller's string must outlive the builder.
  const std::string& path_;
  std::unordered_map<std::string, Object*> ids_;
  std::vector<Pending> pending_;
  // Place of the value being read, used by the FieldContext form of Fail.
  std::string where_;
  int objects_ = 0;
};

}  // namespace

Prefab::Prefab(std::string path, std::unique_ptr<GameObject> root)
    : path_(std::move(path)), root_(std::move(root)) {}

Prefab::~Prefab() = default;

// Returns null on failure, with `error` starting with the file, as in "crate.prefab:
// /children/0/name: expected a string".
std::shared_ptr<Prefab> Prefab::FromFile(const std::string& file, std::string& error) {
  const std::optional<std::string> text = AtomicFile::Read(file);
  if (!text) {
    error = file + ": cannot be read";
    return nullptr;
  }
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value, which
  // must be tested before use.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    error = file + ": not valid JSON";
    return nullptr;
  }
  std::string why;
  std::shared_ptr<Prefab> prefab = FromJson(json, file, why);
  if (!prefab)
    error = file + ": " + why;
  return prefab;
}

// `path` supplies the root's default name and is stored in the prefab; nothing is read from it.
// `error` is written only on failure.
std::shared_ptr<Prefab> Prefab::FromJson(const nlohmann::json& j, const std::string& path,
                                         std::string& error) {
  PrefabBuilder builder(path);
  std::unique_ptr<GameObject> root = builder.Build(j);
  if (!root) {
    error = builder.error.empty() ? "/: cannot build the prefab" : builder.error;
    return nullptr;
  }
  return std::make_shared<Prefab>(path, std::move(root));
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Instantiate(prefab.Root(), parent);
}

// A null prefab, the result of a failed load, is logged and gives null, so callers must check the
// result.
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the prefab is null (did its load fail?)");
    return nullptr;
  }
  return Instantiate(prefab->Root(), parent);
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the prefab is null (did its load fail?)");
    return nullptr;
  }
  return Instantiate(prefab->Root(), position, rotation, parent);
}

}  // namespace kelvo
