/*
 * Builds the forwarding stream by storing the stream it wraps.
 */
#include "curlpp/http/CHTTPInStream.h"

namespace curlpp::http {

CHTTPInStream::CHTTPInStream(veko::IInStream* wrapped) : inner(wrapped) {}

} // namespace curlpp::http
