#pragma once

#include <string>
#include <vector>

#include "portal/freedb/IQueryResult.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace portal::freedb {

// The reply to "cddb query": the status and the matches. Match lines are
// split by hand, the artist ending at the last " / " (a backtracking
// pattern over a server's line can exhaust the stack).
class CQueryParser : public veko::CObject {
public:
  // Throws veko::CError for an empty reply or a bad status or 200 line.
  explicit CQueryParser(const veko::String& text);

  int32_t getStatus() const { return status; }
  int32_t getResultCount() const { return static_cast<int32_t>(results.size()); }
  veko::P<IQueryResult> getResult(int32_t position) const;

private:
  int32_t status = 0;
  std::vector<veko::P<IQueryResult>> results;
};

// "category discid artist / title" (the 200 line without its code);
// false when the line does not have that shape.
bool splitMatchLine(const std::string& line, std::string& category, std::string& discId, std::string& artist,
                    std::string& title);

} // namespace portal::freedb
