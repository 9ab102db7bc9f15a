#include "curlpp/http/CHTTPBaseResponse.h"

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/json/CJsonParser.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CStringOutStream.h"
#include "veko/streams/ISeekableStream.h"

namespace curlpp::http {

using veko::P;
using veko::String;

void CHTTPBaseResponse::setHeader(IHTTPHeader* h) { header = h; }
P<IHTTPHeader> CHTTPBaseResponse::getHeader() { return header; }

CHTTPResponse::CHTTPResponse(veko::IIOStream* b) : body(b) {
  if (!body) body = veko::CMemoryIOStream::create();
}

int32_t CHTTPResponse::write(const void* data, int32_t length) {
  body->write(data, length);
  return length;
}

String CHTTPResponse::getBodyText() {
  auto* seekable = veko::castTo<veko::ISeekableInStream>(body.get());
  if (!seekable) return String::fromLiteral("");
  int64_t position = body->getPosition();
  seekable->seek(0);
  P<veko::CStringOutStream> text = veko::CStringOutStream::create();
  text->writeFrom(*body, nullptr, 1024, nullptr);
  seekable->seek(position);
  return text->toString();
}

void CHTTPResponse::finish() {}

CJsonResponse::CJsonResponse() : CHTTPResponse(nullptr) {}

void CJsonResponse::finish() {
  try {
    veko::castTo<veko::ISeekableInStream>(body.get())->seek(0);
    P<veko::CJsonParser> parser = veko::CJsonParser::createParser();
    P<veko::IVariant> value = parser->parse(getBodyText());
    object = veko::castTo<veko::CVariantMap>(value.get());
    array = veko::castTo<veko::CVariantArray>(value.get());
  } catch (const veko::CException&) {
    throw;
  } catch (const std::exception& e) {
    throw veko::CException(String::fromUTF8(e.what()), String::fromLiteral(""));
  }
}

CXmlResponse::CXmlResponse() : CHTTPResponse(nullptr) {}

void CXmlResponse::finish() {
  veko::castTo<veko::ISeekableInStream>(body.get())->seek(0);
  document = P<veko::CXmlDocument>(
      new veko::CXmlDocument(String::fromLiteral("utf-8"), String::fromLiteral("1.0")), veko::adoptRef);
  document->loadFromStream(P<veko::IInStream>(body));
}

} // namespace curlpp::http
