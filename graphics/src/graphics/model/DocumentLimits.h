#pragma once

#include <cstdint>

namespace graphics {

// How much a document read from a file may hold. A file can describe far
// more than it weighs (a few bytes of empty rows and columns make millions
// of table cells), so a reading past a limit is refused with
// wxutil::CWXError naming it. Settings of the process, for every thread.
struct SDocumentLimits {
  int32_t tableRows = 1000;
  int32_t tableColumns = 100;
  // Rows times columns: every cell is an object and an element of the
  // written file, however little the file says of it.
  int64_t tableCells = 20000;
  // Every element of one reading, those of nested documents included.
  int64_t elements = 100000;
};

SDocumentLimits getDocumentLimits();
void setDocumentLimits(const SDocumentLimits& limits);

// Counts the elements of one reading on this thread: the outermost scope
// starts the count, nested documents add to it.
class CElementCount {
public:
  CElementCount();
  ~CElementCount();
  CElementCount(const CElementCount&) = delete;
  CElementCount& operator=(const CElementCount&) = delete;
  // One more element; past the limit the refusal.
  void add();
};

} // namespace graphics
