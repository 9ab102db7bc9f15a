/*
 * Carries the loader's calls to the MediaInfo library, which MediaInfoDLL.h loads at run time.
 * loadLibrary has to succeed before an instance is made, and each instance goes back through
 * deleteInstance before the library is unloaded. Text is widened on the way in and checked and
 * copied on the way out. A file is opened either by path or by feeding it in buffers, and get then
 * reads its fields.
 */
#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoDll.h"

#include <string>

#include "veko/text/CCodePointCursor.h"

// The wide-text entry points of the library.
#ifndef UNICODE
#define UNICODE
#endif
#include <MediaInfoDLL/MediaInfoDLL.h>

namespace qmx2::mediainfo::loader::mediainfo {

namespace {

// toWide and fromWide put one code point in each wchar_t; in two bytes, those above 0xFFFF would
// be cut.
static_assert(sizeof(wchar_t) == 4, "MediaInfoLib's wide text is UTF-32 here");

std::wstring toWide(const veko::String& text) {
  std::wstring out;
  out.reserve(static_cast<size_t>(text.getLength()));
  veko::CCodePointCursor cursor(*text);
  uint32_t c = 0;
  while (cursor.next(c)) out.push_back(static_cast<wchar_t>(c));
  return out;
}

veko::String fromWide(const wchar_t* text) {
  if (!text) return veko::String::fromLiteral("");
  // Only valid code points pass: the library may hand back anything.
  std::u32string checked;
  for (const wchar_t* p = text; *p; ++p) {
    // The cast makes a negative wchar_t a huge number, so the upper bound catches it as well. A
    // lone 0xD800 becomes 0xFFFD.
    uint32_t c = static_cast<uint32_t>(*p);
    checked.push_back((c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? 0xFFFD : c);
  }
  return veko::String::fromUTF32(reinterpret_cast<const uint32_t*>(checked.c_str()),
                                 static_cast<int32_t>(checked.size()));
}

} // namespace

bool CMediaInfoDll::loadLibrary() { return MediaInfoDLL_Load() == 1; }

void CMediaInfoDll::unloadLibrary() {
  // Makes an unload without a successful load do nothing.
  if (MediaInfoDLL_IsLoaded()) MediaInfoDLL_UnLoad();
}

void* CMediaInfoDll::newInstance() { return MediaInfo_New(); }

void CMediaInfoDll::deleteInstance(void* handle) {
  if (handle) MediaInfo_Delete(handle);
}

// MediaInfo answers with the number of files it opened, so 0 is failure.
bool CMediaInfoDll::open(void* handle, const veko::String& path) {
  std::wstring wide = toWide(path);
  return MediaInfo_Open(handle, wide.c_str()) != 0;
}

size_t CMediaInfoDll::openBufferInit(void* handle, uint64_t size, uint64_t offset) {
  return MediaInfo_Open_Buffer_Init(handle, size, offset);
}

size_t CMediaInfoDll::openBufferContinue(void* handle, const uint8_t* buffer, size_t count) {
  // The library reads the buffer only.
  return MediaInfo_Open_Buffer_Continue(handle, const_cast<uint8_t*>(buffer), count);
}

// The offset MediaInfo wants to read next; all bits set means that it asks for no seek.
uint64_t CMediaInfoDll::openBufferContinueGoToGet(void* handle) {
  return MediaInfo_Open_Buffer_Continue_GoTo_Get(handle);
}

size_t CMediaInfoDll::openBufferFinalize(void* handle) { return MediaInfo_Open_Buffer_Finalize(handle); }

// The number counts within the kind, from 0. The result is copied at once, because the returned
// text belongs to the library and may not outlast its next call.
veko::String CMediaInfoDll::get(void* handle, int32_t kind, size_t number, const veko::String& name) {
  std::wstring wide = toWide(name);
  return fromWide(MediaInfo_Get(handle, static_cast<MediaInfo_stream_C>(kind), number, wide.c_str(),
                                MediaInfo_Info_Text, MediaInfo_Info_Name));
}

veko::P<IMediaInfoLibrary> getMediaInfoLibrary() {
  // Lives until the library is unloaded; its use count is MediaInfoDLL.h's own.
  static CMediaInfoDll* binding = new CMediaInfoDll();
  return binding;
}

} // namespace qmx2::mediainfo::loader::mediainfo
