#pragma once
// A UI graphic that fills its rectangle with a vertical gradient through three colours (bottom,
// middle, top), multiplied by the graphic's colour: the soft backdrop behind the board.

#include "kelvo/ui/Graphic.h"

namespace Pellora {

class GradientGraphic : public kelvo::ui::Graphic {
  KELVO_COMPONENT(GradientGraphic, kelvo::ui::Graphic)

  GradientGraphic() = default;

  /// Sets the three colours (bottom, middle at half height, top) and rebuilds the mesh.
  void SetColors(const kelvo::Color& bottom, const kelvo::Color& middle, const kelvo::Color& top);
  const kelvo::Color& Bottom() const { return bottom; }
  const kelvo::Color& Middle() const { return middle; }
  const kelvo::Color& Top() const { return top; }

 protected:
  void OnPopulateMesh(kelvo::ui::UIMesh& mesh) override;

 private:
  kelvo::Color bottom = kelvo::Color::White();
  kelvo::Color middle = kelvo::Color::White();
  kelvo::Color top = kelvo::Color::White();
};

}  // namespace Pellora
