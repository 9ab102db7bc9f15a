// Paper formats beside the work they cannot avoid: loading and saving a
// formats.xml of 2000 formats beside TinyXML-2 parsing and printing the
// same file, and laying out 1000 disc designs on four-place sheets beside a
// plain loop that fills the same places.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml2.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "ced/format/CFormatsManager.h"
#include "ced/print/CPrintoutGenerator.h"
#include "graphics/elements/CDrawingElements.h"
#include "BenchWx.h"

namespace {

// Times loading, saving and sheet layout against simpler ways to do the same work. The files live
// in a temporary folder named after the process, so parallel runs do not collide. Its user part
// holds the generated input and its peer part takes the output of the save benchmarks, which
// leaves the input unchanged for whichever benchmark runs next. The input file and the designs are
// each made once, on first use.
std::filesystem::path benchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("ced_format_bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "user");
    std::filesystem::create_directories(path / "peer");
    return path;
  }();
  return folder;
}

wxString wx(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// A user formats.xml with 2000 formats of one sheet and three places each.
const std::filesystem::path& formatsFile() {
  // Made by the first benchmark that asks for it; the others get the stored path. The callers ask
  // before their loops, so generating the file is not timed.
  static const std::filesystem::path file = [] {
    // Has to come before the manager and its strings. The load and save benchmarks rely on this
    // call and do not start wx themselves.
    bench::startWxBase();
    auto manager = ced::CFormatsManager::create();
    manager->setUserFile(wxFileName(wx(benchFolder() / "user"), "formats.xml"));
    for (int i = 0; i < 2000; ++i) {
      auto format = ced::CDocumentFormat::create();
      format->setId(wxString::Format("bench.%d", i));
      format->setName("%a4_sheet %labels");
      format->setVendor("Acme");
      // Mixes the flag through the file: 667 of the 2000 formats are standard, the rest are not.
      format->setStandard(i % 3 == 0);
      auto sheet = format->getSheet(0);
      for (int type : {5, 5, 1}) {
        auto item = sheet->addItem(ced::CSheetItemFormat::NewInstance(type).get());
        // The distance runs from 10.5 to 16.5 in steps of one, so neighbouring formats differ in
        // their numbers too.
        item->setTopDistance(10.5 + i % 7);
        item->setLeftDistance(12.25);
        item->setBackgroundOverlap(2);
      }
      manager->AddFormat(format.get());
    }
    manager->save();
    return benchFolder() / "user" / "formats.xml";
  }();
  return file;
}

void FormatsLoad_Ours(benchmark::State& state) {
  const wxString folder = wx(formatsFile().parent_path());
  for (auto _ : state) {
    // A fresh manager for each pass, so formats from earlier passes cannot pile up or be met again
    // as duplicates.
    auto manager = ced::CFormatsManager::create();
    // The first folder is one that this benchmark does not create; the formats are in the second.
    manager->load(folder + "/none", folder);
    benchmark::DoNotOptimize(manager->getFormatCount());
  }
}

// The toolkit's XML parser alone, which the formats file is read with.
void FormatsLoad_WxXmlOnly(benchmark::State& state) {
  const wxString path = wx(formatsFile());
  for (auto _ : state) {
    // Declared inside the loop, so the time includes freeing the parsed tree as well as building
    // it.
    wxXmlDocument document;
    benchmark::DoNotOptimize(document.Load(path, "UTF-8"));
  }
}

void FormatsLoad_TinyXml(benchmark::State& state) {
  const std::string path = formatsFile().string();
  for (auto _ : state) {
    tinyxml2::XMLDocument document;
    benchmark::DoNotOptimize(document.LoadFile(path.c_str()));
  }
}

void FormatsSave_Ours(benchmark::State& state) {
  const wxString folder = wx(formatsFile().parent_path());
  auto manager = ced::CFormatsManager::create();
  manager->load(folder + "/none", folder);
  // Set after loading, so the formats come from the generated file but are saved to another one.
  manager->setUserFile(wxFileName(wx(benchFolder() / "peer"), "ours.xml"));
  for (auto _ : state) manager->save();
}

// The toolkit's XML writer alone on the loaded file, into memory.
void FormatsSave_WxXmlOnly(benchmark::State& state) {
  wxXmlDocument document;
  document.Load(wx(formatsFile()), "UTF-8");
  for (auto _ : state) {
    // A new, empty stream each pass. Without it the output would grow from pass to pass, and no
    // disk is involved here, unlike in the other two save benchmarks.
    wxMemoryOutputStream out;
    benchmark::DoNotOptimize(document.Save(out, 1));
  }
}

void FormatsSave_TinyXml(benchmark::State& state) {
  tinyxml2::XMLDocument document;
  document.LoadFile(formatsFile().string().c_str());
  // The path is put together before the loop, which leaves only printing and writing the file in
  // the timing.
  const std::string out = (benchFolder() / "peer" / "tinyxml.xml").string();
  for (auto _ : state) benchmark::DoNotOptimize(document.SaveFile(out.c_str()));
}

// A designed disc with one element.
class BenchDesign : public ced::CPrintableDesign {
public:
  BenchDesign() : format(ced::CSheetItemFormat::NewInstance(5)), document(graphics::CGraphicDocument::create()) {
    veko::P<graphics::CGraphicDummy> element(new graphics::CGraphicDummy(), veko::adoptRef);
    document->addElement(element.get());
  }
  // Returns a plain pointer to an object the design holds, so it is good only as long as the
  // design lives.
  ced::CSheetItemFormat* getItemFormat() const override { return format.get(); }
  graphics::CGraphicDocument* getDocument() const override { return document.get(); }

private:
  veko::P<ced::CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

// One paper of four disc places and 1000 designs for it.
const std::vector<ced::PrintSource>& thousandDesigns() {
  // The layout benchmarks share this list, so its construction costs neither of them any measured
  // time.
  static const std::vector<ced::PrintSource> made = [] {
    ced::PrintSource source;
    source.inUse = true;
    source.format = ced::CDocumentFormat::create();
    // The places are made with the same type number, 5, as the designs' own item format, so place
    // and design are of one kind.
    for (int i = 0; i < 4; ++i) source.format->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(5).get());
    for (int i = 0; i < 1000; ++i) source.designs.emplace_back(new BenchDesign(), veko::adoptRef);
    return std::vector<ced::PrintSource>{source};
  }();
  return made;
}

void Layout_Ours(benchmark::State& state) {
  const auto& input = thousandDesigns();
  // Kept for the whole run; what is timed is one generate() call and the release of its printout.
  auto generator = ced::CPrintoutGenerator::create();
  for (auto _ : state) {
    auto printout = generator->generate(input);
    benchmark::DoNotOptimize(printout->getSheetCount());
  }
}

// The same places filled by hand: a new sheet of four empty places when the
// last one is full.
void Layout_PlainLoop(benchmark::State& state) {
  const auto& input = thousandDesigns().front();
  for (auto _ : state) {
    std::vector<std::vector<const ced::CPrintableDesign*>> sheets;
    // Starts as if a sheet were already full, so the first design opens a sheet without a special
    // case.
    size_t used = 4;
    for (const auto& design : input.designs) {
      // Designs 0 to 3 fill the first sheet and design 4 opens the second, which makes 250 sheets
      // for 1000 designs.
      if (used == 4) {
        sheets.emplace_back(4, nullptr);
        used = 0;
      }
      // Stores borrowed pointers; the designs belong to the static list and outlive the sheets.
      sheets.back()[used++] = design.get();
    }
    benchmark::DoNotOptimize(sheets.data());
  }
}

BENCHMARK(FormatsLoad_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatsLoad_WxXmlOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatsLoad_TinyXml)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatsSave_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatsSave_WxXmlOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(FormatsSave_TinyXml)->Unit(benchmark::kMillisecond);
// Layout is reported in microseconds but loading and saving in milliseconds, so convert before
// comparing across the two groups.
BENCHMARK(Layout_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(Layout_PlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
