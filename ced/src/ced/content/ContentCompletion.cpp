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

void completeMp3Duration(CContentItem& item) {
  const wxFileName& file = item.getFileName();
  if (!file.IsOk() || !file.FileExists()) return;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file.GetFullPath().utf8_str().data(), nullptr, nullptr) != 0) return;
  int64_t milliseconds = 0;
  // Only MPEG audio: other files keep what they have.
  if (format->iformat && std::strcmp(format->iformat->name, "mp3") == 0 &&
      avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE)
    milliseconds = format->duration / (AV_TIME_BASE / 1000);
  avformat_close_input(&format);
  if (milliseconds > 0) item.setDuration(double(milliseconds / 1000));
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
