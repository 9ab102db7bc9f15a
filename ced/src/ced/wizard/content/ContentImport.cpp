// The content page's import jobs and cover searches: workers fill entries
// off-screen, thumbnails as images; the GUI thread swaps them in, and the
// grid makes bitmaps only for the rows it draws.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <jpeglib.h>

#include "ced/app/CApp.h"
#include "ced/content/ContentCompletion.h"
#include "ced/dialog/CStatusFrame.h"
#include "ced/disc/CAnvil.h"
#include "ced/disc/CFreeDB.h"
#include "ced/search/CoverSearch.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "ced/wizard/content/CContentGridTable.h"
#include "ced/wizard/content/CContentPanel.h"
#include "ced/wizard/core/CWizard.h"
#include "filetag/CFileTagFactory.h"
#include "filetag/CoverArtType.h"
#include "filetag/ICoverArtFileTag.h"
#include "freeimage/CError.h"
#include "freeimage/CFreeImageFactory.h"
#include "freeimage/IFreeImageReader.h"
#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/IPlaylist.h"
#include "playlist/model/IPlaylistItem.h"
#include "veko/base/Cast.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/text/IString.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/uri/MimeExtensionTable.h"

namespace ced {

namespace {

// The GUI loop waits this long for a message before it looks at the flag
// again, and takes in what the worker made at most this often: a person sees
// no more, and the worker is not woken for each entry.
constexpr unsigned long DispatchStepMs = 20;
// The status window is laid out again for each text: it shows the latest a
// few times a second.
constexpr std::chrono::milliseconds ProgressStep(100);
constexpr int ThumbnailSide = 256;

// Dispatches the GUI loop, a step with a time-out at a time, until done is
// set, running tick between steps at most once a step; no step blocks
// beyond its time-out.
void waitDispatching(const std::atomic<bool>& done, const std::function<void()>& tick) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopBase> own;
  if (!loop && wxTheApp && wxTheApp->GetTraits()) {
    own.reset(wxTheApp->GetTraits()->CreateEventLoop());
    loop = own.get();
  }
  std::unique_ptr<wxEventLoopActivator> active;
  if (own) active = std::make_unique<wxEventLoopActivator>(own.get());
  using Clock = std::chrono::steady_clock;
  Clock::time_point ticked = Clock::now();
  while (!done.load(std::memory_order_acquire)) {
    if (loop)
      loop->DispatchTimeout(DispatchStepMs);
    else
      wxMilliSleep(1);
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
    if (tick && Clock::now() - ticked >= std::chrono::milliseconds(DispatchStepMs)) {
      tick();
      ticked = Clock::now();
    }
  }
}

// Into 256 x 256 keeping the ratio, the computed side truncated.
wxSize thumbnailSize(int width, int height) {
  const double aspect = double(width) / double(height);
  if (width > height) return {ThumbnailSide, std::max(1, int(ThumbnailSide / aspect))};
  return {std::max(1, int(ThumbnailSide * aspect)), ThumbnailSide};
}

// A picture file through the image reader: turned upright by its EXIF
// orientation, then fitted by the reader into the thumbnail's size, which
// follows from the upright sides. Not IsOk() when it cannot be read.
wxImage pictureFileThumbnail(const wxString& path) {
  // Only a terminated UTF-16 text hands out its units.
  const veko::String name = fromWxString(path).toTerminatedWChar();
  veko::P<freeimage::IFreeImageReader> reader = freeimage::getFreeImageFactory()->createReader(name.wideData());
  reader->openOnlyMetadata();
  int width = reader->getOriginalWidth();
  int height = reader->getOriginalHeight();
  // Codes 2 and 4 turn the picture by a quarter: its sides change places.
  const int32_t turn = reader->getOrientation();
  if (turn == 2 || turn == 4) std::swap(width, height);
  if (width <= 0 || height <= 0) return wxImage();
  const wxSize size = thumbnailSize(width, height);
  reader->setTargetSize(size.x, size.y, true, true);
  // A rounded side leaves a margin of at most a pixel: it stays clear.
  reader->setMarginAlpha(0);
  try {
    reader->open();
  } catch (const freeimage::CError&) {
    return wxImage();
  }
  if (reader->getWidth() != size.x || reader->getHeight() != size.y) return wxImage();
  const size_t pixels = size_t(size.x) * size_t(size.y);
  std::vector<uint8_t> bgra(pixels * 4);
  reader->copyPixels(bgra.data(), size.x * 4);
  reader->close();
  wxImage image(size, false);
  unsigned char* rgb = image.GetData();
  bool opaque = true;
  for (size_t i = 0; i < pixels; ++i) {
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
    opaque = opaque && bgra[i * 4 + 3] == 255;
  }
  if (!opaque) {
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0; i < pixels; ++i) alpha[i] = bgra[i * 4 + 3];
  }
  return image;
}

