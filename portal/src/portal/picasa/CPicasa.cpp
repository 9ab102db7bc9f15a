#include "portal/picasa/CPicasa.h"

#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "oauth/HttpForm.h"
#include "portal/picasa/Upload.h"
#include "veko/streams/CMultipartInStream.h"
#include "veko/streams/CStringInStream.h"
#include "veko/xml/CXmlDocument.h"
#include "veko/xml/CXmlNode.h"

namespace portal::picasa {

namespace {

using veko::String;

String lit(const char* text) { return String::fromLiteral(text); }

} // namespace

CPicasa::CPicasa() : TUploadingPortal(Traits) {}

bool CPicasa::login(int32_t ownerWindow) {
  readCredentials();
  veko::String redirect = readCallback();
  std::string web = traits.webHost.get();
  return signInOAuth2(ownerWindow, "https://" + web, "https://" + SignInHost.get() + "/o/oauth2/auth", redirect,
                      veko::String::fromUTF8("http://" + web + "/data/"), 920, 665);
}

} // namespace portal::picasa

namespace portal::picasa {

CPicasa::SUploaded CPicasa::uploadPhoto(veko::IInStream* data, const String& fileName, const String& title,
                                        const String& summary, const String& albumId, const String& mimeType) {
  String authorization = bearer();
  std::string url = "https://" + traits.webHost.get() + "/data/feed/api/user/default/albumid/" +
                    oauth::percentEncode(albumId.toStdString());
  std::string name = (title.isEmpty() ? fileName : title).toStdString();
  std::string boundary = randomBoundary();
  std::string head = uploadHead(name, summary.toStdString(), boundary, mimeType.toStdString());
  std::string tail = uploadTail(boundary);
  auto body = veko::makeP<veko::CMultipartInStream>();
  body->addStream(veko::createStringInStream(head.c_str()).get());
  body->addStream(data);
  body->addStream(veko::createStringInStream(tail.c_str()).get());
  auto post = veko::makeP<curlpp::http::CHTTPRawPostRequest>(
      String::fromUTF8(url), body.get(), String::fromUTF8("multipart/related; boundary=\"" + boundary + "\""));
  post->setHeader(lit("Authorization"), authorization);
  auto reply = veko::makeP<curlpp::http::CHTTPResponse>();
  int32_t status = 0;
  http->addListener(this);
  try {
    status = http->perform(post.get(), reply.get());
  } catch (...) {
    http->removeListener(this);
    throw;
  }
  http->removeListener(this);
  if (status < 200 || status > 299) {
    throw CPortalException(102, String::fromUTF8("Request perform failed: albumid/" + albumId.toStdString() +
                                                  " Statuscode: " + std::to_string(status) + " Result: ") +
                                    reply->getBodyText(),
                           lit("portal.exception"));
  }
  // A refusal's body need not be XML: the reply is parsed only now.
  auto document = veko::makeP<veko::CXmlDocument>(lit("utf-8"), lit("1.0"));
  veko::P<veko::CXmlNode> root;
  try {
    document->loadFromStream(veko::createStringInStream(reply->getBodyText().toStdString().c_str()));
    root = document->getRootNode();
  } catch (const veko::CException&) {
    root = nullptr;
  }
  veko::P<veko::CXmlNode> id = root ? root->getChild(lit("gphoto:id")) : nullptr;
  veko::P<veko::CXmlNode> time = root ? root->getChild(lit("gphoto:timestamp")) : nullptr;
  if (!id || !time) throw CPortalException(CPortalException::BadReply, lit("The reply names no photo"), lit("Picasa"));
  SUploaded uploaded;
  uploaded.id = id->getChildText().toStdString();
  try {
    uploaded.timestampMs = String::parseInt64(time->getChildText());
  } catch (const veko::CException&) {
    uploaded.timestampMs = 0;
  }
  return uploaded;
}

} // namespace portal::picasa
