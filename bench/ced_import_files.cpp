// Dropping 500 tagged MP3 files, each with a picture of type "other", onto
// the content page: the whole import (worker, status window, entries with
// their pictures, the rows in sight drawn with their thumbnails) beside
// TagLib reading the same tags and decoding the same pictures into images
// directly; and the entries' lengths alone beside libavformat probing each
// file among all its formats, and opening it as MPEG audio.
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xrc/xmlres.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "ced/app/CApp.h"
#include "ced/content/ContentCompletion.h"
#include "ced/skin/CSkinManager.h"
#include "ced/wizard/content/CContentGridTable.h"
#include "ced/wizard/content/CContentPanel.h"
#include "support/TagFixtures.h"
#include "BenchWx.h"

namespace {

using filetag::test::TempFolder;

constexpr int FileCount = 500;

std::string jpegPicture() {
  wxImage image(300, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) image.SetRGB(x, y, (unsigned char)(x * 255 / 300), (unsigned char)(y * 255 / 300), 90);
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_JPEG);
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

struct SCorpus {
  TempFolder folder;
  std::vector<std::string> paths;
  wxArrayString dropped;

  SCorpus() {
    const std::string picture = jpegPicture();
    const TagLib::ByteVector bytes(picture.data(), static_cast<unsigned int>(picture.size()));
    const std::string model = filetag::test::copyOfAudio(folder.path(), filetag::test::AudioKind::Mp3, "model");
    for (int i = 0; i < FileCount; ++i) {
      const std::string path = folder.file("song" + std::to_string(i) + ".mp3");
      std::filesystem::copy_file(model, path);
      TagLib::MPEG::File file(path.c_str(), false);
      TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
      tag->setTitle("Title " + TagLib::String::number(i));
      tag->setArtist("Artist " + TagLib::String::number(i));
      auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
      frame->setMimeType("image/jpeg");
      frame->setType(TagLib::ID3v2::AttachedPictureFrame::Other);
      frame->setPicture(bytes);
      tag->addFrame(frame);
      file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4);
      paths.push_back(path);
      dropped.push_back(wxString::FromUTF8(path));
    }
  }
};

SCorpus& corpus() {
  static SCorpus files;
  return files;
}