// libjpeg's errors end the decoding through a jump back into it: they
// cannot unwind through the library as exceptions.
struct SJpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr decoder) { std::longjmp(reinterpret_cast<SJpegErrors*>(decoder->err)->jump, 1); }

// Warnings of damaged data: the picture shows what could be read of it.
void jpegWarned(j_common_ptr) {}

// A JPEG tag picture straight into the image's rows with libjpeg's default
// decoding, as wx's handler decodes it but without clearing the image first
// and copying every row once more. False, with nothing made, for what libjpeg
// cannot read or delivers in other colours than RGB (CMYK): wx reads those.
bool decodeJpeg(const unsigned char* bytes, size_t size, wxImage& image) {
  jpeg_decompress_struct decoder;
  SJpegErrors errors;
  decoder.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegFailed;
  errors.manager.output_message = jpegWarned;
  unsigned char* volatile pixels = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&decoder);
    std::free(pixels);
    return false;
  }
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, bytes, static_cast<unsigned long>(size));
  if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK || decoder.jpeg_color_space == JCS_CMYK ||
      decoder.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  decoder.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decoder);
  const size_t stride = size_t(decoder.output_width) * 3;
  if (decoder.output_components == 3) pixels = static_cast<unsigned char*>(std::malloc(stride * decoder.output_height));
  if (!pixels) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION count = std::min<JDIMENSION>(16, decoder.output_height - decoder.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + (decoder.output_scanline + i) * stride;
    jpeg_read_scanlines(&decoder, rows, count);
  }
  jpeg_finish_decompress(&decoder);
  const int width = int(decoder.output_width);
  const int height = int(decoder.output_height);
  jpeg_destroy_decompress(&decoder);
  // The image takes the rows over and frees them.
  image = wxImage(width, height, pixels, false);
  return true;
}

bool isPictureExtension(const wxString& extension) {
  for (const char* known : {"jpg", "jpeg", "bmp", "png", "tif"})
    if (extension.IsSameAs(known, false)) return true;
  return false;
}

// What the cover search needs of an entry, read on the GUI thread.
struct SCoverQuery {
  veko::P<CContentItem> entry;
  wxString performer;
  wxString title;
  wxString path;
};

// Hands an image to the GUI thread: the worker keeps no reference to it.
std::shared_ptr<wxImage> handOver(wxImage& image) {
  if (!image.IsOk()) return nullptr;
  auto shared = std::make_shared<wxImage>(image);
  image.UnRef();
  return shared;
}

// The picture when it is JPEG or PNG and decodes; not IsOk() otherwise.
wxImage pictureImage(filetag::ICoverArt& art) {
  veko::CMimeType mime = art.getMimeType();
  const veko::String type = mime.toString();
  const bool jpeg = type.equalsIgnoreCase(veko::String::fromUTF8("image/jpeg"));
  if (!jpeg && !type.equalsIgnoreCase(veko::String::fromUTF8("image/png"))) return wxImage();
  veko::P<veko::IMemoryBlock> data = art.getData();
  if (!data || data->getSize() <= 0) return wxImage();
  const auto* bytes = static_cast<const unsigned char*>(data->getData());
  wxImage image;
  if (jpeg && decodeJpeg(bytes, size_t(data->getSize()), image)) return image;
  // The type named may not be the data's: wx finds out what it is.
  wxMemoryInputStream stream(bytes, size_t(data->getSize()));
  wxLogNull quiet;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY)) return wxImage();
  return image;
}

} // namespace

void CContentPanel::post(std::function<void()> request) { CallAfter(std::move(request)); }

void CContentPanel::runJob(int range, bool abortable, const Work& work) {
  // Every window takes no input while the job runs, so jobs never overlap.
  wxWindowDisabler disabled;
  // One status window serves every job, hidden between them, so that no
  // job makes, lays out and destroys a window of its own. It is made or
  // enabled after the disabler, so it stays usable.
  if (keptStatus) {
    keptStatus->restart(true, abortable);
  } else {
    keptStatus = new CStatusFrame(this, true, abortable);
  }
  keptStatus->Enable();
  status = keptStatus;
  status->setProgressRange(std::max(range, 1));
  jobAbort = status->getAbortSignal();
  {
    std::lock_guard<std::mutex> guard(filledLock);
    filled.clear();
    progress = SProgress();
  }
  // The worker starts before the window is shown, so it reads while the
  // GUI thread maps the window.
  runWorker(work, [this] { status->Show(); }, [this] { takeFilled(); });
  jobAbort = nullptr;
  status->Hide();
  status = nullptr;
  if (grid) grid->Refresh(true);
}

