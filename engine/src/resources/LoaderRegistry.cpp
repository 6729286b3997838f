/*
 * Keeps the table that tells, for a C++ type, which file extensions to try, where to decode and
 * how. Text and prefab loaders are built in, and data types get a generated JSON loader when they
 * are registered. That loader comes back here to find the type's description, checks the document,
 * and fills a fresh record field by field, loading referenced assets on the way. A mutex guards
 * both tables, and lookups of loaders return copies.
 */
#include "LoaderRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "JsonPointer.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/TextAsset.h"

namespace kelvo {
namespace {

/// Data assets name no scene objects.
class DataFieldContext final : public FieldContext {
 public:
  Object* ResolveReference(const nlohmann::json&) override {
    Fail("object references are not allowed in data assets");
    return nullptr;
  }
  // A field that names another asset loads it here, nested inside the current decode, and a
  // failure becomes this field's error.
  std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path) override {
    std::string why;
    std::shared_ptr<void> asset = Resources::LoadUntyped(type, path, &why);
    if (!asset)
      Fail(why);
    return asset;
  }
  // Keeps the first message only, since that is closest to the cause, and puts the JSON pointer in
  // front of it, as in "/fields/icon: ...".
  void Fail(const std::string& message) override {
    if (error.empty())
      error = where + ": " + message;
  }

  // Must be set before each field is read; DecodeDataAsset does so in its loop.
  std::string where;
  std::string error;
};

}  // namespace

LoaderRegistry& LoaderRegistry::Instance() {
  static LoaderRegistry registry;  // loaders are facts of the program, shared by every engine
  return registry;
}

