// Reading and writing a 20000-entry M3U8 and a 99-track cue sheet, beside
// libcue parsing the same sheet and a plain line split of the same M3U8;
// and the sheet read through libcuebridge.so, every track's title,
// performer and start fetched, beside libcue reading the same from the file.
#include <benchmark/benchmark.h>
#include <libcue.h>
#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cuebridge.h"
#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/m3u/CM3uFileType.h"
#include "veko/containers/IArray.h"
#include "veko/uri/IPathes.h"

namespace {

// Creates one M3U8 list and one cue sheet in a temporary folder and times parsers and writers on
// them. fixtures() builds them on first use and keeps them until exit, when the whole folder goes,
// the files written by the save benchmarks included. The read benchmarks start from the file in
// each iteration, so disk reading counts on both sides of a comparison. The writers load their
// input once before the loop and save to separate files, which leaves the fixtures unchanged for
// the benchmarks that follow.
struct Fixtures {
  std::string folder;
  std::string m3u8Path;
  std::string cuePath;
  veko::P<veko::IURI> m3u8;
  veko::P<veko::IURI> cue;

  Fixtures() {
    // Held in a string of its own because mkdtemp writes the final name over the X's.
    std::string pattern = (std::filesystem::temp_directory_path() / "playlist-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    m3u8Path = folder + "/list.m3u8";
    cuePath = folder + "/disc.cue";
    std::ofstream list(m3u8Path, std::ios::binary);
    list << "#EXTM3U\r\n";
    for (int i = 0; i < 20000; ++i) {
      list << "#EXTINF:" << 120 + i % 300 << ",Artist " << i % 97 << " - Song number " << i << "\r\n";
      // Every third path is absolute and the rest are relative to the list, so both kinds of entry
      // get resolved. Entry 25 has a length of 145 seconds and the path Album 2/2 Track.mp3.
      list << (i % 3 == 0 ? "/music/library/Album " : "Album ") << i / 12 << "/" << i % 12 + 1 << " Track.mp3\r\n";
    }
    std::ofstream sheet(cuePath, std::ios::binary);
    sheet << "REM GENRE Rock\r\nREM DATE 1999\r\nPERFORMER \"The Band\"\r\nTITLE \"The Album\"\r\n"
             "FILE \"The Album.wav\" WAVE\r\n";
    // 99 is the highest track number a cue sheet allows.
    for (int t = 1; t <= 99; ++t) {
      char line[160];
      // Track 10 gets INDEX 00 at 05:12:00 and INDEX 01 at 05:14:10. The remainder by 58 leaves
      // room for the two seconds added, so seconds stay below 60, and frames stay below 75. A
      // track takes 112 characters, well within the buffer.
      std::snprintf(line, sizeof line,
                    "  TRACK %02d AUDIO\r\n    TITLE \"Track %d\"\r\n    PERFORMER \"The Band\"\r\n"
                    "    INDEX 00 %02d:%02d:00\r\n    INDEX 01 %02d:%02d:%02d\r\n",
                    t, t, t / 2, (t * 7) % 58, t / 2, (t * 7) % 58 + 2, t % 75);
      sheet << line;
    }
    // Closing flushes both streams, so the files are complete before anything reads them.
    list.close();
    sheet.close();
    m3u8 = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(m3u8Path));
    cue = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(cuePath));
  }
  ~Fixtures() { std::filesystem::remove_all(folder); }
};

Fixtures& fixtures() {
  static Fixtures f;
  return f;
}

// A file that can't be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void M3u8Read(benchmark::State& state) {
  playlist::CM3uFileType type;
  for (auto _ : state) {
    veko::P<playlist::IPlaylist> list = type.loadPlaylist(*fixtures().m3u8);
    benchmark::DoNotOptimize(list->getItems()->getCount());
  }
  // Counts entries, not lines, here and in the plain split, so the two rates can be compared
  // although the file has 40001 lines.
  state.SetItemsProcessed(state.iterations() * 20000);
}

