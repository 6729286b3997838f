/*
 * Assembles three banners under one canvas root and hands their controlling components to the
 * scene. The complete and failed banners share one layout and differ in colours, texts, stars and
 * the clip that animates them; the clip's alpha curve reaches the canvas group through
 * CanvasGroupAlpha. The hard-level banner gets no clip: its component is given the group, the
 * background and the arrows directly. The banners are left inactive, so one must be activated
 * before it can be seen.
 */
#include "game/scene/BannerBuilder.h"

#include <string>

#include "game/loop/StringTable.h"
#include "game/presentation/HardLevelAnimation.h"
#include "game/scene/CanvasGroupAlpha.h"
#include "game/scene/MainScene.h"
#include "game/scene/SceneArt.h"
#include "game/scene/UiKit.h"
#include "kelvo/render/Animation.h"
#include "kelvo/render/AnimationClip.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Vector2;
using kelvo::render::AnimatedProperty;
using kelvo::render::AnimationClip;
using kelvo::render::AnimationCurve;

constexpr Vector2 kCentre{0.5f, 0.5f};
// Resting height of the complete and failed banners. FailedClip ends its drop on the same value,
// so the animation leaves the banner where the layout put it.
constexpr float kBannerY = 160.f;

// A banner: a faded group with an animation, a shadowed ribbon and a title.
kelvo::ui::RectTransform* Banner(const std::string& name, kelvo::Transform* parent,
                                 const SceneArt& art, Color ribbon, const std::string& title,
                                 const std::string& subtitle) {
  // The clips animate this outer rect, so shadow, ribbon, texts and stars scale, drop and tilt as
  // one piece.
  kelvo::ui::RectTransform* rect =
      UiKit::Rect(name, parent, kCentre, {0.f, kBannerY}, {1080.f, 560.f});
  auto* group = rect->gameObject().AddComponent<kelvo::ui::CanvasGroup>();
  // Lets taps reach what lies under the banner while it shows.
  group->SetBlocksRaycasts(false);
  rect->gameObject().AddComponent<CanvasGroupAlpha>();

  const Vector2 size{900.f, 230.f};
  UiKit::Image("Shadow", rect, kCentre, {0.f, -14.f}, size + Vector2{70.f, 70.f}, art.shadow,
               {0.f, 0.f, 0.f, 0.3f});
  kelvo::ui::Image* band =
      UiKit::Image("Ribbon", rect, kCentre, {0.f, 0.f}, size, art.rounded, ribbon);
  UiKit::SetCornerRadius(band, 48.f, 60.f);
  kelvo::ui::Image* shine = UiKit::Image("Shine", rect, kCentre, {0.f, 72.f}, {size.x - 90.f, 22.f},
                                         art.pill, {1.f, 1.f, 1.f, 0.25f});
  // 11 is half the shine's height of 22, which makes its ends fully round.
  UiKit::SetCornerRadius(shine, 64.f, 11.f);
  kelvo::ui::RectTransform* titleRect =
      UiKit::Rect("Title", rect, kCentre, {0.f, 22.f}, {size.x, 130.f});
  UiKit::Label("Text", titleRect, title, 104, Color::White());
  kelvo::ui::RectTransform* subRect =
      UiKit::Rect("Subtitle", rect, kCentre, {0.f, -62.f}, {size.x, 70.f});
  UiKit::Label("Text", subRect, subtitle, 46, {1.f, 1.f, 1.f, 0.9f}, false);
  return rect;
}

// Only attaches the clip; nothing starts playing here.
kelvo::render::Animation* Animate(kelvo::ui::RectTransform* rect,
                                  std::shared_ptr<AnimationClip> clip) {
  auto* animation = rect->gameObject().AddComponent<kelvo::render::Animation>();
  animation->AddClip(std::move(clip));
  return animation;
}

}  // namespace

void BannerBuilder::Build(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  Complete(scene, canvasRoot, art);
  Failed(scene, canvasRoot, art);
  Hard(scene, canvasRoot, art);
}

