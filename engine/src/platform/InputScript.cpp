#include "kelvo/platform/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kelvo::platform {
namespace {

struct NamedKey {
  const char* name;
  KeyCode key;
};
constexpr NamedKey kNamedKeys[] = {
    {"backspace", KeyCode::Backspace},     {"tab", KeyCode::Tab},
    {"return", KeyCode::Return},           {"enter", KeyCode::Return},
    {"escape", KeyCode::Escape},           {"space", KeyCode::Space},
    {"delete", KeyCode::Delete},           {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},          {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},        {"back", KeyCode::Back},
    {"leftshift", KeyCode::LeftShift},     {"rightshift", KeyCode::RightShift},
    {"leftcontrol", KeyCode::LeftControl}, {"rightcontrol", KeyCode::RightControl},
    {"leftalt", KeyCode::LeftAlt},         {"rightalt", KeyCode::RightAlt},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
      ++i;
    const std::size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
      ++i;
    if (i > start)
      out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool ParseInt(std::string_view s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
  // std::from_chars for float is not in every standard library we build with.
  std::string copy(s);
  std::istringstream in(copy);
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail() && in.eof() && std::isfinite(out);
}

}  // namespace

std::optional<KeyCode> InputScript::KeyByName(std::string_view name) {
  const std::string n = Lower(name);
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
    return static_cast<KeyCode>(n[0]);
  }
  if (n.size() >= 2 && n[0] == 'f') {
    int f = 0;
    if (ParseInt(std::string_view(n).substr(1), f) && f >= 1 && f <= 12) {
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
    }
  }
  for (const NamedKey& k : kNamedKeys) {
    if (n == k.name)
      return k.key;
  }
  return std::nullopt;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
  InputScript script;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const auto fail = [&](const std::string& what) {
      if (error)
        *error =
            "line " + std::to_string(lineNo) + ": " + what + " in \"" + std::string(line) + "\"";
      return std::nullopt;
    };
    const std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0].front() == '#')
      continue;
    if (w.size() < 3 || Lower(w[0]) != "at" || Lower(w[1]) != "frame") {
      return fail("expected \"at frame N: <event>\"");
    }
    std::string_view frameWord = w[2];
    std::size_t next = 3;
    if (frameWord.back() == ':') {
      frameWord.remove_suffix(1);
    } else if (w.size() > 3 && w[3] == ":") {
      next = 4;
    } else {
      return fail("expected ':' after the frame number");
    }
    ScriptedEvent e;
    e.line = lineNo;
    if (!ParseInt(frameWord, e.frame) || e.frame < 1) {
      return fail("the frame must be a whole number from 1");
    }
    if (next >= w.size())
      return fail("missing event after ':'");
    const std::string verb = Lower(w[next]);
    const std::size_t args = w.size() - next - 1;
    if (verb == "down" || verb == "up" || verb == "move") {
      if (args != 2 && args != 4)
        return fail("expected \"" + verb + " X Y\" or \"" + verb + " X Y id K\"");
      e.kind = ScriptedEvent::Kind::Pointer;
      e.pointer.action = verb == "down" ? PointerAction::Down
                         : verb == "up" ? PointerAction::Up
                                        : PointerAction::Move;
      if (!ParseFloat(w[next + 1], e.pointer.position.x) ||
          !ParseFloat(w[next + 2], e.pointer.position.y)) {
        return fail("X and Y must be numbers (pixels)");
      }
      if (args == 4) {
        if (Lower(w[next + 3]) != "id" || !ParseInt(w[next + 4], e.pointer.pointerId) ||
            e.pointer.pointerId < 0) {
          return fail("expected \"id K\" with K a whole number from 0");
        }
      }
    } else if (verb == "key") {
      if (args != 2)
        return fail("expected \"key down NAME\" or \"key up NAME\"");
      const std::string dir = Lower(w[next + 1]);
      if (dir != "down" && dir != "up")
        return fail("expected \"down\" or \"up\" after \"key\"");
      const std::optional<KeyCode> key = KeyByName(w[next + 2]);
      if (!key)
        return fail("unknown key \"" + std::string(w[next + 2]) + "\"");
      e.kind = ScriptedEvent::Kind::Key;
      e.key = *key;
      e.keyDown = dir == "down";
    } else if (verb == "quit") {
      if (args != 0)
        return fail("\"quit\" takes no arguments");
      e.kind = ScriptedEvent::Kind::Quit;
    } else {
      return fail("unknown event \"" + std::string(w[next]) + "\" (down, up, move, key, quit)");
    }
    script.events_.push_back(e);
  }
  std::stable_sort(
      script.events_.begin(), script.events_.end(),
      [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error)
      *error = "cannot read the input script \"" + path + "\"";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string parseError;
  std::optional<InputScript> script = Parse(text.str(), &parseError);
  if (!script && error)
    *error = path + ": " + parseError;
  return script;
}

std::vector<ScriptedEvent> InputScript::EventsAt(int frame) const {
  std::vector<ScriptedEvent> out;
  for (const ScriptedEvent& e : events_) {
    if (e.frame == frame)
      out.push_back(e);
  }
  return out;
}

}  // namespace kelvo::platform
