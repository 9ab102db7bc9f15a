// The memory a long list takes to load: a million entries as M3U, PLS,
// WPL and XSPF, and 200,000 as iTunes XML (a million would pass the 64 MiB
// bound), each load's peak of heap bytes counted per byte of the file,
// beside TinyXML parsing the same XML file and a plain line split of the
// same text file. The global allocator counts the bytes in use. And the
// memory a save takes: the million entries saved as M3U, PLS, WPL and
// XSPF, 250,000 of them as iTunes XML, each save's peak of heap bytes and
// of resident memory over the list it saves, per byte of the file written.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <tinyxml.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/model/CPlaylistFactory.h"
#include "veko/containers/IArray.h"
#include "veko/uri/IPathes.h"

// The counting allocator hands malloc's blocks to free; GCC cannot see
// that the replaced new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

void* counted(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  int64_t now = inUse.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) + static_cast<int64_t>(malloc_usable_size(p));
  for (int64_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
  }
  return p;
}

void uncounted(void* p) noexcept {
  if (!p) return;
  inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}

} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

constexpr int Entries = 1000000;
constexpr int LibraryTracks = 200000;

std::string entryPath(int i) {
  char path[64];
  if (i % 2) std::snprintf(path, sizeof path, "a%03d/t%07d.mp3", i % 1000, i);
  else std::snprintf(path, sizeof path, "/music/a%03d/t%07d.mp3", i % 1000, i);
  return path;
}

struct Lists {
  std::string folder;

  Lists() {
    std::string pattern = (std::filesystem::temp_directory_path() / "playlist-memory-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    std::ofstream m3u(path("list.m3u"), std::ios::binary);
    std::ofstream pls(path("list.pls"), std::ios::binary);
    std::ofstream wpl(path("list.wpl"), std::ios::binary);
    std::ofstream xspf(path("list.xspf"), std::ios::binary);
    m3u << "#EXTM3U\r\n";
    pls << "[playlist]\n";
    wpl << "<?wpl version=\"1.0\"?>\n<smil>\n<head><title>x</title></head>\n<body>\n<seq>\n";
    xspf << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
            "<trackList>\n";
    for (int i = 0; i < Entries; ++i) {
      const std::string entry = entryPath(i);
      m3u << "#EXTINF:" << 100 + i % 300 << ",Song " << i << "\r\n" << entry << "\r\n";
      pls << "File" << i + 1 << "=" << entry << "\nTitle" << i + 1 << "=Song " << i << "\n";
      wpl << "<media src=\"" << entry << "\"/>\n";
      xspf << "<track><location>" << entry << "</location></track>\n";
    }
    pls << "NumberOfEntries=" << Entries << "\nVersion=2\n";
    wpl << "</seq>\n</body>\n</smil>\n";
    xspf << "</trackList>\n</playlist>\n";
    std::ofstream xml(path("list.xml"), std::ios::binary);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>Tracks</key>\n<dict>\n";
    for (int i = 0; i < LibraryTracks; ++i) {
      xml << "<key>" << i << "</key><dict><key>Track ID</key><integer>" << i << "</integer><key>Name</key><string>S"
          << i << "</string><key>Location</key><string>file://" << entryPath(i * 2) << "</string></dict>\n";
    }
    xml << "</dict>\n<key>Playlists</key>\n<array><dict><key>Name</key><string>x</string>"
           "<key>Playlist Items</key><array>\n";
    for (int i = 0; i < LibraryTracks; ++i) xml << "<dict><key>Track ID</key><integer>" << i << "</integer></dict>\n";
    xml << "</array></dict></array>\n</dict>\n</plist>\n";
  }
  ~Lists() { std::filesystem::remove_all(folder); }

  std::string path(const std::string& name) const { return folder + "/" + name; }
};

Lists& lists() {
  static Lists made;
  return made;
}

double fileBytes(const std::string& path) { return static_cast<double>(std::filesystem::file_size(path)); }

// Runs the body once an iteration and reports its peak of bytes in use,
// over what was in use before, per byte of the file.
template <class F>
void measure(benchmark::State& state, const std::string& name, F&& body) {
  const std::string path = lists().path(name);
  int64_t worst = 0;
  for (auto _ : state) {
    int64_t before = inUse.load();
    peak.store(before);
    body(path);
    worst = std::max(worst, peak.load() - before);
  }
  state.counters["peak_bytes_per_list_byte"] = static_cast<double>(worst) / fileBytes(path);
  state.counters["peak_MB"] = static_cast<double>(worst) / 1e6;
}

void load(benchmark::State& state, const char* name) {
  measure(state, name, [](const std::string& path) {
    veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(path));
    veko::P<playlist::IPlaylist> list = playlist::getPlaylistFactory()->loadPlaylist(*uri);
    benchmark::DoNotOptimize(list->getItems()->getCount());
  });
}

