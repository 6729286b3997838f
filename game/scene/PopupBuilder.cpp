/*
 * Assembles the popups and the loading cover out of shared pieces. PopupFrame makes the root,
 * dimming image and titled panel; the popup's component then goes on that root and is given the
 * frame parts it works with. The button helpers lay out a button and attach a callback, and each
 * popup callback holds a Ref to its component, so a click finds the handler without the builder
 * staying around. The finished components are left in the scene struct, from where
 * MainScene::Create passes them on.
 */
#include "game/scene/PopupBuilder.h"

#include <string>

#include "framework/hybridcasual/InputBlocker.h"
#include "game/loop/StringTable.h"
#include "game/presentation/PausePopup.h"
#include "game/presentation/RewardPopup.h"
#include "game/scene/MainScene.h"
#include "game/scene/SceneArt.h"
#include "game/scene/UiKit.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Vector2;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Color kInk{0.2f, 0.22f, 0.34f, 1.f};
constexpr Color kDim{0.05f, 0.06f, 0.12f, 0.62f};
constexpr Color kGreen{0.22f, 0.76f, 0.46f, 1.f};
constexpr Color kCoral{0.95f, 0.42f, 0.42f, 1.f};

// Plain pointers to what PopupFrame made, used while the popup is being put together; the popup
// component takes the blocker and panel into its own fields.
struct Frame {
  kelvo::ui::RectTransform* root;
  kelvo::ui::Image* blocker;
  kelvo::ui::RectTransform* panel;
};

// A popup's frame: a full-screen dimming image that swallows taps, and a white panel with a
// shadow and a title.
Frame PopupFrame(const std::string& name, kelvo::Transform* canvasRoot, const SceneArt& art,
                 Vector2 size, const std::string& title, kelvo::ui::Text** titleText) {
  Frame f{};
  f.root = UiKit::Fill(name, canvasRoot);
  kelvo::ui::RectTransform* dim = UiKit::Fill("Blocker", f.root);
  dim->SetSizeDelta({400.f, 400.f});  // past the edges, whatever the aspect ratio
  f.blocker = UiKit::AddImage(dim, nullptr, kDim, true);

  f.panel = UiKit::Rect("Panel", f.root, kCentre, {0.f, 60.f}, size);
  // Created ahead of the body it lies under. The extra 90 units give 45 on each side, and the drop
  // of 16 turns that into 29 above the panel and 61 below.
  UiKit::Image("Shadow", f.panel, kCentre, {0.f, -16.f}, size + Vector2{90.f, 90.f}, art.shadow,
               {0.f, 0.f, 0.f, 0.35f});
  kelvo::ui::Image* body =
      UiKit::Image("Body", f.panel, kCentre, {0.f, 0.f}, size, art.rounded, Color::White(), true);
  // The second argument goes with the sprite: 48 for art.rounded, 64 for art.pill, 32 for
  // art.boxWindow. Changing a sprite means changing this number too; the last argument is the
  // radius wanted on screen.
  UiKit::SetCornerRadius(body, 48.f, 56.f);
  // Hangs from the panel's top edge, so it keeps its place for any panel height. It is 60 narrower
  // than the panel: 840 gives 780, a margin of 30 on each side.
  kelvo::ui::Image* header =
      UiKit::Image("Header", f.panel, {0.5f, 1.f}, {0.f, -84.f}, {size.x - 60.f, 128.f},
                   art.rounded, {0.93f, 0.95f, 1.f, 1.f});
  UiKit::SetCornerRadius(header, 48.f, 40.f);
  kelvo::ui::Text* text = UiKit::Label("Title", header->GetRectTransform(), title, 72, kInk);
  // The label is handed back only on request: the pause popup passes null because its title stays
  // fixed here, while the reward popup keeps the label as its headerText.
  if (titleText)
    *titleText = text;
  return f;
}