void BM_ContentPageDroppedFiles(benchmark::State& state) {
  const SCorpus& files = corpus();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "content", wxDefaultPosition, wxSize(700, 500));
  auto* page = new ced::CContentPanel(frame);
  frame->Show();
  int64_t thumbnails = 0;
  for (auto _ : state) {
    page->setContent(ced::CContent::create().get());
    page->importPaths(files.dropped);
    // As the user sees it: the rows in sight are drawn before the drop counts as done.
    page->getGrid()->GetGridWindow()->Update();
    for (int row = 0; row < page->getTable()->GetNumberRows(); ++row)
      thumbnails += page->getTable()->getEntry(row)->getThumbnail() != nullptr;
  }
  if (thumbnails != int64_t(state.iterations()) * FileCount) state.SkipWithError("an entry lacks its thumbnail");
  state.SetItemsProcessed(state.iterations() * FileCount);
  frame->Destroy();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
}
BENCHMARK(BM_ContentPageDroppedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worker's share alone: each entry filled from its file, no window work.
void BM_FillEntriesOnly(benchmark::State& state) {
  const SCorpus& files = corpus();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "content");
  auto* page = new ced::CContentPanel(frame);
  int64_t pictures = 0;
  for (auto _ : state) {
    for (const wxString& path : files.dropped) {
      auto entry = veko::makeP<ced::CContentItem>();
      pictures += page->fillEntryFromFile(path, *entry).IsOk();
    }
  }
  if (pictures != int64_t(state.iterations()) * FileCount) state.SkipWithError("an entry lacks its picture");
  state.SetItemsProcessed(state.iterations() * FileCount);
  frame->Destroy();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
}
BENCHMARK(BM_FillEntriesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TagLibDirectly(benchmark::State& state) {
  const SCorpus& files = corpus();
  int64_t pixels = 0;
  for (auto _ : state) {
    for (const std::string& path : files.paths) {
      TagLib::MPEG::File file(path.c_str(), false);
      TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
      if (!tag) continue;
      benchmark::DoNotOptimize(tag->title().toCString(true));
      benchmark::DoNotOptimize(tag->artist().toCString(true));
      for (TagLib::ID3v2::Frame* found : tag->frameList("APIC")) {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(found);
        if (!picture || picture->type() != TagLib::ID3v2::AttachedPictureFrame::Other) continue;
        const TagLib::ByteVector data = picture->picture();
        wxMemoryInputStream in(data.data(), data.size());
        wxImage image(in, wxBITMAP_TYPE_JPEG);
        pixels += image.GetWidth() * image.GetHeight();
        break;
      }
    }
  }
  benchmark::DoNotOptimize(pixels);
  state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_TagLibDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The length every audio entry of an import gets.
void BM_EntryLengthsOnly(benchmark::State& state) {
  const SCorpus& files = corpus();
  int64_t known = 0;
  for (auto _ : state) {
    for (const wxString& path : files.dropped) {
      auto entry = veko::makeP<ced::CContentItem>();
      entry->setFileName(wxFileName(path));
      entry->setType(ced::ContentAudio);
      ced::completeMediaDuration(*entry);
      known += entry->getDuration() > 0;
    }
  }
  if (known != int64_t(state.iterations()) * FileCount) state.SkipWithError("an entry lacks its length");
  state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_EntryLengthsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// libavformat alone: open (probed among every format, or as the format
// named) and the stream analysis that gives the length.
void avformatLengths(benchmark::State& state, const AVInputFormat* named) {
  const SCorpus& files = corpus();
  av_log_set_level(AV_LOG_QUIET);
  int64_t known = 0;
  for (auto _ : state) {
    for (const std::string& path : files.paths) {
      AVFormatContext* format = nullptr;
      if (avformat_open_input(&format, path.c_str(), named, nullptr) != 0) continue;
      known += avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE;
      avformat_close_input(&format);
    }
  }
  if (known != int64_t(state.iterations()) * FileCount) state.SkipWithError("a file without its length");
  state.SetItemsProcessed(state.iterations() * FileCount);
}

void BM_AvformatLengthsProbed(benchmark::State& state) { avformatLengths(state, nullptr); }
BENCHMARK(BM_AvformatLengthsProbed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AvformatLengthsAsMp3(benchmark::State& state) { avformatLengths(state, av_find_input_format("mp3")); }
BENCHMARK(BM_AvformatLengthsAsMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the application's start does: the page's layout and the status window
// are XRC resources, the empty cover a skin picture.
bool setUpPage(const std::filesystem::path& skin) {
  wxInitAllImageHandlers();
  wxXmlResource::Get()->InitAllHandlers();
  if (!wxXmlResource::Get()->Load(CED_XRC_FILE)) return false;
  // Neither an assertion nor a logged error may wait in a dialog for a person.
  wxSetAssertHandler(nullptr);
  delete wxLog::SetActiveTarget(new wxLogStderr);
  std::filesystem::create_directories(skin);
  wxImage cover(64, 64);
  cover.SetRGB(wxRect(0, 0, 64, 64), 90, 90, 200);
  cover.SaveFile(wxString::FromUTF8((skin / "default_cover.png").string()), wxBITMAP_TYPE_PNG);
  veko::P<ced::CApp> app = ced::CApp::getInstance();
  app->setCoverSkinFolder(wxFileName::DirName(wxString::FromUTF8(skin.string())));
  ced::CSkinManager::setInstanceFolder(wxString::FromUTF8(skin.string()));
  return true;
}

} // namespace

int main(int argc, char** argv) {
  // The page is a window: GTK must be up.
  const std::filesystem::path skin = std::filesystem::temp_directory_path() / "bench-ced-import-skin";
  return bench::runWithWxGui(
      argc, argv, [&skin] { return setUpPage(skin); }, [&skin] { std::filesystem::remove_all(skin); });
}
