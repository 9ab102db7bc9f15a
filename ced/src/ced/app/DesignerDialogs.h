#pragma once

namespace ced {

// Connects the target page to the paper-format dialogs and these to the
// format editor; done once while the application starts.
void installDesignerDialogs();

} // namespace ced
