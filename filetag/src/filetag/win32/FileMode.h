#pragma once

namespace veko {
class IURI;
}

namespace filetag {

// Gives the file `to` the permission bits of the file `from`, so a file
// rewritten through a new file keeps who may read and write it. Throws the
// system error.
void copyFileMode(const veko::IURI& from, const veko::IURI& to);

} // namespace filetag