// A round close button at the panel's top-right corner.
kelvo::ui::Image* CloseButton(kelvo::ui::RectTransform* panel, const SceneArt& art,
                              std::function<void()> onClick) {
  // Equals the panel's real size only because the panel is built with a fixed size; on a stretched
  // rectangle SizeDelta would be a difference from the parent. For the 840 by 960 pause panel the
  // button's centre lands at (390, 450), so its 104-unit square sticks out 22 past both edges.
  const Vector2 size = panel->SizeDelta();
  kelvo::ui::Image* button =
      UiKit::Image("CloseButton", panel, kCentre, {size.x * 0.5f - 30.f, size.y * 0.5f - 30.f},
                   {104.f, 104.f}, art.circle, kCoral);
  UiKit::Label("Mark", button->GetRectTransform(), "\u00D7", 80, Color::White());
  UiKit::MakeButton(button, std::move(onClick));
  return button;
}

// A rounded button with a glyph and a caption under it.
kelvo::ui::Image* IconButton(const std::string& name, kelvo::Transform* parent, const SceneArt& art,
                             Vector2 position, Vector2 size, Color color, const std::string& glyph,
                             const std::string& caption, std::function<void()> onClick) {
  kelvo::ui::Image* button =
      UiKit::Image(name, parent, kCentre, position, size, art.rounded, color);
  UiKit::SetCornerRadius(button, 48.f, 52.f);
  // The height of 22 is shared with the slash that Pause lays over this glyph; move one and the
  // other must follow.
  kelvo::ui::RectTransform* glyphRect = UiKit::Rect("Glyph", button->GetRectTransform(), kCentre,
                                                    {0.f, 22.f}, {size.x - 30.f, 120.f});
  UiKit::Label("Text", glyphRect, glyph, 96, Color::White(), false);
  // Measured from the bottom edge: at a height of 196 the caption's centre is at -98 + 38 = -60.
  kelvo::ui::RectTransform* captionRect =
      UiKit::Rect("Caption", button->GetRectTransform(), kCentre, {0.f, -size.y * 0.5f + 38.f},
                  {size.x - 20.f, 60.f});
  UiKit::Label("Text", captionRect, caption, 42, Color::White());
  UiKit::MakeButton(button, std::move(onClick));
  return button;
}

// A wide pill button with a caption.
kelvo::ui::Image* WideButton(const std::string& name, kelvo::Transform* parent, const SceneArt& art,
                             Vector2 position, Vector2 size, Color color,
                             const std::string& caption, std::function<void()> onClick) {
  // The shadow is a sibling of the button, not its child, so hiding or moving the returned button
  // alone leaves the shadow behind. Its colour is the button's own darkened to 70% with alpha
  // kept: green 0.76 becomes 0.532.
  UiKit::Image(name + "Shadow", parent, kCentre, position + Vector2{0.f, -10.f}, size, art.pill,
               color * Color{0.7f, 0.7f, 0.7f, 1.f});
  kelvo::ui::Image* button = UiKit::Image(name, parent, kCentre, position, size, art.pill, color);
  // Half the height makes the ends full half circles: 65 for a 130-high button.
  UiKit::SetCornerRadius(button, 64.f, size.y * 0.5f);
  UiKit::Label("Caption", button->GetRectTransform(), caption, 58, Color::White());
  UiKit::MakeButton(button, std::move(onClick));
  return button;
}

}  // namespace

// The blocker comes last, so its root follows both popups among the canvas's children.
void PopupBuilder::Build(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  Pause(scene, canvasRoot, art);
  Reward(scene, canvasRoot, art);
  Blocker(scene, canvasRoot, art);
}

