/*
 * Turns a folder of JSON files into pictures made of level drafts. Loading takes the files in name
 * order, parses each one and reads its variants, or the whole file as a single draft, item by
 * item. Malformed fields raise exceptions, which are caught per draft and become an error text.
 * The file's path is put in front of that text on the way out, and the first bad file ends the
 * load.
 */
#include "PictureLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/authoring/LevelIdea.h"

namespace LevelPack {
namespace {

// Reports a malformed point by throwing, so it has to be called inside the try block of ReadDraft.
Vec2 Point(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw std::runtime_error("a point is [x, y]");
  return {j[0].get<double>(), j[1].get<double>()};
}

bool ReadFile(const std::filesystem::path& path, bool starter, Picture& out, std::string& error) {
  std::ifstream in(path);
  // With exceptions off, a parse failure gives a discarded value; a file that cannot be opened
  // reads as empty input and is reported the same way.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    error = path.string() + ": not valid JSON";
    return false;
  }
  out.drawing = path.stem().string();
  // A file without "variants" is wrapped as a one-element list, so both forms go through the same
  // loop.
  const nlohmann::json variants =
      j.contains("variants") ? j["variants"] : nlohmann::json::array({j});
  for (const nlohmann::json& v : variants) {
    LevelDraft d;
    if (!PictureLibrary::ReadDraft(v, starter, d, error)) {
      error = path.string() + ": " + error;
      return false;
    }
    out.variants.push_back(std::move(d));
  }
  if (out.variants.empty()) {
    error = path.string() + ": no drawing";
    return false;
  }
  return true;
}

// Not recursive, so listing the picture folder leaves out its starters subfolder. A folder that
// cannot be opened gives an empty list, which Load then reports.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json")
      files.push_back(e.path());
  // Directory order is unspecified, and for starters the sort sets the play order. Names compare
  // as text, so "10-" comes before "2-" and the numbers need leading zeros.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool PictureLibrary::ReadDraft(const nlohmann::json& j, bool starter, LevelDraft& d,
                               std::string& error) {
  try {
    d.title = j.at("title").get<std::string>();
    if (j.contains("tilt"))
      for (int k = 0; k < 3; ++k)
        d.tilt[k] = j["tilt"].at(k).get<double>();
    d.palette = j.value("palette", std::vector<std::string>{});
    d.colorSequence = j.value("colorSequence", std::vector<std::string>{});
    d.manualColor = j.value("manualColor", false);
    // The idea is only checked here, not stored in the draft.
    if (j.contains("idea") &&
        !Pellora::Authoring::LevelIdea::FromName(j["idea"].get<std::string>()))
      throw std::runtime_error("\"" + j["idea"].get<std::string>() + "\" is no idea");
    d.starterFrame = j.value("starterFrame", starter);
    for (const nlohmann::json& item : j.at("items")) {
      Item it;
      // The first key found decides, in the order node, tape, piece; an item with none of them
      // throws at the piece lookup.
      if (item.contains("node")) {
        it.node = item["node"];
      } else if (item.contains("tape")) {
        const nlohmann::json& t = item["tape"];
        it.isTape = true;
        it.tape.start = Point(t.at("start"));
        it.tape.end = Point(t.at("end"));
        it.tape.width = t.value("width", 0.5);
        it.tape.color = t.value("color", "");
      } else {
        const nlohmann::json& p = item.at("piece");
        it.piece.name = p.at("name").get<std::string>();
        it.piece.color = p.at("color").get<std::string>();
        for (const nlohmann::json& point : p.at("outline"))
          it.piece.outline.push_back(Point(point));
        if (it.piece.outline.size() < 3)
          throw std::runtime_error("piece " + it.piece.name + " has fewer than 3 corners");
      }
      d.items.push_back(std::move(it));
    }
    if (j.contains("group")) {
      const nlohmann::json& g = j["group"];
      d.group.name = g.at("name").get<std::string>();
      d.group.layouter = g.at("layouter");
      d.group.origin = Point(g.at("origin"));
      d.groupBegin = g.at("begin").get<std::size_t>();
      d.groupEnd = g.at("end").get<std::size_t>();
      // Needs the number of items, so the group is read after them. With 4 items, begin 1 and end
      // 4 pass, while end 5 throws.
      if (d.groupBegin > d.groupEnd || d.groupEnd > d.items.size())
        throw std::runtime_error("group range outside the items");
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool PictureLibrary::Load(const std::string& dir, std::vector<Picture>& starters,
                          std::vector<Picture>& pictures, std::string& error) {
  // Both lists are emptied first, so a failed load leaves only what was read before the fault.
  starters.clear();
  pictures.clear();
  for (const auto& path : JsonFiles(std::filesystem::path(dir) / "starters")) {
    Picture p;
    if (!ReadFile(path, true, p, error))
      return false;
    // "01-Sun" names the drawing Sun.
    if (const auto dash = p.drawing.find('-'); dash != std::string::npos)
      p.drawing = p.drawing.substr(dash + 1);
    starters.push_back(std::move(p));
  }
  for (const auto& path : JsonFiles(dir)) {
    Picture p;
    if (!ReadFile(path, false, p, error))
      return false;
    pictures.push_back(std::move(p));
  }
  if (starters.empty() || pictures.empty()) {
    error = dir + ": no starter levels or no pictures";
    return false;
  }
  return true;
}

}  // namespace LevelPack
