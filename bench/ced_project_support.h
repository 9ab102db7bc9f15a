#pragma once

// What the cover-editor document benchmarks share: a scratch folder, noise
// pictures and a main that starts wx on the display.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/string.h>

namespace cedbench {

// A folder of this run under the temporary folder, made on first use.
inline const std::filesystem::path& benchFolder(const std::string& name) {
  static const std::filesystem::path folder = [&] {
    auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline wxString wx(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// Noise that JPEG cannot squeeze much.
inline wxImage noisePicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  wxImage image(width, height);
  unsigned char* data = image.GetData();
  for (int i = 0; i < width * height * 3; ++i) data[i] = static_cast<unsigned char>(random() & 0xff);
  return image;
}

// Bitmaps need GTK started on a display; prepare runs before the
// benchmarks, the folder goes afterwards.
template <class Prepare>
int runBenchmarks(int argc, char** argv, const std::filesystem::path& folder, Prepare prepare) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return 1;
  prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  wxEntryCleanup();
  return 0;
}

} // namespace cedbench
