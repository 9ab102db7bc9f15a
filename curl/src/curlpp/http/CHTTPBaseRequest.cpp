/*
 * Holds what a request needs until the client asks for it. The requests collect headers,
 * parameters, fields, files or a body stream, and applyTo replays them onto the client: headers
 * through the base class first, then the URL, then the content and method. The client calls
 * applyTo inside perform, after it has set its defaults, so what is set here overrides them.
 */
#include "curlpp/http/CHTTPBaseRequest.h"

#include "curl/Escape.h"
#include "curlpp/http/IHTTPClient.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/CURI.h"

namespace curlpp::http {

using veko::String;

// Setting a name again replaces its value; "Accept" and "accept" are two entries.
void CHTTPBaseRequest::setHeader(const String& name, const String& value) { headers[name] = value; }

void CHTTPBaseRequest::applyTo(IHTTPClient* client) {
  for (const auto& [name, value] : headers) client->addHeader(name, value);
}

// Keeps a clone, so the request has its own URI object.
CHTTPGetRequest::CHTTPGetRequest(veko::IURI& u) : uri(u.clone()) {}

void CHTTPGetRequest::applyTo(IHTTPClient* client) {
  CHTTPBaseRequest::applyTo(client);
  client->setURL(uri.get());
  client->setMethod(IHTTPClient::Get);
}

CHTTPPostRequest::CHTTPPostRequest(veko::IURI& u) : uri(u.clone()) {}

void CHTTPPostRequest::addParameter(const String& name, const String& value) { parameters.emplace_back(name, value); }

void CHTTPPostRequest::applyTo(IHTTPClient* client) {
  CHTTPBaseRequest::applyTo(client);
  client->setURL(uri.get());
  // Without parameters the method stays as the client has it, which in perform is Get.
  if (parameters.empty()) return;
  client->setMethod(IHTTPClient::Post);
  for (const auto& [name, value] : parameters) client->addPostData(name, value);
}

CHTTPFormPostRequest::CHTTPFormPostRequest(veko::IURI& u) : uri(u.clone()) {}

void CHTTPFormPostRequest::addField(const String& name, const String& value) { fields.emplace_back(name, value); }

void CHTTPFormPostRequest::addFile(veko::IInStream* stream, const String& partName, const String& fileName,
                                   const veko::CMimeType& type) {
  // SFile lists the file name before the part name, the reverse of the parameters.
  files.push_back(SFile{veko::P<veko::IInStream>(stream), fileName, partName, type});
}

void CHTTPFormPostRequest::addFile(veko::IURI& file, const String& name) {
  veko::P<veko::IInStream> stream = veko::openStream(file, 0);
  String fileName = name.isEmpty() ? file.getFileName() : curl::escapeText(name);
  String extension = file.getExtension();
  // The type needs the extension without its dot: ".pdf" becomes "pdf" and gives
  // "application/pdf".
  if (extension.startsWith(String::fromLiteral("."))) extension = extension.substring(1, extension.getLength());
  veko::CMimeType type(String::fromLiteral("application/") + extension);
  addFile(stream.get(), name, fileName, type);
}

void CHTTPFormPostRequest::applyTo(IHTTPClient* client) {
  CHTTPBaseRequest::applyTo(client);
  client->setURL(uri.get());
  if (fields.empty() && files.empty()) return;
  client->setMethod(method);
  for (const auto& [name, value] : fields) client->addFormData(name, value);
  for (const SFile& file : files) client->addFormFile(file.stream.get(), file.partName, file.fileName, file.type);
}

CHTTPRawPostRequest::CHTTPRawPostRequest(const String& u, veko::IInStream* b, const String& type)
    : uri(veko::CURI::create(u)), body(b), contentType(type) {}

void CHTTPRawPostRequest::applyTo(IHTTPClient* client) {
  CHTTPBaseRequest::applyTo(client);
  client->setURL(uri.get());
  client->addHeader(String::fromLiteral("Content-Type"), contentType);
  client->setBodyStream(body.get());
  // The virtual getMethod lets the PUT request reuse this whole method. The client picks the size
  // option in prepare, so the method may follow the body.
  client->setMethod(getMethod());
}

} // namespace curlpp::http
