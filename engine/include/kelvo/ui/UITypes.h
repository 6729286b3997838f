#pragma once
// Registration of the UI components and their prefab fields in kelvo::TypeRegistry.

namespace kelvo::ui {

/// Registers every UI component type ("RectTransform", "Canvas", "Image", ...); idempotent.
void RegisterTypes();

}  // namespace kelvo::ui