void PopupBuilder::Pause(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  const Frame f = PopupFrame("PausePopup", canvasRoot, art, {840.f, 960.f},
                             StringTable::Text("pause.title"), nullptr);
  auto* popup = f.root->gameObject().AddComponent<PausePopup>();
  popup->blockerImage = f.blocker;
  popup->popupTransform = f.panel;
  const kelvo::Ref<PausePopup> self(popup);
  // Turns a PausePopup method into a click callback. The returned closure copies both the Ref and
  // the method pointer, so it stays valid after Pause returns, and a click does nothing once the
  // Ref no longer resolves to a popup.
  const auto call = [self](void (PausePopup::*handler)()) {
    return [self, handler] {
      if (PausePopup* p = self.Get())
        (p->*handler)();
    };
  };

  CloseButton(f.panel, art, call(&PausePopup::OnCloseButtonClicked));
  // The switches, two by two; each shows a slash over its glyph while it is off.
  const struct {
    const char* name;
    Vector2 position;
    Color color;
    const char* glyph;
    // A StringTable key, looked up in the loop below, not the text shown.
    const char* caption;
    void (PausePopup::*handler)();
    // Names the PausePopup field that receives this switch's slash, so one loop can fill four
    // different fields. A new switch needs its own handler and its own field.
    kelvo::Ref<kelvo::ui::Image> PausePopup::*offMark;
  } switches[] = {
      {"SeButton",
       {-180.f, 200.f},
       {0.36f, 0.6f, 0.98f, 1.f},
       "\u266A",
       "pause.sound",
       &PausePopup::OnSeButtonClicked,
       &PausePopup::seOffImage},
      {"MusicButton",
       {180.f, 200.f},
       {0.62f, 0.45f, 0.95f, 1.f},
       "\u266B",
       "pause.music",
       &PausePopup::OnMusicButtonClicked,
       &PausePopup::musicOffImage},
      {"VibrationButton",
       {-180.f, -10.f},
       {0.2f, 0.7f, 0.78f, 1.f},
       "\u223F",
       "pause.vibration",
       &PausePopup::OnVibrationButtonClicked,
       &PausePopup::vibrationOffImage},
      {"PatternsButton",
       {180.f, -10.f},
       {0.95f, 0.5f, 0.62f, 1.f},
       "\u25C6\u25CF",
       "pause.patterns",
       &PausePopup::OnPatternsButtonClicked,
       &PausePopup::patternsOffImage},
  };
  // Buttons of 330 by 196 at x ±180 and y 200 and -10 leave gaps of 30 across and 14 down; the
  // lower row ends at -108, just above the retry button's top at -122.
  for (const auto& s : switches) {
    kelvo::ui::Image* button = IconButton(s.name, f.panel, art, s.position, {330.f, 196.f}, s.color,
                                          s.glyph, StringTable::Text(s.caption), call(s.handler));
    kelvo::ui::Image* off = UiKit::Image("Off", button->GetRectTransform(), kCentre, {0.f, 22.f},
                                         {18.f, 130.f}, art.pill, {0.92f, 0.2f, 0.28f, 1.f});
    UiKit::SetCornerRadius(off, 64.f, 9.f);
    // Tilts the thin upright bar by 40 degrees, which makes it read as a slash.
    off->transform().SetLocalRotation(kelvo::math::Euler(0.f, 0.f, 40.f));
    // Disables the image component, not its object, so the popup shows the mark by enabling the
    // image again.
    off->SetEnabled(false);
    popup->*s.offMark = off;
    // The popup also needs the whole vibration button, not just its slash. The row is recognised
    // by its handler, so giving that handler to another row would overwrite this field.
    if (s.handler == &PausePopup::OnVibrationButtonClicked)
      popup->vibrationButton = &button->gameObject();
  }
  WideButton("RetryButton", f.panel, art, {0.f, -180.f}, {560.f, 116.f}, {1.f, 0.62f, 0.22f, 1.f},
             "\u21BB " + StringTable::Text("pause.retry"), call(&PausePopup::OnRetryButtonClicked));
  // Resume and the round close button share one handler, so both leave the popup the same way.
  WideButton("ResumeButton", f.panel, art, {0.f, -345.f}, {560.f, 130.f}, kGreen,
             StringTable::Text("pause.resume"), call(&PausePopup::OnCloseButtonClicked));
  scene.pausePopup = popup;
}

