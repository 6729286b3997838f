// The browser has no fontconfig: the page packs the font files into its data, in one folder,
// and a family is found by the family name inside each file.
#include <SDL_ttf.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kelvo/render/Font.h"

namespace kelvo::render {

std::string Font::FindFamilyFile(const std::string& family) {
  if (!TTF_WasInit() && TTF_Init() != 0)
    return {};
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(KELVO_FONTS_DIR, ec)) {
    const std::string ext = entry.path().extension().string();
    if (strcasecmp(ext.c_str(), ".ttf") == 0 || strcasecmp(ext.c_str(), ".otf") == 0)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same answer whatever order the folder lists
  for (const std::filesystem::path& file : files) {
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), 12);
    if (!font)
      continue;
    const char* name = TTF_FontFaceFamilyName(font);
    const bool same = name && strcasecmp(name, family.c_str()) == 0;
    TTF_CloseFont(font);
    if (same)
      return file.string();
  }
  return {};
}

}  // namespace kelvo::render
