/*
 * Translates between the names used in a skin file and the numeric ids the program works with.
 * Each table is indexed by id, and lookups search it without regard to case. Unknown colour and
 * style names throw, while an unknown gradient kind falls back to 0.
 */
#include "ced/skin/SkinNames.h"

#include "veko/errors/CException.h"
#include "wxutil/WxText.h"

namespace ced {

namespace {

// The order must match the id constants, as CSkinManager uses the index found here as key of its
// colour map.
const char* const ColourNames[SkinColourCount] = {
    "GradientEditorStart",        "GradientEditorEnd",        "GradientViewStart",
    "GradientViewEnd",            "GradientPrintPreviewStart", "GradientPrintPreviewEnd",
    "GraphicAreaTextColor",       "RulerMarkingEditor",       "RulerMarkingView",
    "RulerBackgroundEditor",      "RulerTextColorEditor",     "RulerBackgroundView",
    "RulerTextColorView",         "GraphicAreaFontName",      "GraphicAreaFontSize",
    "GraphicAreaBottomOffsetFactor", "RulerBackgroundPrintPreview", "RulerTextColorPrintPreview",
    "PrettyMenuBorder",           "PrettyMenuForeground",     "PrettyMenuBackground",
    "PrettyMenuMouseOverBorder",  "PrettyMenuMouseOverForeground", "PrettyMenuMouseOverBackground"};

const char* const StyleNames[SkinGradientStyleCount] = {"GradientStyleEditor", "GradientStyleView",
                                                        "GradientStylePrintPreview"};

const char* const KindNames[] = {"gradientfilllinear", "gradientchessplate", "gradientfilllight",
                                 "gradientfillbitmap"};

// Marked noreturn so that the lookups below may end with this call instead of a return.
[[noreturn]] void unknownName(const wxString& name) {
  throw veko::CError(veko::String::fromLatin1("unknown colour string ").append(wxutil::fromWxString(name)));
}

} // namespace

const char* skinColourName(int32_t id) { return id >= 0 && id < SkinColourCount ? ColourNames[id] : ""; }

// For example "rulertextcolorview" gives 12.
int32_t skinColourIdFromName(const wxString& name) {
  for (int32_t id = 0; id < SkinColourCount; ++id)
    if (name.CmpNoCase(ColourNames[id]) == 0) return id;
  unknownName(name);
}

int32_t skinGradientStyleFromName(const wxString& name) {
  for (int32_t id = 0; id < SkinGradientStyleCount; ++id)
    if (name.CmpNoCase(StyleNames[id]) == 0) return id;
  unknownName(name);
}

// "GradientFillLight" gives 2; an empty or misspelt text gives 0, the linear fill. The limit 4 is
// the length of KindNames.
int32_t skinGradientKindFromName(const wxString& text) {
  for (int32_t kind = 0; kind < 4; ++kind)
    if (text.CmpNoCase(KindNames[kind]) == 0) return kind;
  return 0;
}

} // namespace ced
