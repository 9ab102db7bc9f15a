#pragma once

#include "curlpp/http/IHTTPClient.h"
#include "portal/CPortalBase.h"
#include "portal/freedb/IFreeDB.h"

namespace portal::freedb {

// Property keys of the CDDB greeting.
inline constexpr int32_t ClientNameProperty = 10;
inline constexpr int32_t ClientVersionProperty = 11;

// The CDDB portal: each command is one blocking POST to the CDDB server of
// the settings. No sign-in.
class CFreeDB : public CPortalBase, public virtual IFreeDB {
public:
  CFreeDB();

  veko::String getName() override;
  veko::P<veko::IURI> getUri() override;
  veko::P<veko::IGUID> getId() override;
  bool login(int32_t) override { return true; }
  bool isAvailable() override { return true; }
  veko::P<veko::IFileSystem> getFileSystem() override { return nullptr; }
  void logout() override {}

  veko::P<IQuery> createQuery() override;
  veko::P<IQueryResponse> query(IQuery* query) override;
  // A category that is not [a-z]+ or a disc id that is not 8 hexadecimal
  // digits is refused with veko::CInvalidArgError before anything is sent.
  veko::P<IReadResponse> read(const veko::String& discId, const veko::String& category) override;

private:
  void post(const veko::String& command, curlpp::http::IHTTPResponse* response);

  veko::P<curlpp::http::IHTTPClient> client;
};

// "http://<server>/cgi-bin/cddb.cgi" with the server of the setting
// BRINDLEX_CDDB_PORTAL_SERVER (host[:port]), else the maker's on port 80.
veko::String getPortalCommandURL();
// The public CDDB service's web host (setting BRINDLEX_CDDB_WEB_HOST).
veko::String getPortalWebHost();

} // namespace portal::freedb
