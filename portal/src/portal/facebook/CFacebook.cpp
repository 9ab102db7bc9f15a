/*
 * Talks to the Graph interface on behalf of the signed-in user. Requests for JSON end in
 * performJson, which adds the token, takes the lock, reports progress and turns error replies into
 * exceptions; the other methods build an address, call it and wrap the reply in record objects.
 * Creating an album or a photo takes two requests, since the first reply is used just for the new
 * id and the full record is then fetched by it. The feed is read page by page through
 * CGetPostsResult, which keeps the address of the following page between calls.
 */
#include "portal/facebook/CFacebook.h"

#include "curl/CHttpInStream.h"
#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "oauth/HttpForm.h"
#include "portal/Literal.h"
#include "portal/facebook/CFileSystem.h"
#include "portal/CCallbackData.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/json/CJsonParser.h"
#include "veko/streams/IStreamManager.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/CURI.h"

namespace portal::facebook {

namespace {

using veko::P;
using veko::String;

// Keeps an id that contains "/" or "?" within one path segment instead of letting it alter the
// address.
std::string encoded(const String& text) { return oauth::percentEncode(text.toStdString()); }

// Graph's error code of an access token that is invalid or expired.
constexpr int64_t InvalidTokenCode = 190;

} // namespace

// The dialog and the success page are built on the one host setting, so they move together when it
// changes.
bool CFacebook::login(int32_t ownerWindow) {
  readCredentials();
  std::string web = "https://" + traits.webHost.get();
  return signInOAuth2(ownerWindow, web, web + "/dialog/oauth",
                      veko::String::fromUTF8(web + "/connect/login_success.html"), getProperty(103, veko::String()),
                      1025, 630);
}

P<veko::IFileSystem> CFacebook::getFileSystem() { return veko::makeP<CFacebookFileSystem>(this); }

std::string CFacebook::userPath(const String& user) { return user.isNull() ? "me" : encoded(user); }

// Called while performJson has this object registered as listener. uploadName is empty except
// during uploadPhoto, so other requests report no file name.
bool CFacebook::onProgress(int32_t state, int64_t total, int64_t now, int64_t speed) {
  return relayProgress(state, total, now, speed, uploadName);
}

P<veko::CVariantMap> CFacebook::performJson(curlpp::http::IHTTPRequest* request) {
  request->setHeader(lit("Authorization"), bearer());
  // Held until the method returns: the shared http client carries one request at a time, and
  // progress calls belong to that request.
  veko::CMutexHold hold(lock.get());
  auto response = veko::makeP<curlpp::http::CHTTPResponse>();
  int32_t status;
  // Registered for this one request and removed on both ways out; left in place after an
  // exception, it would still be listening during later requests.
  http->addListener(this);
  try {
    status = http->perform(request, response.get());
  } catch (...) {
    http->removeListener(this);
    throw;
  }
  http->removeListener(this);
  String body = response->getBodyText();
  P<veko::IVariant> value;
  try {
    value = veko::CJsonParser::createParser()->parse(body);
  } catch (const veko::CException&) {
    value = nullptr;  // not JSON: the body itself is the error text
  }
  P<veko::CVariantMap> object(veko::castTo<veko::CVariantMap>(value.get()));
  // A 200 whose body is not a JSON object returns null instead of throwing, so callers must test
  // the reply.
  if (status == 200) return object;
  P<veko::CVariantMap> error = object ? object->getMap(lit("error"), nullptr) : nullptr;
  // Only a token the service rejects is forgotten, not one that lacks a right.
  if (status == 401 || (error && error->getInt64(lit("code"), 0) == InvalidTokenCode)) logout();
  // A 400 with an error object keeps the service's message and adds its type to the exception
  // type: "OAuthException" gives "portal.facebook.exception->oauthexception". Other failures, a
  // 401 among them, carry the raw body as their message. Forgetting the token above does not
  // replace the exception; the caller still gets one.
  if (status == 400 && error) {
    String type = error->getString(lit("type"), lit(""));
    throw CPortalException(CPortalException::BadReply, error->getString(lit("message"), lit("")),
                           String::fromUTF8(std::string(Traits.exceptionType) + "->") + type.toLowerCase());
  }
  throw CPortalException(CPortalException::OperationFailed, body, lit("portal.exception"));
}

// The address is used as given, so variable parts must be percent-encoded by the caller.
P<veko::CVariantMap> CFacebook::getJson(const std::string& address) {
  veko::CURI uri(String::fromUTF8(address));
  auto get = veko::makeP<curlpp::http::CHTTPGetRequest>(uri);
  return performJson(get.get());
}

P<veko::CVariantMap> CFacebook::fetchObject(const String& id) { return getJson(graphBase() + encoded(id)); }

String CFacebook::getApplicationName() {
  P<veko::CVariantMap> application = fetchObject(clientId);
  if (!application) fail(102, "application name fetching failed");
  return application->getString(lit("name"), String());
}

// Unlike fetchFeed, treats a reply without "data" as an error; operation serves just to name the
// caller in its text.
P<veko::CVariantArray> CFacebook::listData(const std::string& address, const char* operation) {
  P<veko::CVariantMap> reply = getJson(address);
  P<veko::CVariantArray> data = reply ? reply->getArray(lit("data"), nullptr) : nullptr;
  if (!data) fail(102, std::string("Missing data (") + operation + ")");
  return data;
}

namespace {

// One record per object element, in reply order.
template <class Record>
P<veko::IArray> records(const veko::CVariantArray* data) {
  // Elements that are not objects are skipped, so the list can be shorter than the reply's array;
  // a null array gives an empty list.
  P<veko::IArray> list = veko::CArray::create(10);
  for (int32_t i = 0; data && i < data->getCount(); ++i) {
    if (P<veko::CVariantMap> element = data->getMap(i, nullptr)) list->add(veko::makeP<Record>(element).get());
  }
  return list;
}

} // namespace

P<veko::IArray> CFacebook::getAlbumList(const String& user) {
  // One request asks for up to 1000 albums; listData reads "data" alone and follows no paging
  // address.
  return records<CAlbum>(listData(graphBase() + userPath(user) + "/albums?limit=1000", "getAlbumList").get());
}

P<veko::IArray> CFacebook::getPhotoList(const String& albumId) {
  return records<CPhoto>(listData(graphBase() + encoded(albumId) + "/photos", "getPhotoList").get());
}

P<veko::IArray> CFacebook::getVideoList() {
  return records<CVideo>(listData(graphBase() + "me/videos/uploaded", "getVideoList").get());
}

// nextAddress is both input and output: null or empty requests the first page, and a "next"
// address in the reply replaces it for the following call.
P<veko::IArray> CFacebook::fetchFeed(String& nextAddress, const String& user) {
  std::string address = graphBase() + userPath(user) + "/feed";
  if (!nextAddress.isNull() && !nextAddress.isEmpty()) {
    // The prefix test below relies on graphBase() ending in "/": a longer host name that merely
    // begins with the Graph host's does not match.
    address = nextAddress.toStdString();
    // The address comes from the reply: the token only goes to the Graph host.
    if (address.rfind(graphBase(), 0) != 0) fail(102, "The next feed page is not on the Graph host");
  }
  P<veko::CVariantMap> reply = getJson(address);
  // Missing "data" counts as an empty page here.
  P<veko::IArray> page = records<CPost>(reply ? reply->getArray(lit("data"), nullptr).get() : nullptr);
  if (P<veko::CVariantMap> paging = reply ? reply->getMap(lit("paging"), nullptr) : nullptr) {
    nextAddress = paging->getString(lit("next"), lit(""));
    if (nextAddress.isNull()) nextAddress = lit("");
  }
  return page;
}

P<IGetPostsResult> CFacebook::getPosts(const String& user) {
  auto result = veko::makeP<CGetPostsResult>(this, user);
  // The first page is loaded before the result is handed out, so getCount and getPost can be used
  // at once.
  result->fetchNext();
  return result;
}

P<IAlbum> CFacebook::createAlbum(const String& name, const String& user) {
  veko::CURI uri(String::fromUTF8(graphBase() + userPath(user) + "/albums"));
  auto post = veko::makeP<curlpp::http::CHTTPPostRequest>(uri);
  post->addParameter(lit("name"), String::fromUTF8(encoded(name)));
  P<veko::CVariantMap> reply = performJson(post.get());
  String id = reply ? CAlbum(reply).getId() : String();
  // Null tells the caller that the reply held no id; a failed request has already thrown in
  // performJson.
  if (id.isNull() || id.isEmpty()) return nullptr;
  P<veko::CVariantMap> album = fetchObject(id);
  return album ? veko::makeP<CAlbum>(album) : nullptr;
}

P<IPhoto> CFacebook::uploadPhoto(veko::IInStream* stream, const String& fileName, const String& message,
                                 const String& albumId) {
  String target = albumId;
  // A null albumId selects an album named after the application: the first whose name starts with
  // that name, ignoring case, or else a new one. For an application "Viewer", an album "viewer
  // pictures" is taken.
  if (target.isNull()) {
    String application = getApplicationName();
    P<veko::IArray> albums = getAlbumList(String());
    for (int32_t i = 0; target.isNull() && !application.isNull() && i < albums->getCount(); ++i) {
      auto* album = veko::castTo<CAlbum>(albums->getAt(i));
      String name = album ? album->getName() : String();
      if (!name.isNull() && name.toLowerCase().startsWith(application.toLowerCase())) target = album->getId();
    }
    if (target.isNull()) {
      P<IAlbum> made = createAlbum(application.isNull() ? lit("") : application, String());
      if (made) target = made->getId();
    }
    // Reached with no id when createAlbum returned null; stopping here avoids posting to an
    // address without an album.
    if (target.isNull() || target.isEmpty()) {
      throw CPortalException(CPortalException::OperationFailed, lit("Error creating album"), lit(Traits.exceptionType));
    }
  }
  veko::CURI uri(String::fromUTF8(graphBase() + encoded(target) + "/photos"));
  auto post = veko::makeP<curlpp::http::CHTTPFormPostRequest>(uri);
  post->addField(lit("message"), message.isNull() ? lit("") : message);
  post->addFile(stream, fileName, fileName, veko::CMimeType(lit("application"), lit("octet-stream")));
  // Set before the request because onProgress reads it while the upload runs, and cleared on
  // success and on failure so that later requests do not report this file.
  uploadName = fileName;
  P<veko::CVariantMap> reply;
  try {
    reply = performJson(post.get());
  } catch (...) {
    uploadName = lit("");
    throw;
  }
  uploadName = lit("");
  String id = reply ? CPhoto(reply).getId() : String();
  if (id.isNull() || id.isEmpty()) return nullptr;
  P<veko::CVariantMap> photo = fetchObject(id);
  return photo ? veko::makeP<CPhoto>(photo) : nullptr;
}

P<IPhoto> CFacebook::uploadPhotoFile(veko::IURI& file, const String& message, const String& albumId) {
  // Read while others may go on reading and writing the photo (share mode 2).
  return uploadPhoto(veko::openStream(file, 2).get(), file.getFileName(), message, albumId);
}

P<veko::IInStream> CFacebook::openSourceStream(const String& id) {
  P<veko::CVariantMap> object = fetchObject(id);
  String source = object ? object->getString(lit("source"), String()) : String();
  if (source.isNull() || source.isEmpty()) return nullptr;
  // The media is read straight from the address in the object, outside performJson, so neither the
  // Authorization header nor the lock applies to it.
  veko::CURI uri(source);
  return veko::makeP<curl::CHttpInStream>(uri);
}

// The empty list makes getCount valid before a fetch, and the empty nextAddress makes the first
// fetch start at the first page.
CGetPostsResult::CGetPostsResult(CFacebook* portal, const String& user)
    : user(user), posts(veko::CArray::create(10)), portal(portal), nextAddress(lit("")) {}

// Replaces the current page instead of adding to it, so indexes start again at 0. If the fetch
// throws, the old page stays.
void CGetPostsResult::fetchNext() { posts = portal->fetchFeed(nextAddress, user); }

int32_t CGetPostsResult::getCount() { return posts->getCount(); }

P<IPost> CGetPostsResult::getPost(int32_t index) {
  auto* post = veko::castTo<CPost>(posts->getAt(index));
  return post ? P<IPost>(post) : nullptr;
}

} // namespace portal::facebook
