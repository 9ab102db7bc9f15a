#include "ced/content/ContentCompletion.h"

#include <cstring>
#include <string>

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

// The demuxer whose extensions name the file's; null for none.
const AVInputFormat* formatOfExtension(const wxFileName& file) {
  const std::string extension = file.GetExt().Lower().utf8_string();
  if (extension.empty()) return nullptr;
  void* at = nullptr;
  while (const AVInputFormat* format = av_demuxer_iterate(&at))
    if (format->extensions && av_match_ext(("." + extension).c_str(), format->extensions)) return format;
  return nullptr;
}

// The milliseconds libavformat gives for the file opened as the format
// named (probed among all for null), when it is the format asked for (any
// for null); 0 when it cannot tell.
int64_t millisecondsAs(const std::string& path, const AVInputFormat* named, const char* onlyFormat) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), named, nullptr) != 0) return 0;
  int64_t milliseconds = 0;
  if (format->iformat && (!onlyFormat || std::strcmp(format->iformat->name, onlyFormat) == 0) &&
      avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE)
    milliseconds = format->duration / (AV_TIME_BASE / 1000);
  avformat_close_input(&format);
  return milliseconds;
}

// The file's milliseconds, when its format is the one named (any format
// for null); 0 when libavformat cannot tell.
int64_t mediaMilliseconds(const CContentItem& item, const char* onlyFormat) {
  const wxFileName& file = item.getFileName();
  if (!file.IsOk() || !file.FileExists()) return 0;
  const std::string path = file.GetFullPath().utf8_string();
  // Opened as the format asked for or the extension names: probing among
  // every format reads and tries far more of a tagged file. A file that
  // is not what its name says is probed after all.
  const AVInputFormat* named = onlyFormat ? av_find_input_format(onlyFormat) : formatOfExtension(file);
  const int64_t milliseconds = named ? millisecondsAs(path, named, onlyFormat) : 0;
  return milliseconds > 0 ? milliseconds : millisecondsAs(path, nullptr, onlyFormat);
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
