#pragma once

#include <sys/types.h>

#include <string>

namespace veko {
class IURI;
}

namespace veko::win32 {

enum class LocalFileKind { Regular, Folder, Other };

// open(2) with O_NONBLOCK, so that a FIFO never holds the call, and fstat:
// the descriptor, blocking again, of a regular file or a folder (`kind`
// says which); -1 for anything else (`kind` Other, errno 0) or when open
// failed (errno set; ENXIO for a FIFO opened for writing without a
// reader, which counts as Other too).
int openLocalDescriptor(const std::string& path, int flags, mode_t mode, LocalFileKind& kind);

// open(2) for a file that is read or written as a file: with O_NONBLOCK, so
// that a FIFO never holds the call, then checked with fstat: a folder is
// left to the caller (`folder` set), anything else that is no regular file
// (a FIFO, socket or device) is closed again and refused with
// CFileAccessDeniedError naming the URI and why. The descriptor is blocking
// again when returned; -1 with errno set when open itself failed (a FIFO
// opened for writing without a reader fails with ENXIO, and is refused the
// same way).
int openLocalFile(const std::string& path, int flags, mode_t mode, IURI* uri, bool& folder);

// The refusal of what is no regular file.
[[noreturn]] void refuseIrregularFile(IURI* uri);

} // namespace veko::win32
