#pragma once
// Data assets: plain C++ records (not components) filled from JSON by field name, with the same
// field forms as prefab fields (kelvo/core/FieldCodec.h), so a data asset can name other assets:
// a ColorSetList lists ColorSet assets by path, and every list that names "Colors/Red" gets the
// one loaded ColorSet.
//
// File: <path>.asset.json (or <path>.json), one JSON object:
//   {"type": "ColorSet", "fields": {"TapeColor": "#E23B3BFF", "RollColor": [0.6, 0.1, 0.1]}}
// "type" must be the name the record type was registered under; fields not in the file keep the
// record's constructor values (a type registered WarnMissingFields() warns once per such field
// and load, for records whose every value is meant to come from the file); an unknown field, a
// wrong value or a missing asset fails the load (logged once, with the file and a JSON pointer to
// the value). Object references ({"ref": ...}) are not allowed in data assets.
//
//   kelvo::Resources::RegisterData<ColorSet>("ColorSet")
//       .Field("TapeColor", &ColorSet::TapeColor).Field("RollColor", &ColorSet::RollColor);
//   auto red = kelvo::Resources::Load<ColorSet>("Colors/Red");

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "kelvo/core/FieldCodec.h"

namespace kelvo {

struct DataFieldInfo {
  std::string name;
  /// Sets the field of the record at `record` from JSON; false after ctx.Fail.
  std::function<bool(void* record, const nlohmann::json&, FieldContext&)> read;
};

/// A registered data-asset record type.
struct DataAssetType {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::shared_ptr<void>()> create;
  std::vector<DataFieldInfo> fields;
  /// A load warns about each field the file leaves out.
  bool warnMissingFields = false;

  const DataFieldInfo* FindField(std::string_view field) const {
    for (const DataFieldInfo& f : fields) {
      if (f.name == field)
        return &f;
    }
    return nullptr;
  }
};

/// Builder returned by Resources::RegisterData<T>.
template <class T>
class DataTypeBuilder {
 public:
  explicit DataTypeBuilder(DataAssetType& type) : type_(type) {}

  /// Binds the member `member` to the JSON field `name`.
  template <class F>
  DataTypeBuilder& Field(std::string name, F T::*member) {
    DataFieldInfo info;
    info.name = std::move(name);
    info.read = [member](void* record, const nlohmann::json& j, FieldContext& ctx) {
      return FieldCodec<F>::Read(static_cast<T*>(record)->*member, j, ctx);
    };
    type_.fields.push_back(std::move(info));
    return *this;
  }

  /// Every value is meant to come from the file: a load warns once about each field it leaves
  /// out (the field keeps its built-in value).
  DataTypeBuilder& WarnMissingFields() {
    type_.warnMissingFields = true;
    return *this;
  }

 private:
  DataAssetType& type_;
};

}  // namespace kelvo
