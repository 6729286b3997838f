/*
 * Reads lines of timed input into a list of events ordered by frame, and writes single events back
 * as such lines. Load reads a file and hands its text to Parse, which splits each line into words,
 * checks them and returns either the complete script or, at the first bad line, no script and a
 * message. One key table serves both directions, KeyByName for reading and KeyName for writing.
 * Parse sorts the events last, and StepAt relies on that order for its search.
 */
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
// Two names may share a key. KeyName takes the first match, so a key read as "enter" is written as
// "return".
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
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words are views into s, so the text behind s must outlive them.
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
  // The number has to fill the whole word: "12x" stops at the x and is refused, as is an empty
  // word.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

template <class T>
bool ParseFloat(std::string_view s, T& out) {
  // std::from_chars for floating point is not in every standard library we build with.
  std::string copy(s);
  std::istringstream in(copy);
  // Keeps the decimal sign a point whatever the global locale is.
  in.imbue(std::locale::classic());
  in >> out;
  // Reaching the end of the text shows that the whole word was read; "1.5x" stops before the x and
  // fails.
  return !in.fail() && in.eof() && std::isfinite(out);
}

std::string KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  // Letters and digits have their lower-case character as key code; KeyByName casts the other way
  // on the same ground.
  if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9'))
    return std::string(1, static_cast<char>(k));
  if (k >= static_cast<int>(KeyCode::F1) && k <= static_cast<int>(KeyCode::F12))
    return "f" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
  for (const NamedKey& n : kNamedKeys) {
    if (n.key == key)
      return n.name;
  }
  return "none";
}

}  // namespace

std::optional<KeyCode> InputScript::KeyByName(std::string_view name) {
  const std::string n = Lower(name);
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
    return static_cast<KeyCode>(n[0]);
  }
  // A lone "f" was taken as a letter above. "f5" gives F1 + 5 - 1, while "f13" falls through to
  // the table and finds nothing there.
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
  // The bound is inclusive: after a final newline pos equals the size and one empty line follows,
  // which is skipped. Without a newline pos becomes size + 1, which ends the loop.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Load opens files in binary mode, so the carriage return of a Windows line end is still here.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const auto fail = [&](const std::string& what) {
      if (error)
        *error =
            "line " + std::to_string(lineNo) + ": " + what + " in \"" + std::string(line) + "\"";
      return std::nullopt;
    };
    const std::vector<std::string_view> w = Words(line);
    // Blank and comment lines are skipped after lineNo has counted them, so messages match the
    // line numbers of the text.
    if (w.empty() || w[0].front() == '#')
      continue;
    if (w.size() < 3 || Lower(w[0]) != "at" || Lower(w[1]) != "frame") {
      return fail("expected \"at frame N: <event>\"");
    }
    // The colon may touch the number or stand alone. In "5: down" the event is word 3, in "5 :
    // down" it is word 4.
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
    if (!ParseInt(frameWord, e.frame) || e.frame < 1 || e.frame > kMaxFrame) {
      return fail("the frame must be a whole number from 1 to " + std::to_string(kMaxFrame));
    }
    if (next >= w.size())
      return fail("missing event after ':'");
    const std::string verb = Lower(w[next]);
    // Counts the words after the verb: "at frame 5: down 10 20 id 1" has 8 words with the verb at
    // 3, so 8 - 3 - 1 = 4.
    const std::size_t args = w.size() - next - 1;
    if (verb == "down" || verb == "up" || verb == "move" || verb == "cancel") {
      if (args != 2 && args != 4 && args != 6)
        return fail("expected \"" + verb + " X Y\", then \"id K\" or \"button B\" if any");
      e.kind = ScriptedEvent::Kind::Pointer;
      e.pointer.action = verb == "down"   ? PointerAction::Down
                         : verb == "up"   ? PointerAction::Up
                         : verb == "move" ? PointerAction::Move
                                          : PointerAction::Cancel;
      if (!ParseFloat(w[next + 1], e.x) || !ParseFloat(w[next + 2], e.y) ||
          std::abs(e.x) > kMaxCoordinate || std::abs(e.y) > kMaxCoordinate) {
        return fail("X and Y must be numbers from -" + std::to_string(int(kMaxCoordinate)) +
                    " to " + std::to_string(int(kMaxCoordinate)) + " (pixels)");
      }
      e.pointer.position = Vector2{static_cast<float>(e.x), static_cast<float>(e.y)};
      // The even argument count checked above leaves whole pairs here. They may come in either
      // order, and a repeated one overrides the earlier: "id 1 id 2" ends with 2.
      for (std::size_t a = next + 3; a + 1 < w.size(); a += 2) {
        const std::string key = Lower(w[a]);
        if (key == "id") {
          if (!ParseInt(w[a + 1], e.pointer.pointerId) || e.pointer.pointerId < 0 ||
              e.pointer.pointerId > kMaxPointerId) {
            return fail("expected \"id K\" with K a whole number from 0 to " +
                        std::to_string(kMaxPointerId));
          }
        } else if (key == "button") {
          if (!ParseInt(w[a + 1], e.pointer.button) || e.pointer.button < 0 ||
              e.pointer.button > kMaxButton) {
            return fail("expected \"button B\" with B a whole number from 0 to " +
                        std::to_string(kMaxButton));
          }
        } else {
          return fail("expected \"id K\" or \"button B\" after the position");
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
    } else if (verb == "step") {
      if (args != 1)
        return fail("expected \"step S\" (seconds)");
      if (!ParseFloat(w[next + 1], e.step) || !(e.step >= 0.f) || e.step > kMaxStep)
        return fail("the step must be a number of seconds from 0 to " +
                    std::to_string(int(kMaxStep)));
      e.kind = ScriptedEvent::Kind::Step;
    } else if (verb == "quit") {
      if (args != 0)
        return fail("\"quit\" takes no arguments");
      e.kind = ScriptedEvent::Kind::Quit;
    } else {
      return fail("unknown event \"" + std::string(w[next]) +
                  "\" (down, up, move, key, step, quit)");
    }
    script.events_.push_back(e);
  }
  // Lines may name frames in any order. The stable sort keeps events of one frame in the order
  // they were written, so a down placed before an up stays before it.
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
  // An empty file inserts nothing and only sets the fail state of the text stream; str() is then
  // empty and Parse returns a script without events.
  text << in.rdbuf();
  std::string parseError;
  std::optional<InputScript> script = Parse(text.str(), &parseError);
  if (!script && error)
    *error = path + ": " + parseError;
  return script;
}