LoaderRegistry::LoaderRegistry() {
  AssetLoader text;
  text.typeName = "TextAsset";
  // Tried in order, with the bare path last: "notes" looks for notes.txt, notes.json and
  // notes.bytes, then for notes itself, which also lets callers write the full file name.
  text.extensions = {".txt", ".json", ".bytes", ""};
  text.decodeOn = DecodeOn::Worker;
  text.decode = [](std::span<const std::uint8_t> bytes, const std::string& path,
                   std::string&) -> std::shared_ptr<void> {
    // Built with an explicit length, so zero bytes inside the file survive.
    return std::make_shared<TextAsset>(
        path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  loaders_[std::type_index(typeid(TextAsset))] = std::move(text);

  AssetLoader prefab;
  prefab.typeName = "Prefab";
  prefab.extensions = {".prefab.json"};
  prefab.decodeOn = DecodeOn::MainThread;
  prefab.decode = [](std::span<const std::uint8_t> bytes, const std::string& path,
                     std::string& error) -> std::shared_ptr<void> {
    std::optional<nlohmann::json> j = ParseJson(bytes, error);
    if (!j)
      return nullptr;
    return Prefab::FromJson(*j, path, error);
  };
  loaders_[std::type_index(typeid(Prefab))] = std::move(prefab);
}

// Replaces an earlier loader for the same type, built-in ones included.
void LoaderRegistry::Register(std::type_index type, AssetLoader loader) {
  std::lock_guard lock(mutex_);
  loaders_[type] = std::move(loader);
}

// Returns a copy, so the caller can decode after the lock is released and a later Register does
// not change a loader already in use.
std::optional<AssetLoader> LoaderRegistry::Find(std::type_index type) const {
  std::lock_guard lock(mutex_);
  auto it = loaders_.find(type);
  if (it == loaders_.end())
    return std::nullopt;
  return it->second;
}

std::vector<std::pair<std::type_index, AssetLoader>> LoaderRegistry::All() const {
  std::lock_guard lock(mutex_);
  return {loaders_.begin(), loaders_.end()};
}

// Describes a data type and installs its JSON loader. Registering the same type again reuses the
// slot but clears its fields, so old ones do not linger.
DataAssetType& LoaderRegistry::RegisterData(std::type_index type, std::string name,
                                            std::function<std::shared_ptr<void>()> create) {
  std::lock_guard lock(mutex_);
  // The description lives behind a unique_ptr, so references and pointers to it stay valid while
  // the table grows.
  auto& slot = data_[type];
  if (!slot)
    slot = std::make_unique<DataAssetType>();
  // Copied here because `name` is moved into the loader further down.
  slot->name = name;
  slot->type = type;
  slot->create = std::move(create);
  slot->fields.clear();
  slot->warnMissingFields = false;
  AssetLoader loader;
  loader.typeName = std::move(name);
  loader.extensions = {".asset.json", ".json"};
  loader.decodeOn = DecodeOn::MainThread;  // fields may load other assets
  // Captures only the type and looks the description up at decode time, so fields added after this
  // call returns are honoured.
  loader.decode = [type](std::span<const std::uint8_t> bytes, const std::string& path,
                         std::string& error) { return DecodeDataAsset(type, bytes, path, error); };
  loaders_[type] = std::move(loader);
  return *slot;
}

const DataAssetType* LoaderRegistry::FindData(std::type_index type) const {
  std::lock_guard lock(mutex_);
  auto it = data_.find(type);
  return it == data_.end() ? nullptr : it->second.get();
}

// A linear scan; if two types share a name, the first in table order is returned.
const DataAssetType* LoaderRegistry::FindData(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const auto& [type, d] : data_) {
    if (d->name == name)
      return d.get();
  }
  return nullptr;
}

std::optional<nlohmann::json> ParseJson(std::span<const std::uint8_t> bytes, std::string& error) {
  try {
    return nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // Cuts the library's leading tag, so "[json.exception...] parse error at ..." keeps only the
    // part after "] ".
    if (const auto p = what.find("] "); p != std::string::npos)
      what = what.substr(p + 2);
    error = "/: malformed JSON: " + what;
  }
  return std::nullopt;
}

// Expects {"type": name, "fields": {...}} and returns a filled record, or nullptr with an error
// that starts with a JSON pointer. The first problem ends the decode, and the partly filled record
// is then dropped, so callers never receive it.
std::shared_ptr<void> DecodeDataAsset(std::type_index type, std::span<const std::uint8_t> bytes,
                                      const std::string& path, std::string& error) {
  const DataAssetType* data = LoaderRegistry::Instance().FindData(type);
  if (!data) {
    error = "/: " + Resources::TypeName(type) + " is not a registered data type";
    return nullptr;
  }
  std::optional<nlohmann::json> j = ParseJson(bytes, error);
  if (!j)
    return nullptr;
  if (!j->is_object()) {
    error = "/: expected an object {\"type\": ..., \"fields\": {...}}";
    return nullptr;
  }
  // Unknown keys are errors, so a misspelt "feilds" is reported instead of quietly leaving the
  // defaults.
  for (const auto& [key, value] : j->items()) {
    if (key != "type" && key != "fields") {
      error = "/" + JsonPointerToken(key) + ": unknown key (expected \"type\" and \"fields\")";
      return nullptr;
    }
  }
  const auto typeIt = j->find("type");
  if (typeIt == j->end() || !typeIt->is_string()) {
    error = "/type: expected the data type's name";
    return nullptr;
  }
  // Stops a file written for one data type from being read as another.
  if (typeIt->get<std::string>() != data->name) {
    error = "/type: \"" + typeIt->get<std::string>() + "\" is not " + data->name;
    return nullptr;
  }
  std::shared_ptr<void> record = data->create();
  const auto fieldsIt = j->find("fields");
  if (fieldsIt != j->end() && !fieldsIt->is_object()) {
    error = "/fields: expected an object";
    return nullptr;
  }
  if (data->warnMissingFields) {
    for (const DataFieldInfo& field : data->fields) {
      // The end check must come first, because `fieldsIt` cannot be dereferenced when "fields" is
      // absent.
      if (fieldsIt == j->end() || !fieldsIt->contains(field.name))
        Log::Warning(path + ": " + data->name + " has no field \"" + field.name +
                     "\"; using its built-in value");
    }
  }
  // "fields" is optional: without it the record stays as `create` made it.
  if (fieldsIt == j->end())
    return record;
  DataFieldContext ctx;
  for (const auto& [key, value] : fieldsIt->items()) {
    // Escaped, so a key "a/b" is reported as "/fields/a~1b" and not as two levels.
    ctx.where = "/fields/" + JsonPointerToken(key);
    const DataFieldInfo* field = data->FindField(key);
    if (!field) {
      error = ctx.where + ": " + data->name + " has no field \"" + key + "\"";
      return nullptr;
    }
    if (!field->read(record.get(), value, ctx)) {
      // A reader may return false without calling Fail, so there is a general message to fall back
      // on.
      error = ctx.error.empty() ? ctx.where + ": bad value" : ctx.error;
      return nullptr;
    }
  }
  return record;
}

// Gives the readable C++ name, or the raw type_info name if demangling fails.
std::string Resources::TypeName(std::type_index type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // __cxa_demangle allocates with malloc, so the result is freed here, after the copy; freeing a
  // null pointer does nothing.
  std::free(name);
  return out;
}

}  // namespace kelvo
