#pragma once
// Base of everything a canvas draws: a colour, a ray-cast target flag and a mesh built in the
// element's local units. Subclasses fill the mesh (OnPopulateMesh) and may name a texture
// (MainTexture); a graphic that fills its own mesh and texture derives from this directly.
// The mesh is rebuilt when marked dirty or when the rectangle's size or pivot changes.
//
// Drawn colour = vertex colour × tint (a selectable's state) × cross-fade alpha × group alpha.

#include "kelvo/core/Component.h"
#include "kelvo/render/Texture.h"
#include "kelvo/ui/UIMesh.h"

namespace kelvo::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
  KELVO_ABSTRACT_COMPONENT(Graphic, Component)

  Graphic() { AddKind(kGraphicKind); }

  const Color& GetColor() const { return color_; }
  virtual void SetColor(const Color& c);
  /// Whether the graphic ray caster can hit it (default true).
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  /// The rectangle of the object, or nullptr when it has a plain transform (then not drawn).
  RectTransform* GetRectTransform() const;
  /// The nearest canvas above (or on) the object, or nullptr.
  Canvas* GetCanvas() const;

  /// Marks the mesh for rebuilding.
  virtual void SetVerticesDirty() { meshDirty_ = true; }
  /// Marks the texture or material as changed (nothing cached here: kept for subclasses).
  virtual void SetMaterialDirty() {}
  /// The texture the mesh samples; nullptr draws vertex colours only. Must outlive the frame.
  virtual const render::Texture* MainTexture() const { return nullptr; }

  /// The mesh, rebuilt first if needed.
  const UIMesh& GetMesh();

  /// Colour multiplied in at drawing by a selectable's state (white by default).
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }
  /// Alpha multiplied in at drawing (a toggle shows its mark with it); 1 by default.
  float CrossFadeAlpha() const { return crossFadeAlpha_; }
  void SetCrossFadeAlpha(float a) { crossFadeAlpha_ = a; }
  /// Position in its canvas's drawing order in the last frame drawn or ray-cast (higher on top).
  int Depth() const { return depth_; }

 protected:
  /// Fills `mesh` (already cleared) in local units; the default is the rectangle in the colour.
  virtual void OnPopulateMesh(UIMesh& mesh);
  /// True when the built mesh no longer fits something only the subclass knows (checked
  /// before each use of the mesh).
  virtual bool MeshOutdated() const { return false; }
  void OnEnable() override { SetVerticesDirty(); }

 private:
  friend class UISystem;
  friend class GraphicRaycaster;
  friend void RegisterTypes();

  Color color_ = Color::White();
  Color tint_ = Color::White();
  float crossFadeAlpha_ = 1.f;
  bool raycastTarget_ = true;
  bool meshDirty_ = true;
  int depth_ = -1;
  UIMesh mesh_;
  Vector2 builtSize_{-1.f};
  Vector2 builtPivot_{-1.f};
};

}  // namespace kelvo::ui
