/*
 * Receives response bodies and turns them into text, JSON or XML. The client passes each block to
 * write during the transfer, then sets the header and calls finish, where the derived responses
 * rewind and parse what was stored. The shared state is the body stream: write works at its
 * current position, so reading the whole body needs a seek to the start first.
 */
#include "curlpp/http/CHTTPBaseResponse.h"

#include <algorithm>
#include <limits>

#include "curlpp/http/CHTTPException.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/json/CJsonParser.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CStringOutStream.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/text/Localize.h"

namespace curlpp::http {

using veko::P;
using veko::String;

void CHTTPBaseResponse::setHeader(IHTTPHeader* h) { header = h; }
P<IHTTPHeader> CHTTPBaseResponse::getHeader() { return header; }

String bodyLimitText(int64_t limit) {
  return veko::localize("curlpp.http.CHTTPResponse.BodyTooLong",
                        "The response body is longer than the limit of %LIMIT% bytes.")
      .replace(String::fromLiteral("%LIMIT%"), String::fromInt64(limit));
}

// memoryBody is set just for the response's own stream, and write uses it as the sign that the
// limit applies.
CHTTPResponse::CHTTPResponse(veko::IIOStream* b) : body(b) {
  if (!body) {
    memoryBody = veko::CMemoryIOStream::create();
    body = memoryBody;
  }
}

// The check comes before the bytes are stored: a body of exactly the limit passes, one byte more
// throws.
void CHTTPResponse::makeRoom(int64_t end) {
  if (end > maxBodyBytes) {
    throw CHTTPException(bodyLimitText(maxBodyBytes), String::fromLiteral(BodyLimitExceptionType), 0);
  }
  // The stream doubles its block when a write reaches the capacity; growing
  // it here first keeps the block within the limit (and one byte).
  P<veko::IMemoryBlock> block = memoryBody->getMemoryBlock();
  if (end < block->getCapacity()) return;
  // Capacity 1000 and end 1500 give wanted 2000. Near a limit of 67108864 the doubling is cut to
  // 67108865, and the int32 bound keeps the cast below in range.
  int64_t most = std::min<int64_t>(maxBodyBytes, std::numeric_limits<int32_t>::max() - 1) + 1;
  int64_t wanted = std::max<int64_t>(end + 1, int64_t{block->getCapacity()} * 2);
  block->reserve(static_cast<int32_t>(std::min(wanted, most)));
}

int32_t CHTTPResponse::write(const void* data, int32_t length) {
  if (memoryBody) makeRoom(memoryBody->getPosition() + length);
  body->write(data, length);
  return length;
}

// Puts the position back after reading, so a later write goes on where the last one ended.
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
    // Both casts are tried; a value of another kind leaves the pointer null.
    object = veko::castTo<veko::CVariantMap>(value.get());
    array = veko::castTo<veko::CVariantArray>(value.get());
  } catch (const veko::CException&) {
    // Passed on unchanged to keep its type. Other standard exceptions become a CException below,
    // because perform adds the status and body text just to those.
    throw;
  } catch (const std::exception& e) {
    throw veko::CException(String::fromUTF8(e.what()), String::fromLiteral(""));
  }
}

CXmlResponse::CXmlResponse() : CHTTPResponse(nullptr) {}

void CXmlResponse::finish() {
  // After the writes the stream stands at its end, so loading without this would find nothing.
  veko::castTo<veko::ISeekableInStream>(body.get())->seek(0);
  document = P<veko::CXmlDocument>(
      new veko::CXmlDocument(String::fromLiteral("utf-8"), String::fromLiteral("1.0")), veko::adoptRef);
  document->loadFromStream(P<veko::IInStream>(body));
}

} // namespace curlpp::http