void CContentPanel::runWorker(const Work& work, const Work& started, const Work& tick) {
  std::atomic<bool> done{false};
  std::thread worker([&work, &done] {
    try {
      work();
    } catch (...) {
      // A failed job ends; what it filled stays.
    }
    done.store(true, std::memory_order_release);
    // The GUI loop may be waiting out a step: it looks at the flag now.
    wxWakeUpIdle();
  });
  if (started) started();
  waitDispatching(done, tick);
  worker.join();
  // Requests posted and entries filled right before the flag was set.
  if (wxTheApp) wxTheApp->ProcessPendingEvents();
  if (tick) tick();
}

void CContentPanel::reportProgress(const wxString& text, int value) {
  // The window shows the latest when the GUI thread next looks, not each.
  std::lock_guard<std::mutex> guard(filledLock);
  if (!text.empty()) progress.text = wxString(text.wc_str());
  progress.value = value;
  progress.fresh = true;
}

void CContentPanel::swapIn(int row, veko::P<CContentItem> entry) {
  std::lock_guard<std::mutex> guard(filledLock);
  filled.push_back({row, std::move(entry)});
}

void CContentPanel::takeFilled() {
  std::vector<SFilledEntry> ready;
  SProgress latest;
  {
    std::lock_guard<std::mutex> guard(filledLock);
    ready.swap(filled);
    const auto now = std::chrono::steady_clock::now();
    if (progress.fresh && now - progressShown >= ProgressStep) {
      progressShown = now;
      latest.text = wxString(progress.text.wc_str());
      latest.value = progress.value;
      latest.fresh = true;
      progress.fresh = false;
    }
  }
  if (latest.fresh && status) {
    if (!latest.text.empty()) status->setStatusText(latest.text);
    if (wxGauge* bar = status->getProgressBar()) status->setProgressValue(std::min(latest.value, bar->GetRange()));
  }
  if (ready.empty() || !table) return;
  int top = ready.front().row;
  int bottom = top;
  for (const SFilledEntry& done : ready) {
    table->replaceEntry(done.row, done.entry.get());
    top = std::min(top, done.row);
    bottom = std::max(bottom, done.row);
  }
  // Only rows in sight are drawn again; the rest are drawn when scrolled to.
  if (grid && grid->GetNumberCols() > 0) grid->RefreshBlock(top, 0, bottom, grid->GetNumberCols() - 1);
}

int CContentPanel::insertPlaceholders(int count) {
  const int first = table ? table->GetNumberRows() : 0;
  if (table && count > 0) grid->InsertRows(first, count);
  return first;
}

std::unique_ptr<wxImage> CContentPanel::findCover(const wxString& query) {
  try {
    return searchCover(query);
  } catch (const std::exception& error) {
    // A failed search finds nothing; the cover search tells why.
    std::lock_guard<std::mutex> guard(filledLock);
    searchError = wxString::FromUTF8(error.what());
    return nullptr;
  } catch (...) {
    std::lock_guard<std::mutex> guard(filledLock);
    searchError = translateText("ced.CContentPanel.SearchFailed", "the search failed");
    return nullptr;
  }
}

wxImage CContentPanel::coverFor(const wxString& performer, const wxString& title) {
  for (const wxString& query : {performer + " " + title, performer}) {
    if (query.Strip(wxString::both).length() < 2) continue;
    std::unique_ptr<wxImage> found = findCover(query);
    if (found && found->IsOk()) return *found;
  }
  return wxImage();
}

wxImage CContentPanel::thumbnailFromTag(filetag::IFileTag& tag) {
  if ((tag.getCaps() & filetag::CapsCoverArt) == 0) return wxImage();
  auto* pictures = veko::checkedCastTo<filetag::ICoverArtFileTag>(&tag);
  const int count = pictures->getCoverArtCount();
  // The front cover is the picture players and taggers store for an album;
  // a picture typed "other" serves when there is none.
  for (const int wanted : {filetag::CoverArtFront, filetag::CoverArtOther}) {
    for (int i = 0; i < count; ++i) {
      veko::P<filetag::ICoverArt> art = pictures->getCoverArt(i);
      if (!art || art->getType() != wanted) continue;
      // A picture that does not decode leaves the next one its turn.
      wxImage image = pictureImage(*art);
      if (image.IsOk()) return image;
    }
  }
  return wxImage();
}

