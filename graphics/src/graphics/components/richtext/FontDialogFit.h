#pragma once

#include <vector>

#include <wx/richtext/richtextbuffer.h>

class wxDialog;
class wxRichTextCtrl;

namespace graphics::components {

// wx's formatting dialog gives some of its lists a fixed width that cuts
// their longer entries off ("Not underlined"): every list of the dialog is
// made wide enough for its longest entry, its spin arrows as large as GTK
// draws them, and the dialog grows to hold them.
void fitFontDialogLists(wxDialog& dialog);

// The formatting dialog shows a text effect (strikethrough, capitals, small
// capitals, superscript, subscript) as "mixed" unless the style it is given
// says it is on or off, and a style collected from a text names an effect
// only where the text sets it. The effects the shown style leaves open
// become off where every run of the text has them off (a run that names no
// effect has it off) and on where every run has them on; only a true mix
// stays open.
void settleTextEffects(wxRichTextAttr& shown, const std::vector<wxRichTextAttr>& runs);
// The runs of the control's text that the range touches, each with the
// style it shows (its paragraph's and the text's default style beneath).
std::vector<wxRichTextAttr> styledRuns(wxRichTextCtrl& control, const wxRichTextRange& range);

} // namespace graphics::components