std::shared_ptr<AnimationClip> BannerBuilder::CompleteClip() {
  auto clip = std::make_shared<AnimationClip>(kCompleteClip);
  clip->SetWrap(kelvo::render::WrapMode::ClampForever);
  // One key list serves both axes, so the pop keeps the banner's proportions. It overshoots to
  // 1.12 at 0.22 s, dips to 0.96, settles at 1 by 0.46 s, then swells to 1.03 and is back at 1
  // after 2 s.
  const std::vector<kelvo::render::Keyframe> pop = {{0.f, 0.f},   {0.22f, 1.12f}, {0.36f, 0.96f},
                                                    {0.46f, 1.f}, {1.2f, 1.03f},  {2.f, 1.f}};
  clip->AddCurve(AnimationCurve{AnimatedProperty::ScaleX, pop, true});
  clip->AddCurve(AnimationCurve{AnimatedProperty::ScaleY, pop, true});
  // The fade is over at 0.18 s, before the overshoot peaks at 0.22 s, so the largest size is seen
  // fully opaque.
  clip->AddCurve(AnimationCurve{AnimatedProperty::Alpha, {{0.f, 0.f}, {0.18f, 1.f}}, false});
  return clip;
}

std::shared_ptr<AnimationClip> BannerBuilder::FailedClip() {
  auto clip = std::make_shared<AnimationClip>(kFailedClip);
  // Holds the last keys after the end, so the banner stays in place and opaque instead of jumping
  // back to its start.
  clip->SetWrap(kelvo::render::WrapMode::ClampForever);
  // Falls from 460 to 160 in 0.35 s. These are positions, not offsets, so they must follow
  // kBannerY if the layout moves.
  clip->AddCurve(AnimationCurve{
      AnimatedProperty::PositionY, {{0.f, kBannerY + 300.f}, {0.35f, kBannerY}}, true});
  // The wobble's first key sits at 0.35 s, the moment the drop lands; swings of 4, -3 and 1.5
  // degrees die out to level at 0.75 s.
  clip->AddCurve(
      AnimationCurve{AnimatedProperty::EulerZ,
                     {{0.35f, 0.f}, {0.45f, 4.f}, {0.55f, -3.f}, {0.65f, 1.5f}, {0.75f, 0.f}},
                     true});
  clip->AddCurve(AnimationCurve{AnimatedProperty::Alpha, {{0.f, 0.f}, {0.25f, 1.f}}, false});
  return clip;
}

void BannerBuilder::Complete(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  kelvo::ui::RectTransform* rect =
      Banner("LevelComplete", canvasRoot, art, {0.19f, 0.74f, 0.55f, 1.f},
             StringTable::Text("banner.clear"), StringTable::Text("banner.clear.sub"));
  // The ribbon's top edge is at 115. The outer stars reach down to 85 and the larger middle one to
  // 98, so all three overlap the ribbon, and being added later they are drawn over it.
  const struct {
    Vector2 position;
    float size;
  } stars[] = {{{-190.f, 150.f}, 130.f}, {{0.f, 182.f}, 168.f}, {{190.f, 150.f}, 130.f}};
  for (int i = 0; i < 3; ++i) {
    UiKit::Image("Star" + std::to_string(i), rect, kCentre, stars[i].position,
                 {stars[i].size, stars[i].size}, art.star, Color::White());
  }
  scene.levelCompleteAnimation = Animate(rect, CompleteClip());
  rect->gameObject().SetActive(false);
}

void BannerBuilder::Failed(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  kelvo::ui::RectTransform* rect =
      Banner("LevelFailed", canvasRoot, art, {0.93f, 0.36f, 0.4f, 1.f},
             StringTable::Text("banner.failed"), StringTable::Text("banner.failed.sub"));
  scene.levelFailedAnimation = Animate(rect, FailedClip());
  rect->gameObject().SetActive(false);
}

