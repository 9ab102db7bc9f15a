#pragma once

#include "curlpp/http/CHTTPBaseResponse.h"
#include "portal/IResponse.h"
#include "portal/freedb/CQueryParser.h"
#include "portal/freedb/IQueryResponse.h"

namespace portal::freedb {

// Collects the body of a query and parses it when the exchange is over.
class CQueryResponse : public curlpp::http::CHTTPResponse, public virtual IResponse, public virtual IQueryResponse {
public:
  void finish() override;
  veko::P<veko::IInStream> getBodyStream() override;
  // Unfinished responses answer status 0 and no results.
  int32_t getStatus() override { return parser ? parser->getStatus() : 0; }
  int32_t getResultCount() override { return parser ? parser->getResultCount() : 0; }
  veko::P<IQueryResult> getResult(int32_t position) override { return parser ? parser->getResult(position) : nullptr; }

private:
  veko::P<CQueryParser> parser;
};

} // namespace portal::freedb
