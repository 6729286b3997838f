#pragma once
// A prefab: a template GameObject tree outside any scene (it gets no lifecycle calls), loaded
// from <path>.prefab.json by Resources::Load<Prefab>(path) and copied into the scene with
// Instantiate(*prefab, parent).
//
// File format. The file holds one node; a node is an object or a prefab instance.
//
//   object:
//   { "name": "Level 1",                 default "GameObject"
//     "id": "board",                     optional local id, the target of {"ref": "board"}
//     "active": true,                    default true
//     "layer": "Stickable",              a kelvo::Layers name (or number); default "Default"
//     "transform": { "position": [x, y, z], "rotation": [x, y, z] (Euler degrees; or a
//                    quaternion [x, y, z, w]), "scale": [x, y, z] },   each optional, local
//     "components": [
//       { "type": "Tape",                a kelvo::TypeRegistry name; a Transform-derived type
//                                        ("RectTransform") replaces the object's transform
//         "id": "tape",                  optional local id
//         "enabled": true,               default true
//         "fields": { "width": 0.5,      bound by name through the type's FieldInfo::read, in
//                     "next": {"ref": "tape2"},   registration order, base type first; forms
//                     "colors": "Colors/Red" } }  as in kelvo/core/FieldCodec.h
//     ],
//     "children": [ node, ... ] }
//
//   prefab instance (a copy of another prefab, placed and adjusted):
//   { "prefab": "Tapes/Tape",            the other prefab's path (loaded once, shared)
//     "name": "Tape (3)",                default: the other prefab's root name
//     "id", "active", "layer", "transform"   as for an object; the transform keys given replace
//                                        those of the copy's root, the others stay
//     "overrides": [
//       { "path": "child/sub",           a "/"-separated path of names below the copy's root;
//                                        "" or absent: the root itself
//         "component": "Tape",           the first component of that type on that object
//         "id": "tape3",                 optional: names that component (or the object, when
//                                        no component is given) in this file
//         "enabled": false, "active": false,   optional
//         "fields": { ... } } ] }        as for a component; refs resolve in this file
//
// References ({"ref": "id"}) resolve to objects or components anywhere in the same file after
// the whole tree is built; a field of a component type given an object's id takes that object's
// component. Ids are unique within a file. Unknown keys, types or fields, wrong value types,
// dangling refs, missing or recursive nested prefabs fail the whole load: nullptr and one error
// naming the file and a JSON pointer to the bad value ("Levels/L1.prefab.json:
// /children/3/components/0/fields/width: expected a number"). Never a partial tree.
//
// Limits: objects nest at most kMaxDepth deep in one file, prefab instances at most kMaxNesting
// files deep, and one file makes at most kMaxObjects objects (its own nodes). Positions, scales
// and rotations must be finite.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "kelvo/core/GameObject.h"

namespace kelvo {

class Prefab {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxNesting = 16;
  static constexpr int kMaxObjects = 100000;
  /// The ending of a prefab file's name.
  static constexpr const char* kFileSuffix = ".prefab.json";

  /// Takes the template tree (which must not be in a scene).
  Prefab(std::string path, std::unique_ptr<GameObject> root);
  ~Prefab();
  Prefab(const Prefab&) = delete;
  Prefab& operator=(const Prefab&) = delete;

  /// The asset path it was loaded from.
  const std::string& Path() const { return path_; }
  /// The template's root; copy it with Instantiate, do not put it in a scene.
  const GameObject& Root() const { return *root_; }

  /// Builds a prefab from parsed JSON (main thread: it creates objects and loads the assets it
  /// names). nullptr with `error` = "<JSON pointer>: <what>" on failure.
  static std::shared_ptr<Prefab> FromJson(const nlohmann::json& json, const std::string& path,
                                          std::string& error);
  /// Builds a prefab from a file anywhere on disk (main thread; the assets it names still come
  /// from the assets folder). nullptr with `error` = "<file>: cannot be read", "<file>: not valid
  /// JSON" or "<file>: <JSON pointer>: <what>".
  static std::shared_ptr<Prefab> FromFile(const std::string& file, std::string& error);

 private:
  std::string path_;
  std::unique_ptr<GameObject> root_;
};

/// A copy of the prefab's tree in the current scene, under `parent` when given; nullptr (logged)
/// for a null prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
/// As above, placed at a world position and rotation before its first Awake.
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

}  // namespace kelvo
