/*
 * Shows and hides one line of text, with the stored key doubling as the flag that tells Dismiss
 * whether a line is up.
 */
#include "game/presentation/TeachingLine.h"

#include "game/loop/StringTable.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/ui/Text.h"

namespace Pellora {

void TeachingLine::Show(std::string_view key) {
  // Copied, because the view's characters need not outlive the call.
  showing = std::string(key);
  if (kelvo::ui::Text* t = text.Get())
    t->SetText(StringTable::Text(key));
  gameObject().SetActive(true);
}

void TeachingLine::Dismiss() {
  if (showing.empty())
    return;
  showing.clear();
  gameObject().SetActive(false);
}

void TeachingLine::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<TeachingLine>("TeachingLine")
      .Field("text", &TeachingLine::text);
}

}  // namespace Pellora