// The floor: the same file read and cut into lines, nothing more.
void M3u8PlainLineSplit(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = readAll(fixtures().m3u8Path);
    std::vector<std::string_view> lines;
    // The views point into text, so it must outlive them; nothing is copied per line.
    std::string_view rest(text);
    while (!rest.empty()) {
      // With no newline left, end is npos and the line is all that remains; the break below then
      // ends the loop.
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      // The list has CRLF endings, and the search stops only at the LF.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}

void M3u8Write(benchmark::State& state) {
  playlist::CM3uFileType type;
  veko::P<playlist::IPlaylist> list = type.loadPlaylist(*fixtures().m3u8);
  veko::P<veko::IURI> out = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(fixtures().folder + "/out.m3u8"));
  for (auto _ : state) type.savePlaylist(list.get(), *out);
  state.SetItemsProcessed(state.iterations() * 20000);
}

void CueRead(benchmark::State& state) {
  for (auto _ : state) {
    playlist::cuesheet::CCueSheet sheet(*fixtures().cue, false);
    benchmark::DoNotOptimize(sheet.getFile(0)->getTrackCount());
  }
}

void CueReadLibcue(benchmark::State& state) {
  for (auto _ : state) {
    // libcue parses from memory here, so the file is read inside the loop to match CueRead.
    std::string text = readAll(fixtures().cuePath);
    Cd* cd = cue_parse_string(text.c_str());
    benchmark::DoNotOptimize(cd_get_ntrack(cd));
    cd_delete(cd);
  }
}

void CueFieldsThroughBridge(benchmark::State& state) {
  // The UTF-16 string is built from a bare pointer, so the text needs its terminator.
  veko::String wide = veko::String::fromUTF8(fixtures().cuePath).toTerminatedWChar();
  std::u16string path(wide.wideData());
  for (auto _ : state) {
    cuebridge_sheet* sheet = cuebridge_loadCueSheet(path.c_str(), 0);
    cuebridge_file* file = cuebridge_CueSheet_getFile(sheet, 0);
    int count = cuebridge_CueSheetFile_getTrackCount(file);
    double total = 0;
    for (int i = 0; i < count; ++i) {
      cuebridge_track* track = cuebridge_CueSheetFile_getTrack(file, i);
      cuebridge_string* title = cuebridge_CueSheetTrack_getTitle(track);
      cuebridge_string* performer = cuebridge_CueSheetTrack_getPerformer(track);
      // Adding the start and the first character of both strings makes sure that each field is
      // really fetched and read. The strings must be read before they are destroyed below.
      total += cuebridge_CueSheetTrack_getIndex(track, 1) + cuebridge_string_text(title)[0] +
               cuebridge_string_text(performer)[0];
      // Each object obtained from the bridge is released separately, the sheet last, and that cost
      // is part of the measurement.
      cuebridge_destroy(performer);
      cuebridge_destroy(title);
      cuebridge_destroy(track);
    }
    benchmark::DoNotOptimize(total);
    cuebridge_destroy(file);
    cuebridge_destroy(sheet);
  }
}

void CueFieldsLibcue(benchmark::State& state) {
  for (auto _ : state) {
    FILE* in = std::fopen(fixtures().cuePath.c_str(), "rb");
    Cd* cd = cue_parse_file(in);
    // Parsing leaves the stream open, so it is closed here.
    std::fclose(in);
    int count = cd_get_ntrack(cd);
    double total = 0;
    // libcue numbers tracks from 1, while the bridge above counts from 0.
    for (int i = 1; i <= count; ++i) {
      Track* track = cd_get_track(cd, i);
      Cdtext* text = track_get_cdtext(track);
      // libcue gives positions in frames, 75 to the second: track 10 starts at frame 23560, about
      // 314.13 seconds.
      total += static_cast<double>(track_get_index(track, 1)) / 75.0 + cdtext_get(PTI_TITLE, text)[0] +
               cdtext_get(PTI_PERFORMER, text)[0];
    }
    benchmark::DoNotOptimize(total);
    cd_delete(cd);
  }
}

void CueWrite(benchmark::State& state) {
  // Loaded once, so the loop times saving alone, and each save replaces the one before.
  playlist::cuesheet::CCueSheet sheet(*fixtures().cue, false);
  veko::P<veko::IURI> out = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(fixtures().folder + "/out.cue"));
  for (auto _ : state) benchmark::DoNotOptimize(sheet.save(*out, false));
}

} // namespace

// Milliseconds for the 20000-entry lists, microseconds for the much smaller sheets.
BENCHMARK(M3u8Read)->Unit(benchmark::kMillisecond);
BENCHMARK(M3u8PlainLineSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(M3u8Write)->Unit(benchmark::kMillisecond);
BENCHMARK(CueRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(CueReadLibcue)->Unit(benchmark::kMicrosecond);
BENCHMARK(CueFieldsThroughBridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(CueFieldsLibcue)->Unit(benchmark::kMicrosecond);
BENCHMARK(CueWrite)->Unit(benchmark::kMicrosecond);