void PopupBuilder::Reward(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  // Filled by PopupFrame through the pointer passed below, before it is stored in the popup.
  kelvo::ui::Text* header = nullptr;
  const Frame f = PopupFrame("RewardPopup", canvasRoot, art, {820.f, 800.f},
                             StringTable::Text("reward.unlock"), &header);
  auto* popup = f.root->gameObject().AddComponent<RewardPopup>();
  popup->blockerImage = f.blocker;
  popup->popupTransform = f.panel;
  popup->headerText = header;
  const kelvo::Ref<RewardPopup> self(popup);

  CloseButton(f.panel, art, [self] {
    if (self)
      self->OnCloseButtonClicked();
  });
  // The offer: an extra box with a "+1" badge.
  kelvo::ui::Image* box = UiKit::Image("Box", f.panel, kCentre, {0.f, 100.f}, {236.f, 180.f},
                                       art.rounded, {0.42f, 0.62f, 0.98f, 1.f});
  UiKit::SetCornerRadius(box, 48.f, 34.f);
  kelvo::ui::Image* window = UiKit::Image("Window", box->GetRectTransform(), kCentre, {0.f, 10.f},
                                          {210.f, 122.f}, art.boxWindow, Color::White());
  UiKit::SetCornerRadius(window, 32.f, 24.f);
  UiKit::Image("Stick", box->GetRectTransform(), kCentre, {0.f, 8.f}, {192.f, 14.f}, art.stick,
               Color::White());
  // Overhangs the box's top-right corner: the badge reaches x 110 + 48 = 158, while the box ends
  // at 118.
  kelvo::ui::Image* plus = UiKit::Image("Plus", box->GetRectTransform(), kCentre, {110.f, 80.f},
                                        {96.f, 96.f}, art.circle, {1.f, 0.6f, 0.16f, 1.f});
  UiKit::Label("Text", plus->GetRectTransform(), "+1", 48, Color::White());

  kelvo::ui::RectTransform* bodyRect =
      UiKit::Rect("Body", f.panel, kCentre, {0.f, -72.f}, {700.f, 90.f});
  // Kept by the popup along with the header, so both texts can be changed after the build.
  popup->bodyText =
      UiKit::Label("Text", bodyRect, StringTable::Text("reward.unlock.body"), 50, kInk, false);

  // The leading spaces in the caption make room for the play icon added below, which spans x -179
  // to -121 inside the button.
  kelvo::ui::Image* reward = WideButton("RewardButton", f.panel, art, {0.f, -250.f}, {600.f, 140.f},
                                        kGreen, "   " + StringTable::Text("reward.watch"), [self] {
                                          if (self)
                                            self->OnRewardButtonClicked();
                                        });
  UiKit::Image("Play", reward->GetRectTransform(), kCentre, {-150.f, 0.f}, {58.f, 58.f}, art.play,
               Color::White());
  scene.rewardPopup = popup;
}

// The component sits on the root and the cover on a child, so hiding the cover does not deactivate
// the blocker itself.
void PopupBuilder::Blocker(MainScene& scene, kelvo::Transform* canvasRoot, const SceneArt& art) {
  kelvo::ui::RectTransform* root = UiKit::Fill("InputBlocker", canvasRoot);
  auto* blocker = root->gameObject().AddComponent<Orvik::HybridCasual::InputBlocker>();
  kelvo::ui::RectTransform* loading = UiKit::Fill("Loading", root);
  loading->SetSizeDelta({400.f, 400.f});
  // Same tint as kDim but lighter, 0.45 against 0.62.
  UiKit::AddImage(loading, nullptr, {0.05f, 0.06f, 0.12f, 0.45f}, true);
  kelvo::ui::Image* plate = UiKit::Image("Plate", loading, kCentre, {0.f, 0.f}, {460.f, 140.f},
                                         art.pill, {1.f, 1.f, 1.f, 0.95f});
  UiKit::SetCornerRadius(plate, 64.f, 70.f);
  UiKit::Label("Text", plate->GetRectTransform(), StringTable::Text("loading"), 52, kInk);
  // Starts hidden; the blocker and the scene struct both refer to this same object.
  loading->gameObject().SetActive(false);
  blocker->loadingObject = &loading->gameObject();
  scene.inputBlocker = blocker;
  scene.loadingIndicator = &loading->gameObject();
}

}  // namespace Pellora
