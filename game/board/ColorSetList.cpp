/*
 * Registers the list as a data asset, reads a colour set from JSON, and finds sets by name or at
 * random. The lookups return pointers into the list's own vector, so these hold only while the
 * list lives and its vector is unchanged.
 */
#include "game/board/ColorSetList.h"

#include "kelvo/core/Random.h"
#include "kelvo/resources/Resources.h"

namespace kelvo {

bool FieldCodec<Pellora::ColorSet>::Read(Pellora::ColorSet& out, const nlohmann::json& j,
                                         FieldContext& ctx) {
  if (!j.is_object())
    return ctx.Fail("expected a colour set object"), false;
  // Filled as a local so that a field that fails to read leaves `out` untouched. A missing key is
  // no error and keeps its default, such as white for either colour.
  Pellora::ColorSet c;
  if (auto it = j.find("_name");
      it != j.end() && !FieldCodec<std::string>::Read(c._name, *it, ctx)) {
    return false;
  }
  if (auto it = j.find("_tapeColor");
      it != j.end() && !FieldCodec<Color>::Read(c._tapeColor, *it, ctx)) {
    return false;
  }
  if (auto it = j.find("_rollColor");
      it != j.end() && !FieldCodec<Color>::Read(c._rollColor, *it, ctx)) {
    return false;
  }
  if (auto it = j.find("_symbol");
      it != j.end() && !FieldCodec<std::string>::Read(c._symbol, *it, ctx)) {
    return false;
  }
  out = std::move(c);
  return true;
}

}  // namespace kelvo

namespace Pellora {

void ColorSetList::RegisterType() {
  kelvo::Resources::RegisterData<ColorSetList>("ColorSetList")
      .Field("_colorSets", &ColorSetList::_colorSets);
}

const ColorSet* ColorSetList::Get(std::string_view name) const {
  for (const ColorSet& c : _colorSets) {
    if (c.Name() == name)
      return &c;
  }
  return nullptr;
}

const ColorSet* ColorSetList::GetRandom() const {
  // An empty list has no valid index, so this returns before drawing a number.
  if (_colorSets.empty())
    return nullptr;
  const int i = kelvo::Random::Range(0, static_cast<int>(_colorSets.size()));
  return &_colorSets[static_cast<std::size_t>(i)];
}

std::vector<std::string> ColorSetList::GetNames() const {
  std::vector<std::string> names;
  names.reserve(_colorSets.size());
  for (const ColorSet& c : _colorSets)
    names.push_back(c.Name());
  return names;
}

}  // namespace Pellora
