#pragma once
// One short line of text over the board that teaches a rule the first time it matters (what a
// box takes on the first level; what the holder is for when a tape first goes there). It shows
// a text of the string table until the player's next tap on the board, and takes no taps itself.

#include <string>
#include <string_view>

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"

namespace kelvo::ui {
class Text;
}

namespace Pellora {

class TeachingLine : public kelvo::Component {
  KELVO_COMPONENT(TeachingLine, kelvo::Component)

  /// Shows the string table's text of `key` (a line already showing is replaced).
  void Show(std::string_view key);
  /// Hides the line; nothing when it is hidden.
  void Dismiss();
  /// The key of the line showing, or empty.
  const std::string& Showing() const { return showing; }

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::ui::Text> text;

 private:
  std::string showing;
};

}  // namespace Pellora
