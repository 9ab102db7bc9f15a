#pragma once

namespace curlpp {

// Peer and host verification on; with the setting BRINDLEX_CA_BUNDLE (a PEM
// file), the certificates trusted are that file's instead of the system's.
// Returns libcurl's code of the first option it could not set, else 0.
int applyTlsTrust(void* curlHandle);

} // namespace curlpp
