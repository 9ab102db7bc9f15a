#pragma once

class wxWindow;

namespace graphics::components {
class CView;
}

namespace ced {

// The preview of the format dialogs in place of the layout's "View"
// placeholder, with the skin's view gradient and ruler colours.
graphics::components::CView* makeFormatView(wxWindow* dialog);

} // namespace ced
