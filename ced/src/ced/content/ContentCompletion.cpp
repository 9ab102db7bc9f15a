#include "ced/content/ContentCompletion.h"

#include <cstring>

#include <wx/filefn.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "ced/text/Texts.h"
#include "filetag/CFileTagFactory.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace ced {

namespace {

// The milliseconds libavformat gives for the file, when its format is the
// one named (any format for null); 0 when it cannot tell.
int64_t mediaMilliseconds(const CContentItem& item, const char* onlyFormat) {
  const wxFileName& file = item.getFileName();
  if (!file.IsOk() || !file.FileExists()) return 0;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file.GetFullPath().utf8_str().data(), nullptr, nullptr) != 0) return 0;
  int64_t milliseconds = 0;
  if (format->iformat && (!onlyFormat || std::strcmp(format->iformat->name, onlyFormat) == 0) &&
      avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE)
    milliseconds = format->duration / (AV_TIME_BASE / 1000);
  avformat_close_input(&format);
  return milliseconds;
}

} // namespace

void completeMp3Duration(CContentItem& item) {
  // Only MPEG audio: other files keep what they have.
  const int64_t milliseconds = mediaMilliseconds(item, "mp3");
  if (milliseconds > 0) item.setDuration(double(milliseconds / 1000));
}

void completeMediaDuration(CContentItem& item) {
  const int64_t milliseconds = mediaMilliseconds(item, nullptr);
  if (milliseconds > 0) item.setDuration(double(milliseconds) / 1000.0);
}

void completeFromTag(CContentItem& item, bool title, bool performer) {
  if (!title && !performer) return;
  try {
    veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(fromWxString(item.getFileName().GetFullPath()));
    veko::P<filetag::IFileTag> tag = filetag::getFileTagFactory()->createFileTag(*uri);
    if (!tag) return;
    if (!tag->isOpen()) tag->open();
    if (title) {
      wxString text = toWxString(tag->getTitle());
      if (!text.empty()) item.setTitle(text);
    }
    if (performer) {
      wxString text = toWxString(tag->getArtist());
      if (!text.empty()) item.setPerformer(text);
    }
  } catch (...) {
    // A file without a readable tag keeps its entry as it is.
  }
}

bool completeFileSize(CContentItem& item) {
  const wxFileName& file = item.getFileName();
  if (!file.IsOk() || !file.FileExists()) return false;
  wxULongLong bytes = file.GetSize();
  if (bytes == wxInvalidSize) return false;
  item.setSize(int64_t(bytes.GetValue()));
  return true;
}

} // namespace ced
