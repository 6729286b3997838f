#pragma once
// The hidden debug menu: versions, screen resolution, last error, stored A/B groups and play
// time, with a time-speed switch, a save-data reset, the frame-rate overlay, the level-move
// buttons, the ad mediation debugger and a redraw of the A/B groups. Made by the system service
// from its template on first use.

#include <functional>
#include <string>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"

namespace kelvo::ui {
class Button;
class Text;
class Toggle;
}  // namespace kelvo::ui

namespace Orvik::HyperCasual {

class SystemService;

class DebugMenuBase : public kelvo::Component {
  KELVO_COMPONENT(DebugMenuBase, kelvo::Component)

  /// Its active flag is the menu's visibility.
  kelvo::Ref<kelvo::GameObject> visibleRoot;
  kelvo::Ref<kelvo::ui::Text> versionsText;
  kelvo::Ref<kelvo::ui::Text> resolutionText;
  kelvo::Ref<kelvo::ui::Text> testGroupText;
  kelvo::Ref<kelvo::ui::Text> errorText;
  kelvo::Ref<kelvo::ui::Toggle> fpsToggle;
  kelvo::Ref<kelvo::ui::Toggle> lvMoveToggle;
  kelvo::Ref<kelvo::ui::Button> abTestResetButton;
  kelvo::Ref<kelvo::ui::Button> mediationDebuggerButton;
  kelvo::Ref<kelvo::ui::Button> closeButton;
  /// Parent of the generated buttons.
  kelvo::Ref<kelvo::GameObject> debugButtonRoot;
  /// Template of a generated button (with a Text child).
  kelvo::Ref<kelvo::ui::Button> debugButtonTemplate;

  /// Wires the widgets to `systemService` (which must outlive the menu), adds the generated
  /// buttons and hides the menu.
  void ManualStart(SystemService& systemService);
  void Show();
  void Hide();
  bool Visible() const;

  /// "{0}: {1}\n" for slots 0 to 5 of the stored groups.
  std::string AbTestGroupText() const;
  /// "{0:F0} x {1:F0} dpi={2}".
  std::string ResolutionText() const;
  /// The generated buttons, in order of creation.
  const std::vector<kelvo::Ref<kelvo::ui::Button>>& GeneratedButtons() const { return buttons_; }

  /// A menu built in code under `parent` (when no template is set).
  static DebugMenuBase* CreateDefault(kelvo::Transform* parent);
  static void RegisterType();

 protected:
  void Update() override;

 private:
  void AddDebugButton(const std::string& label, std::function<void()> action,
                      std::function<std::string()> labelFunction);
  void RefreshAbTestText();
  void RefreshResolutionText();
  void ResetAbTests();
  void ResetData();

  kelvo::Ref<SystemService> systemService_;
  std::vector<kelvo::Ref<kelvo::ui::Button>> buttons_;
};

}  // namespace Orvik::HyperCasual