wxImage CContentPanel::fillEntryFromFile(const wxString& path, CContentItem& entry) {
  const wxFileName file(path);
  entry.setFileName(file);
  entry.setDisplayFileName(file.GetFullName());
  // One stat: wxFileName::GetSize asks whether the file exists first, a
  // second call for each of a drop's files.
  wxStructStat info;
  entry.setSize(wxStat(path, &info) == 0 && S_ISREG(info.st_mode) ? int64_t(info.st_size) : 0);
  static const veko::MimeExtensionTable mimeTypes;
  const veko::String mime =
      mimeTypes.getMimeType(fromWxString("." + file.GetExt().Lower())).toLowerCase();
  if (mime.startsWith(veko::String::fromUTF8("audio")))
    entry.setType(ContentAudio);
  else if (mime.startsWith(veko::String::fromUTF8("video")))
    entry.setType(ContentVideo);
  else
    entry.setType(ContentData);
  // A track or film shows its length in the list and the table of contents.
  if (entry.getType() != ContentData) completeMediaDuration(entry);

  wxImage picture;
  veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(fromWxString(path));
  veko::P<filetag::CFileTagFactory> tags = filetag::getFileTagFactory();
  if (uri && tags->supportsUri(*uri)) {
    veko::P<filetag::IFileTag> tag = tags->createFileTag(*uri);
    if (tag) {
      if (!tag->isOpen()) tag->open();
      entry.setPerformer(toWxString(tag->getArtist()));
      entry.setTitle(toWxString(tag->getTitle()));
      picture = thumbnailFromTag(*tag);
      if (!picture.IsOk()) picture = coverFor(entry.getPerformer(), entry.getTitle());
    }
  }
  if (!picture.IsOk() && isPictureExtension(file.GetExt())) picture = pictureFileThumbnail(path);
  return picture;
}

void CContentPanel::fillRows(const std::vector<wxString>& paths, int first) {
  for (size_t i = 0; i < paths.size(); ++i) {
    reportProgress(replaced(addingText, "%FILE%", wxFileName(paths[i]).GetFullName()), int(i) + 1);
    auto entry = veko::makeP<CContentItem>();
    try {
      // The picture is a temporary: the entry holds its only copy when it is handed over.
      entry->setThumbnailImage(fillEntryFromFile(paths[i], *entry));
    } catch (...) {
      // A file that cannot be read keeps what was learnt of it.
    }
    swapIn(first + int(i), entry);
  }
}

void CContentPanel::importPaths(const wxArrayString& chosen) {
  if (chosen.empty() || !table) return;
  // Deep copies: the worker owns its texts.
  std::vector<wxString> paths;
  for (const wxString& path : chosen) paths.emplace_back(path.wc_str());
  addingText = translateText("ced.CContentPanel.AddingFiles", "Adding file %FILE%");
  const int count = int(paths.size());
  const int first = insertPlaceholders(count);
  runJob(count, false, [&] { fillRows(paths, first); });
}

void CContentPanel::importDroppedFiles(wxDropFilesEvent& event) {
  wxArrayString paths;
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) paths.push_back(event.GetFiles()[i]);
  importPaths(paths);
}

void CContentPanel::importFromFiles() {
  const wxString wildcard =
      wxString::Format("%s (*.*)|*.*", translateText("ced.CContentPanel.AllFiles", "All files"));
  importPaths(chooseFiles(translateText("ced.CContentPanel.ImportFiles", "Import files"), wildcard, true));
}

wxString CContentPanel::playlistWildcard() const {
  wxArrayString lists;
  veko::P<veko::IArray> types = playlist::getPlaylistFactory()->getSupportedFileTypes();
  for (int i = 0; types && i < types->getCount(); ++i) {
    auto* type = veko::castTo<playlist::IPlaylistFileType>(types->getAt(i));
    veko::P<veko::IArray> extensions = type ? type->getExtensionArray() : nullptr;
    wxString list;
    for (int e = 0; extensions && e < extensions->getCount(); ++e) {
      auto* extension = veko::castTo<veko::IString>(extensions->getAt(e));
      if (!extension) continue;
      if (!list.empty()) list += ";";
      list += "*" + toWxString(veko::String(extension));
    }
    lists.push_back(list);
  }
  const wxString combined = wxJoin(lists, ';', 0);
  wxString wildcard = wxString::Format("%s (%s)|%s|", translateText("ced.CContentPanel.AllPlaylistFiles", "Playlist files"),
                                       combined, combined);
  const wxString name = translateText("ced.CContentPanel.PlaylistFile", "Playlist");
  for (size_t i = 0; i < lists.size(); ++i) {
    if (i > 0) wildcard += "|";
    wildcard += wxString::Format("%s (%s)|%s", name, lists[i], lists[i]);
  }
  return wildcard;
}