void BannerBuilder::Hard(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  // Fills the canvas, unlike the other two banners, so the background has the canvas centre as its
  // origin.
  kelvo::ui::RectTransform* rect = UiKit::Fill("HardLevelAnimation", canvasRoot);
  auto* group = rect->gameObject().AddComponent<kelvo::ui::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  auto* banner = rect->gameObject().AddComponent<HardLevelAnimation>();
  banner->canvasGroup = group;

  kelvo::ui::RectTransform* background =
      UiKit::Rect("Background", rect, kCentre, {0.f, 0.f}, {1200.f, 250.f});
  UiKit::Image("Shadow", background, kCentre, {0.f, -12.f}, {1260.f, 320.f}, art.shadow,
               {0.f, 0.f, 0.f, 0.35f});
  UiKit::Image("Band", background, kCentre, {0.f, 0.f}, {1200.f, 250.f}, nullptr,
               {0.52f, 0.12f, 0.3f, 0.94f});
  // Centred at 119 with a height of 12, the edge spans 113 to 125 and ends flush with the band,
  // whose half height is 125. The bottom edge mirrors it.
  UiKit::Image("EdgeTop", background, kCentre, {0.f, 119.f}, {1200.f, 12.f}, nullptr,
               {1.f, 0.78f, 0.25f, 1.f});
  UiKit::Image("EdgeBottom", background, kCentre, {0.f, -119.f}, {1200.f, 12.f}, nullptr,
               {1.f, 0.78f, 0.25f, 1.f});
  kelvo::ui::RectTransform* title =
      UiKit::Rect("Title", background, kCentre, {0.f, 18.f}, {700.f, 130.f});
  UiKit::Label("Text", title, StringTable::Text("banner.hard"), 92, Color::White());
  kelvo::ui::RectTransform* sub =
      UiKit::Rect("Subtitle", background, kCentre, {0.f, -62.f}, {700.f, 60.f});
  UiKit::Label("Text", sub, StringTable::Text("banner.hard.sub"), 40, {1.f, 0.86f, 0.55f, 1.f},
               false);
  banner->backgroundTransform = background;

  // Arrows on both sides, pointing at the title; they stretch in from their outer ends.
  for (int side = -1; side <= 1; side += 2) {
    kelvo::ui::RectTransform* arrows =
        UiKit::Rect(side < 0 ? "ArrowsLeft" : "ArrowsRight", background, kCentre,
                    {static_cast<float>(side) * 445.f, 10.f}, {170.f, 80.f});
    // Moving the pivot to the outer end would shift the rect by half its width, so the position
    // moves along: 445 + 85 = 530. The left group still covers -530 to -360, and scaling it in x
    // now keeps its outer end fixed.
    arrows->SetPivot({side < 0 ? 0.f : 1.f, 0.5f});
    arrows->SetAnchoredPosition({static_cast<float>(side) * 530.f, 10.f});
    for (int i = 0; i < 3; ++i) {
      // Marks sit 28, 84 and 140 from the outer end. Both groups anchor them at the left edge, so
      // the right side mirrors them to 142, 86 and 30. Opacity rises from 0.45 to 0.95 towards the
      // title on either side.
      const float x = 28.f + 56.f * static_cast<float>(i);
      kelvo::ui::Image* mark = UiKit::Image("Arrow" + std::to_string(i), arrows, {0.f, 0.5f},
                                            {side < 0 ? x : 170.f - x, 0.f}, {54.f, 54.f}, art.play,
                                            {1.f, 0.8f, 0.3f, 0.45f + 0.25f * i});
      if (side > 0)
        mark->transform().SetLocalRotation(kelvo::math::Euler(0.f, 0.f, 180.f));
    }
    banner->arrowTransforms.emplace_back(arrows);
  }
  rect->gameObject().SetActive(false);
  scene.hardLevelAnimation = banner;
}

}  // namespace Pellora
