#pragma once

#include <cstdint>

#include <wx/string.h>

namespace ced {

// The colour ids of the cover editor's skin; 13 to 15 name values, not colours.
enum SkinColourId : int32_t {
  GradientEditorStart = 0,
  GradientEditorEnd,
  GradientViewStart,
  GradientViewEnd,
  GradientPrintPreviewStart,
  GradientPrintPreviewEnd,
  GraphicAreaTextColor,
  RulerMarkingEditor,
  RulerMarkingView,
  RulerBackgroundEditor,
  RulerTextColorEditor,
  RulerBackgroundView,
  RulerTextColorView,
  GraphicAreaFontName,
  GraphicAreaFontSize,
  GraphicAreaBottomOffsetFactor,
  RulerBackgroundPrintPreview,
  RulerTextColorPrintPreview,
  PrettyMenuBorder,
  PrettyMenuForeground,
  PrettyMenuBackground,
  PrettyMenuMouseOverBorder,
  PrettyMenuMouseOverForeground,
  PrettyMenuMouseOverBackground,
  SkinColourCount
};

enum SkinGradientStyle : int32_t { GradientStyleEditor = 0, GradientStyleView, GradientStylePrintPreview, SkinGradientStyleCount };

// The file's name of a colour id.
const char* skinColourName(int32_t id);
// By the 24 names, ignoring case; veko::CError "unknown colour string <name>" otherwise.
int32_t skinColourIdFromName(const wxString& name);
// By the 3 style names, ignoring case; the same error otherwise.
int32_t skinGradientStyleFromName(const wxString& name);
// "gradientfilllinear" 0, "gradientchessplate" 1, "gradientfilllight" 2,
// "gradientfillbitmap" 3, ignoring case; any other text 0.
int32_t skinGradientKindFromName(const wxString& text);

} // namespace ced