void CContentPanel::importFromPlaylist() {
  const wxArrayString paths =
      chooseFiles(translateText("ced.CContentPanel.ImportPlaylistFile", "Import playlist file"), playlistWildcard(), false);
  if (!paths.empty()) importPlaylistFile(paths[0]);
}

void CContentPanel::importPlaylistFile(const wxString& path) {
  if (!table) return;
  std::vector<wxString> paths;
  try {
    veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(fromWxString(path));
    veko::P<playlist::IPlaylist> list = uri ? playlist::getPlaylistFactory()->loadPlaylist(*uri) : nullptr;
    veko::P<veko::IArray> items = list ? list->getItems() : nullptr;
    for (int i = 0; items && i < items->getCount(); ++i) {
      auto* item = veko::castTo<playlist::IPlaylistItem>(items->getAt(i));
      veko::P<veko::IURI> itemUri = item ? item->getUri() : nullptr;
      if (itemUri) paths.push_back(toWxString(veko::getPathes()->uriToNativePath(*itemUri, false)));
    }
  } catch (...) {
    // An unreadable playlist adds nothing, without a message.
    return;
  }
  if (paths.empty()) return;
  addingText = translateText("ced.CContentPanel.AddingFiles", "Adding file %FILE%");
  const int count = int(paths.size());
  const int first = insertPlaceholders(count);
  runJob(count, false, [&] { fillRows(paths, first); });
}

void CContentPanel::importFromTextFile() {
  const wxString wildcard =
      wxString::Format("%s (*.txt)|*.txt", translateText("ced.CContentPanel.TextFiles", "Text files"));
  const wxArrayString paths =
      chooseFiles(translateText("ced.CContentPanel.ImportTextFile", "Import text file"), wildcard, false);
  if (!paths.empty()) importTextFile(paths[0]);
}

void CContentPanel::importTextFile(const wxString& path) {
  if (!table) return;
  veko::P<veko::CTextFileReader> reader;
  int count = 0;
  try {
    veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(fromWxString(path));
    if (!uri) return;
    reader = veko::makeP<veko::CTextFileReader>(*uri, veko::TextUTF8);
    count = reader->getLineCount();
  } catch (...) {
    // An unreadable text file adds nothing, without a message.
    return;
  }
  if (count <= 0) return;
  addingText = translateText("ced.CContentPanel.AddingFiles", "Adding file %FILE%");
  int skipped = 0;
  const int first = insertPlaceholders(count);
  runJob(100, false, [&] {
    for (int i = 0; i < count; ++i) {
      const wxString line = toWxString(reader->readLine());
      if (line.empty()) {
        ++skipped;
        reportProgress(wxString(), i);
        continue;
      }
      reportProgress(replaced(addingText, "%FILE%", line), i);
      auto entry = veko::makeP<CContentItem>();
      entry->setTitle(line);
      swapIn(first + i - skipped, entry);
    }
  });
  // The placeholders of empty lines were never filled.
  if (skipped > 0 && skipped <= count) grid->DeleteRows(first + count - skipped, skipped);
}

