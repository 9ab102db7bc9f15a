#pragma once

namespace ced {

// The layouts of the design page, the editor frame and the template-name
// dialog, unless the application's resources carry them.
void ensureDesignResources();

} // namespace ced
