/*
 * Builds fonts from family names by finding a file for each, keeping the requested order. Families
 * without a file are logged and skipped.
 */
#include "kelvo/render/Font.h"

#include "kelvo/core/Log.h"

namespace kelvo::render {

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
  // The name is the first family that was found; with none found, both name and file list are
  // empty.
  return std::make_shared<Font>(std::move(files), std::move(name));
}

std::shared_ptr<const Font> Font::Default() {
  // The installed fonts are a fact of the machine; looked up once.
  static const std::shared_ptr<const Font> font =
      FromFamilies({"DejaVu Sans", "Droid Sans Fallback"});
  return font;
}

}  // namespace kelvo::render
