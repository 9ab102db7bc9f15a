#pragma once

#include <future>
#include <memory>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

namespace ced {

// The cover picture of a disc, searched over the Discogs portal: the first
// hit's image, downloaded into a temporary file and loaded by its content.
// Null when nothing was found or the download did not answer 200; an image
// that is not IsOk() when the download was no picture. Errors of the portal,
// the stream or the HTTP client are thrown. Touches no window, so it runs on
// any thread; the bitmap is made on the GUI thread (coverBitmap).
std::unique_ptr<wxImage> searchCover(const wxString& text);

// searchCover on a thread of its own; the future also carries its errors.
std::future<std::unique_ptr<wxImage>> startCoverSearch(const wxString& text);

// On the GUI thread: the bitmap of a found picture (not IsOk() for an
// image that is not).
std::unique_ptr<wxBitmap> coverBitmap(const wxImage& image);

// The user agent of the picture download: the setting
// BRINDLEX_COVER_SEARCH_USER_AGENT, else a common browser's.
wxString coverSearchUserAgent();

} // namespace ced
