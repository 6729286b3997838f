#include "kelvo/render/Font.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "kelvo/core/Log.h"

namespace kelvo::render {

std::string Font::FindFamilyFile(const std::string& family) {
  if (!FcInit())
    return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern)
    return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match)
    return {};
  std::string file;
  // fontconfig always answers with some font; only an exact family counts as found.
  FcChar8* name = nullptr;
  bool same = false;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0)
      same = true;
  }
  FcChar8* path = nullptr;
  if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
  }
  FcPatternDestroy(match);
  return file;
}

std::shared_ptr<Font> Font::FromFamilies(const std::vector<std::string>& families) {
  std::vector<std::string> files;
  std::string name;
  for (const std::string& family : families) {
    std::string file = FindFamilyFile(family);
    if (file.empty()) {
      Log::Warning("Font: no font file for the family \"" + family + "\"");
      continue;
    }
    files.push_back(std::move(file));
    if (name.empty())
      name = family;
  }
  return std::make_shared<Font>(std::move(files), std::move(name));
}

std::shared_ptr<const Font> Font::Default() {
  // The installed fonts are a fact of the machine; looked up once.
  static const std::shared_ptr<const Font> font =
      FromFamilies({"DejaVu Sans", "Droid Sans Fallback"});
  return font;
}

}  // namespace kelvo::render
