// formats.xml and printers.xml: any bytes load as the paper formats or
// printer entries they hold, or as none, within 10 s; what a save wrote
// loads and saves again to the very same bytes.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzWx.h"
#include "ced/format/CFormatsManager.h"
#include "ced/print/CPrinterManager.h"

using namespace veko;

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes a fresh manager saves after loading the file as it stands.
template <class Manager, class Load>
std::string savedAfterLoading(const std::filesystem::path& file, Load load) {
  veko::P<Manager> manager = Manager::create();
  load(*manager, wxString::FromUTF8(file.parent_path().string()));
  manager->save();
  return readFile(file);
}

template <class Manager, class Load>
void checkFile(const std::string& bytes, const char* name, Load load) {
  const std::filesystem::path file = fuzz::folder() / name;
  writeFile(file, bytes);
  const std::string first = savedAfterLoading<Manager>(file, load);
  fuzz::require(savedAfterLoading<Manager>(file, load) == first, "a saved file loads and saves as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  fuzz::startWx();
  const auto start = std::chrono::steady_clock::now();
  const std::string bytes = fuzz::bytesOf(data, size);
  checkFile<ced::CFormatsManager>(bytes, "formats.xml", [](ced::CFormatsManager& manager, const wxString& folder) {
    manager.load(folder + "/none", folder);
  });
  checkFile<ced::CPrinterManager>(bytes, "printers.xml", [](ced::CPrinterManager& manager, const wxString& folder) {
    manager.load(folder);
  });
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}
