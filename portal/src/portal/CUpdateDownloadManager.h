#pragma once

#include <map>
#include <string>

#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"

namespace portal {

// Fetches files of the maker's update download service into a private
// folder of the run (0700, each file made exclusive with 0600) and
// remembers them for the rest of the run.
class CUpdateDownloadManager : public veko::CObject {
public:
  ~CUpdateDownloadManager() override;

  // The local file, or null when the transfer failed or the service did not
  // answer 200.
  veko::P<veko::IURI> download(const veko::String& productNumber, const veko::String& fileName, bool useTestServer);
  // The file and its detached signature "<name>.sig", downloaded the same
  // way; null unless the signature verifies under the public key of the
  // setting BRINDLEX_PORTAL_SCRIPTS_KEY (a PEM file; Ed25519, or RSA/ECDSA
  // over SHA-256). Without that setting nothing is trusted.
  veko::P<veko::IURI> downloadSigned(const veko::String& productNumber, const veko::String& fileName,
                                     bool useTestServer);

private:
  std::string folder();

  std::string cacheFolder;
  std::map<veko::String, veko::P<veko::IURI>> cache;
  int32_t serial = 0;
};

// Whether the signature file signs the data file under the PEM public key.
bool verifySignature(const std::string& dataFile, const std::string& signatureFile, const std::string& publicKeyFile);

} // namespace portal
