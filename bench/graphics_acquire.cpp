// A 20 MiB download through the acquire dialog's task beside a plain libcurl
// transfer into a file, both from a local server this program starts; and a
// 50 MiB RGB scan frame turned into a wxImage beside memcpy of its bytes.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <wx/image.h>
#include <wx/init.h>

#include "download/LocalHttpServer.h"
#include "graphics/components/download/CImageDownload.h"
#include "veko/uri/CURI.h"
#include "graphics/components/scan/ScanFrames.h"

namespace fs = std::filesystem;

namespace {

// The shift makes 20 * 1,048,576 = 20,971,520 bytes. The served file, the length check and both
// rates use this one value, so they change together.
constexpr size_t DownloadBytes = size_t{20} << 20;

// Owns the folder and the server that both download benchmarks share. The process id in the folder
// name keeps two runs at the same time out of each other's files.
struct Served {
  Served() {
    folder = fs::temp_directory_path() / ("bench-acquire-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<char> bytes(DownloadBytes);
    // Only the low byte of i * 31 is kept, so index 9 gives 279 - 256 = 23. The pattern repeats
    // every 256 bytes.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the server starts on the folder.
    std::ofstream(folder / "big.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    server = std::make_unique<downloadtest::LocalHttpServer>(folder);
  }
  ~Served() {
    // The server goes first, so it is no longer there when the files it serves are deleted.
    server.reset();
    fs::remove_all(folder);
  }
  fs::path folder;
  std::unique_ptr<downloadtest::LocalHttpServer> server;
};

// Built on the first call and kept until the program exits. Both benchmarks call it ahead of their
// loops, which keeps writing the file and starting the server out of the timing.
Served& served() {
  static Served instance;
  return instance;
}

void BM_DialogTaskDownload(benchmark::State& state) {
  using graphics::components::CAcquireImageDialog;
  veko::P<veko::IURI> url = veko::CURI::create(veko::String(served().server->url("/big.bin").c_str()));
  for (auto _ : state) {
    auto listener = CAcquireImageDialog::createHttpListener();
    auto blocks = CAcquireImageDialog::fetchImageData(url.get(), listener.get());
    // The tests run left to right: an empty list or a null first block stops the check before
    // getSize() is called.
    if (blocks.empty() || !blocks[0] || size_t(blocks[0]->getSize()) != DownloadBytes)
      state.SkipWithError("short download");
    else
      benchmark::DoNotOptimize(blocks[0]->getData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DownloadBytes));
}
// Wall time is measured because waiting for the server's bytes costs this thread little CPU time.
BENCHMARK(BM_DialogTaskDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl passes a size of 1, so the item count fwrite returns is also the byte count. Returning
// fewer than it was given makes libcurl end the transfer with an error.
size_t writeToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

void BM_PlainCurlToFile(benchmark::State& state) {
  const std::string url = served().server->url("/big.bin");
  const fs::path target = served().folder / "plain.download";
  for (auto _ : state) {
    std::FILE* file = std::fopen(target.c_str(), "w+b");
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("transfer failed");
    // The handle still holds the file pointer as its write target, so it is released before the
    // file is closed.
    curl_easy_cleanup(curl);
    std::fclose(file);
    // Each pass has to create its file anew instead of truncating the last one. The removal is
    // part of the measured time.
    fs::remove(target);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DownloadBytes));
}
BENCHMARK(BM_PlainCurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int FrameWidth = 5000;
// Integer division drops a part line, which keeps the frame within the limit. A limit of 50 MiB
// gives 52,428,800 / 15,000 = 3495 lines.
constexpr int FrameLines = int(graphics::components::MaxScanFrameBytes / (FrameWidth * 3));

// The lambda fills the buffer once, on the first call; both frame benchmarks then read the same
// bytes.
std::vector<unsigned char>& frame() {
  static std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(size_t(FrameWidth) * 3 * FrameLines);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7);
    return b;
  }();
  return bytes;
}

void BM_ScanFrameToImage(benchmark::State& state) {
  wxInitializer wx;
  // A line is exactly FrameWidth * 3 = 15,000 bytes, with no padding, so lines times line length
  // equals the size of frame(). Change these values and the buffer together.
  const SANE_Parameters parameters{SANE_FRAME_RGB, SANE_TRUE, FrameWidth * 3, FrameWidth, FrameLines, 8};
  for (auto _ : state) {
    wxImage image = graphics::components::scanFrameToImage(parameters, frame());
    benchmark::DoNotOptimize(image.GetData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame().size()));
}
BENCHMARK(BM_ScanFrameToImage)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<unsigned char>& source = frame();
  for (auto _ : state) {
    // A fresh buffer each pass, as the image allocates its own.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[source.size()]);
    std::memcpy(copy.get(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

} // namespace
