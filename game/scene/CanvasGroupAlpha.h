#pragma once
// Lets an Animation clip's alpha curve drive the CanvasGroup on the same object (the banners'
// fades), so a whole banner fades as one.

#include "kelvo/core/Component.h"
#include "kelvo/render/AlphaTarget.h"

namespace Pellora {

class CanvasGroupAlpha : public kelvo::Component, public kelvo::render::AlphaTarget {
  KELVO_COMPONENT(CanvasGroupAlpha, kelvo::Component)

  CanvasGroupAlpha() = default;

  /// The group's alpha (1 without a group).
  float GetAlpha() const override;
  /// Sets the group's alpha; nothing without a group.
  void SetAlpha(float alpha) override;
};

}  // namespace Pellora
