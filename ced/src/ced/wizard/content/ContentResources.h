#pragma once

namespace ced {

// The content page's layout, unless the application's resources carry it.
void ensureContentResources();

} // namespace ced
