#pragma once

#include <map>

#include "curlpp/http/IHTTPHeader.h"
#include "veko/json/CParserBase.h"

namespace curlpp::http {

// The header of one response, fed line by line: the status line (only
// "HTTP/1.0" and "HTTP/1.1"), then the fields. A later field of the same
// name replaces the earlier value.
class CHTTPHeader : public veko::CParserBase, public virtual IHTTPHeader {
public:
  CHTTPHeader();
  // Throws CParseError for a malformed line.
  virtual void parse(const veko::String& line);

  int32_t getStatusCode() override { return statusCode; }
  veko::String getReasonPhrase() override { return reasonPhrase; }
  veko::String getField(const veko::String& name) override;
  veko::String getVersion() const { return version; }

private:
  void parseStatusLine();
  void parseField();
  void skipBlanks();
  veko::String readToLineEnd();

  veko::String version;
  int32_t statusCode = 200;
  veko::String reasonPhrase;
  std::map<veko::String, veko::String> fields;
};

} // namespace curlpp::http