void CContentPanel::searchCovers() {
  if (!table) return;
  std::vector<SCoverQuery> queries;
  for (int row = 0; row < table->GetNumberRows(); ++row) {
    CContentItem* entry = table->getEntry(row);
    if (!entry || entry->getThumbnail()) continue;
    const wxFileName& file = entry->getFileName();
    queries.push_back({entry, wxString(entry->getPerformer().wc_str()), wxString(entry->getTitle().wc_str()),
                       file.IsOk() ? wxString(file.GetFullPath().wc_str()) : wxString()});
  }
  if (queries.empty()) return;
  const wxString searching = translateText("ced.CContentPanel.CoverSearchStatus", "Searching cover for %PERFORMER% %TITLE%");
  {
    std::lock_guard<std::mutex> guard(filledLock);
    searchError.clear();
  }
  std::atomic<int> found{0};
  bool aborted = false;
  runJob(int(queries.size()), true, [&] {
    for (size_t i = 0; i < queries.size(); ++i) {
      if (jobAbort && jobAbort->isSet()) {
        aborted = true;
        break;
      }
      const SCoverQuery& query = queries[i];
      reportProgress(replaced(replaced(searching, "%PERFORMER%", query.performer), "%TITLE%", query.title), int(i));
      wxImage picture;
      try {
        if (!query.path.empty() && wxFileName::IsFileReadable(query.path)) {
          veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(fromWxString(query.path));
          veko::P<filetag::CFileTagFactory> tags = filetag::getFileTagFactory();
          if (uri && tags->supportsUri(*uri))
            if (veko::P<filetag::IFileTag> tag = tags->createFileTag(*uri)) {
              if (!tag->isOpen()) tag->open();
              picture = thumbnailFromTag(*tag);
            }
        }
      } catch (...) {
        // A tag that cannot be read leaves the search to the web.
      }
      if (!picture.IsOk()) picture = coverFor(query.performer, query.title);
      if (std::shared_ptr<wxImage> image = handOver(picture)) {
        ++found;
        post([this, entry = query.entry, image] {
          entry->setThumbnailImage(*image);
          if (table) table->entriesChanged();
          if (grid) grid->Refresh(true);
        });
      }
    }
  });
  if (aborted || found > 0) return;
  // A search that found nothing says so, and why when the service failed.
  wxString error;
  {
    std::lock_guard<std::mutex> guard(filledLock);
    error = searchError;
  }
  const wxString text =
      error.empty() ? translateText("ced.CContentPanel.NoCoversFound", "No covers were found for the entries of the list.")
                    : replaced(translateText("ced.CContentPanel.CoverSearchFailed",
                                             "The cover search could not reach its service: %ERROR%"),
                               "%ERROR%", error);
  CApp::getInstance()->showMessageBox(wxGetTopLevelParent(this), text,
                                      translateText("ced.CContentPanel.SearchCoversCaption", "Search covers"),
                                      wxOK | wxICON_INFORMATION);
}

void CContentPanel::searchDiscCover(IDisc& disc) {
  const wxString query = disc.getTitle() + " " + disc.getPerformer();
  if (query.length() < 2) return;
  veko::P<CApp> app = CApp::getInstance();
  wxWindow* parent = app && app->getMainWindow() ? app->getMainWindow() : wxGetTopLevelParent(this);
  wxWindowDisabler disabled;
  status = new CStatusFrame(parent, true, false);
  try {
    status->setStatusBitmap(CSkinManager::getInstance()->getImage("24x24_Open.png"));
  } catch (...) {
    // A skin without the picture shows the text alone.
  }
  status->setStatusText(translateText("ced.CContentPanel.SearchCoverArt", "Searching cover art"));
  status->Centre(wxBOTH);
  status->Show();
  std::shared_ptr<wxImage> found;
  const std::wstring text(query.wc_str());
  // The search runs on a worker too: the GUI keeps dispatching meanwhile.
  runWorker([&] {
    std::unique_ptr<wxImage> image = findCover(wxString(text));
    if (image && image->IsOk()) found = handOver(*image);
  });
  if (found) disc.setPicture(wxBitmap(*found, 32));
  status->Destroy();
  status = nullptr;
}

void CContentPanel::importFromDisc() {
  if (!confirmDiscard()) return;
  if (veko::P<CAnvil> anvil = CAnvil::getInstance()) anvil->closeDiscs();
  CWizard* wizard = getWizard();
  veko::P<IDisc> disc = wizard ? wizard->getDisc() : nullptr;
  if (!disc) return;
  disc->readItems();
  if (disc->hasAudio() && !disc->hasTrackTitles()) {
    try {
      auto lookup = veko::makeP<CFreeDB>(nullptr, wxGetTopLevelParent(this));
      lookup->lookup(*disc);
    } catch (...) {
      // Without the lookup the disc keeps its own texts.
    }
  }
  searchDiscCover(*disc);
  veko::P<CContent> content = CContent::importFromDisc(*disc);
  setContent(content.get());
  setModified(true);
}

void CContentPanel::importFromLastProject() {
  CWizard* wizard = getWizard();
  IContentSource* source = wizard ? wizard->getLastProjectSource() : nullptr;
  if (!source || !confirmDiscard()) return;
  veko::P<CContent> content = CContent::importFromProvider(*source);
  setContent(content.get());
  setModified(true);
}

} // namespace ced
