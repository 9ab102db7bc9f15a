#include "ced/search/CoverSearch.h"

#include <wx/log.h>

#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "portal/CPortalManager.h"
#include "portal/Settings.h"
#include "portal/discogs/IDiscogs.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/streams/IStreamManager.h"
#include "veko/system/ISystem.h"
#include "veko/uri/IURI.h"
#include "veko/win32/CDiskIOStream.h"
#include "wxutil/WxText.h"

namespace ced {

namespace {

using veko::P;
using veko::String;

const char* const DefaultUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/32.0.1700.107 "
    "Safari/537.36";

// The picture is loaded by its content, so the name needs no hint from the
// remote address, which a server could pick to look like anything.
const char* const TempSuffix = ".cover";

// Deletes the temporary file on every way out.
struct STempFile {
  P<veko::IURI> uri;
  ~STempFile() {
    if (uri && veko::getSystem()->fileExists(*uri)) veko::getSystem()->deleteFile(*uri);
  }
};

} // namespace

wxString coverSearchUserAgent() {
  return wxString::FromUTF8(portal::setting("BRINDLEX_COVER_SEARCH_USER_AGENT", DefaultUserAgent));
}

std::unique_ptr<wxImage> searchCover(const wxString& text) {
  P<portal::IPortal> made = portal::getPortalManager()->createPortal(String::fromLiteral("discogs"));
  P<portal::discogs::IDiscogs> discogs(veko::castTo<portal::discogs::IDiscogs>(made.get()));
  if (!discogs) return nullptr;
  // Without its scripts the portal finds nothing, as without a hit: that
  // the service could not be reached is an error the user is told.
  if (!portal::getPortalManager()->ensurePortalScripts(false))
    throw veko::CError(wxutil::fromWxString(wxutil::translateText(
        "ced.CoverSearch.NoService", "the cover service did not answer. Is the computer connected to the internet?")));
  P<portal::discogs::ISearch> query = discogs->createSearch();
  query->setTerm2(wxutil::fromWxString(text));
  P<portal::discogs::ISearchResult> result = discogs->search(query.get());
  if (!result || result->getCount() == 0) return nullptr;
  P<portal::discogs::ISearchResultItem> first = result->getItem(0);
  P<veko::IURI> address = first ? first->getImageUri() : nullptr;
  if (!address) return nullptr;

  STempFile file;
  file.uri = veko::getSystem()->createTempFile(String::fromLiteral(""), String::fromLiteral(TempSuffix));
  P<veko::IIOStream> stream =
      veko::getStreamManager()->createIOStream(*file.uri, 0, veko::win32::CreateAlways, false);
  auto response = veko::makeP<curlpp::http::CHTTPResponse>(stream.get());
  auto request = veko::makeP<curlpp::http::CHTTPGetRequest>(*address);
  P<curlpp::http::IHTTPClient> client;
  curlpp::http::createHttpClient(client);
  client->setUserAgent(wxutil::fromWxString(coverSearchUserAgent()));
  client->addHeader(String::fromLiteral("Cache-Control"), String::fromLiteral("max-age=0"));
  client->addHeader(String::fromLiteral("Connection"), String::fromLiteral("keep-alive"));
  client->addHeader(String::fromLiteral("DNT"), String::fromLiteral("1"));
  int32_t status = 0;
  try {
    status = client->perform(request.get(), response.get());
  } catch (...) {
    stream->close();
    throw;
  }
  stream->close();
  if (status != 200) return nullptr;
  auto image = std::make_unique<wxImage>();
  {
    // A body that is no picture gives an image that is not IsOk(), not a
    // message box from a worker thread.
    wxLogNull quiet;
    image->LoadFile(wxString::FromUTF8(file.uri->getPath().toStdString()), wxBITMAP_TYPE_ANY);
  }
  return image;
}

std::future<std::unique_ptr<wxImage>> startCoverSearch(const wxString& text) {
  // wxString is not safe to share between threads: the worker gets its own copy.
  std::string utf8 = text.utf8_string();
  return std::async(std::launch::async, [utf8] { return searchCover(wxString::FromUTF8(utf8)); });
}

std::unique_ptr<wxBitmap> coverBitmap(const wxImage& image) {
  if (!image.IsOk()) return std::make_unique<wxBitmap>();
  return std::make_unique<wxBitmap>(image);
}

} // namespace ced
