// The desktop finds font files through fontconfig.
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "kelvo/render/Font.h"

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

}  // namespace kelvo::render