// The binary search finds the first event of the frame. If the frame has several steps, the one
// written first wins; if it has none, fixedStep is returned.
float InputScript::StepAt(int frame, float fixedStep) const {
  const auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                      [](const ScriptedEvent& e, int f) { return e.frame < f; });
  for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
    if (it->kind == ScriptedEvent::Kind::Step)
      return it->step;
  }
  return fixedStep;
}

std::string InputScript::Format(const ScriptedEvent& e) {
  // Shortest texts that read back as the same floats.
  const auto number = [](auto v) {
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
  };
  std::string line = "at frame " + std::to_string(e.frame) + ": ";
  switch (e.kind) {
    case ScriptedEvent::Kind::Pointer: {
      const PointerAction a = e.pointer.action;
      line += a == PointerAction::Down   ? "down "
              : a == PointerAction::Up   ? "up "
              : a == PointerAction::Move ? "move "
                                         : "cancel ";
      line += number(e.x) + " " + number(e.y);
      // The default id is left out, since Parse keeps that default when a line gives no id.
      if (e.pointer.pointerId != PointerEvent{}.pointerId)
        line += " id " + std::to_string(e.pointer.pointerId);
      if (e.pointer.button != 0)
        line += " button " + std::to_string(e.pointer.button);
      break;
    }
    case ScriptedEvent::Kind::Key:
      line += std::string("key ") + (e.keyDown ? "down " : "up ") + KeyName(e.key);
      break;
    case ScriptedEvent::Kind::Step:
      line += "step " + number(e.step);
      break;
    case ScriptedEvent::Kind::Quit:
      line += "quit";
      break;
  }
  return line;
}

// Returns copies in script order, and an empty list for a frame without events.
std::vector<ScriptedEvent> InputScript::EventsAt(int frame) const {
  std::vector<ScriptedEvent> out;
  for (const ScriptedEvent& e : events_) {
    if (e.frame == frame)
      out.push_back(e);
  }
  return out;
}

}  // namespace kelvo::platform
