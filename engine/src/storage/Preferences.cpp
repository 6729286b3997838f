/*
 * Static access to the preferences of the current engine: each call looks up the PreferenceStore
 * afresh through Store and forwards to it, so no pointer is kept from one engine to the next. With
 * no current engine, reads give the caller's default, HasKey gives false, and changes are dropped
 * silently.
 */
#include "kelvo/storage/Preferences.h"

#include "kelvo/storage/PreferenceStore.h"

namespace kelvo {
namespace {

// Null when no engine is current, so callers test the result before using it.
PreferenceStore* Store() {
  Engine* e = Engine::Current();
  return e ? &e->Module<PreferenceStore>() : nullptr;
}

}  // namespace

bool Preferences::HasKey(const std::string& key) {
  PreferenceStore* s = Store();
  return s && s->HasKey(key);
}
void Preferences::DeleteKey(const std::string& key) {
  if (PreferenceStore* s = Store())
    s->DeleteKey(key);
}
void Preferences::DeleteAll() {
  if (PreferenceStore* s = Store())
    s->DeleteAll();
}
int Preferences::GetInt(const std::string& key, int defaultValue) {
  PreferenceStore* s = Store();
  return s ? s->GetInt(key, defaultValue) : defaultValue;
}
float Preferences::GetFloat(const std::string& key, float defaultValue) {
  PreferenceStore* s = Store();
  return s ? s->GetFloat(key, defaultValue) : defaultValue;
}
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  PreferenceStore* s = Store();
  return s ? s->GetString(key, defaultValue) : defaultValue;
}
void Preferences::SetInt(const std::string& key, int value) {
  if (PreferenceStore* s = Store())
    s->SetInt(key, value);
}
void Preferences::SetFloat(const std::string& key, float value) {
  if (PreferenceStore* s = Store())
    s->SetFloat(key, value);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
  if (PreferenceStore* s = Store())
    s->SetString(key, value);
}
// Without a store there is nothing to write, which counts as success; otherwise false means the
// write failed.
bool Preferences::Save() {
  PreferenceStore* s = Store();
  return !s || s->Save();
}

}  // namespace kelvo