// The peer of the XML lists: TinyXML's tree of the same file.
void tinyXmlTree(benchmark::State& state, const char* name) {
  measure(state, name, [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    benchmark::DoNotOptimize(document.FirstChild());
  });
}

// The peer of the text lists: the file's bytes and a view of each line.
void plainLines(benchmark::State& state, const char* name) {
  measure(state, name, [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string_view> lines;
    for (std::string_view rest(text); !rest.empty();) {
      size_t end = rest.find('\n');
      lines.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    benchmark::DoNotOptimize(lines.size());
  });
}

// A size in /proc/self/status ("VmHWM:", the resident high-water mark,
// "VmRSS:", what is resident now), in bytes.
int64_t statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field))) * 1024;
  }
  return 0;
}

// Sets the high-water mark back to what is resident now.
void resetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The list a save writes: the million entries read once from the XSPF
// file, or their first `count`.
veko::P<playlist::IPlaylist> listOf(int count) {
  static veko::P<playlist::IPlaylist> whole = [] {
    veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(lists().path("list.xspf")));
    return playlist::getPlaylistFactory()->loadPlaylist(*uri);
  }();
  if (count >= whole->getItems()->getCount()) return whole;
  veko::P<playlist::IPlaylist> part = playlist::getPlaylistFactory()->getEmptyPlaylist();
  for (int i = 0; i < count; ++i) part->getItems()->add(whole->getItems()->getAt(i));
  return part;
}

void save(benchmark::State& state, const char* name, int count) {
  veko::P<playlist::IPlaylist> list = listOf(count);
  const std::string path = lists().path(std::string("saved-") + name);
  veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(path));
  int64_t worstHeap = 0, worstResident = 0, kept = 0;
  for (auto _ : state) {
    int64_t before = inUse.load();
    peak.store(before);
    int64_t residentBefore = statusBytes("VmRSS:");
    resetResidentPeak();
    playlist::getPlaylistFactory()->savePlaylist(list.get(), *uri);
    worstHeap = std::max(worstHeap, peak.load() - before);
    kept = inUse.load() - before;
    worstResident = std::max(worstResident, statusBytes("VmHWM:") - residentBefore);
  }
  state.counters["entries"] = count;
  state.counters["file_MB"] = fileBytes(path) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(worstHeap) / 1e6;
  // What the list itself keeps after its first save (texts its items work
  // out once, such as file names), no part of the save's own need.
  state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(worstResident) / 1e6;
  state.counters["peak_rss_per_file_byte"] = static_cast<double>(worstResident) / fileBytes(path);
  std::filesystem::remove(path);
}

} // namespace

BENCHMARK_CAPTURE(save, M3u, "list.m3u", Entries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(save, Pls, "list.pls", Entries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(save, Wpl, "list.wpl", Entries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(save, Xspf, "list.xspf", Entries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(save, ITunesXml, "list.xml", 250000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(load, M3u, "list.m3u")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(plainLines, M3u, "list.m3u")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(load, Pls, "list.pls")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(plainLines, Pls, "list.pls")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(load, Wpl, "list.wpl")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(tinyXmlTree, Wpl, "list.wpl")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(load, Xspf, "list.xspf")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(tinyXmlTree, Xspf, "list.xspf")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(load, ITunesXml, "list.xml")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(tinyXmlTree, ITunesXml, "list.xml")->Unit(benchmark::kMillisecond)->Iterations(1);
