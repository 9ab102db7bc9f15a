// JSON parse and print against nlohmann::json, over the same UTF-8
// documents. Ours runs the way the JSON value store uses the parser and the
// printer: the UTF-8 text of the file is parsed; the printed text is
// converted to UTF-8 and written to an output stream. nlohmann parses from
// the bytes in memory and dumps into a string, which is then written to the
// same kind of stream. Further runs of ours: the store's whole load from a
// stream (text-file reader and parse, and the reader alone), a UTF-16 text,
// a peekable stream of UTF-16 units.
//
// The prints of both depend much on how the allocator hands out and takes
// back each iteration's large output buffer (fresh pages fault in); with
// GLIBC_TUNABLES=glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=268435456
// the runs show the work alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <cstdio>
#include <string>
#include <utility>

#include "veko/json/CJsonParser.h"
#include "veko/json/CJsonPrinter.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CPeekableInStream.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/ITextFileReader.h"
#include "veko/text/IString.h"
#include "veko/values/IVariant.h"

namespace {

using veko::P;

enum class Doc { Records, Text, Numbers };

// Settings-like records: keys, short texts, integers, doubles, flags and a
// small array in each.
std::string makeRecords(int records) {
  std::string text = "{\"items\":[";
  for (int i = 0; i < records; ++i) {
    if (i) text += ',';
    text += "{\"id\":" + std::to_string(i * 7919) + ",\"name\":\"Track number " + std::to_string(i) +
            " \\u00e4\",\"gain\":" + std::to_string(i * 0.125 - 3.5) + ",\"enabled\":" +
            (i % 2 ? "true" : "false") + ",\"path\":\"/music/album " + std::to_string(i % 50) +
            "/file.flac\",\"tags\":[\"rock\",\"live\"," + std::to_string(i % 5) + "],\"extra\":null}";
  }
  text += "],\"version\":3}";
  return text;
}

// Text-heavy entries, as a web service's reply: longer texts in several
// scripts, raw and escaped, with line breaks, quotes and emoji.
std::string makeText(int entries) {
  static const char* const titles[] = {
      "Stra\xC3\x9F" "enmusik f\xC3\xBCr ein gro\xC3\x9F" "es Orchester",
      "\xE3\x83\x86\xE3\x83\xBC\xE3\x83\x9E\xE6\x9B\xB2 (\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\x96)",
      "Caf\xC3\xA9 del Mar \\u2013 \\\"Chill\\\" edition",
      "Nocturne \xF0\x9F\x8E\xB5 op. 9 no. 2 \\ud83c\\udfb9",
  };
  std::string text = "{\"results\":[";
  for (int i = 0; i < entries; ++i) {
    if (i) text += ',';
    text += "{\"title\":\"" + std::string(titles[i % 4]) + "\",\"artist\":\"Ensemble " + std::to_string(i % 97) +
            "\",\"comment\":\"Recorded live,\\nremastered in " + std::to_string(1990 + i % 30) +
            ".\\tSide \\\"A\\\" \\/ \xC2\xBD speed \xE2\x80\x94 notes: \\u00e9t\\u00e9 \\u00fcber alles\","
            "\"lyrics\":\"" +
            std::string(titles[(i + 1) % 4]) + " \xE2\x80\xA6 " + std::string(titles[(i + 2) % 4]) + "\"}";
  }
  text += "]}";
  return text;
}

// Measurement series: arrays of doubles and integers.
std::string makeNumbers(int rows) {
  std::string text = "{\"series\":[";
  for (int i = 0; i < rows; ++i) {
    if (i) text += ',';
    text += '[';
    text += std::to_string(i);
    text += ',';
    text += std::to_string(i * 1000003LL % 2147483647);
    text += ',';
    for (int k = 0; k < 6; ++k) {
      char number[32];
      std::snprintf(number, sizeof number, "%.17g", (i * 7 + k) * 0.0123456789 - 12.5);
      text += number;
      text += ',';
    }
    text += std::to_string(-i * 31);
    text += "e-3,";
    text += std::to_string(i % 2);
    text += ".5E+2]";
  }
  text += "]}";
  return text;
}

const std::string& document(Doc doc) {
  static const std::string records = makeRecords(2000);
  static const std::string text = makeText(1200);
  static const std::string numbers = makeNumbers(2500);
  switch (doc) {
  case Doc::Records: return records;
  case Doc::Text: return text;
  default: return numbers;
  }
}

P<veko::IMemoryBlock> blockOf(const void* bytes, size_t size) {
  P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(size));
  block->assign(bytes, static_cast<int32_t>(size));
  return block;
}

// The JSON store's parse: the UTF-8 text as the text-file reader hands it
// over (String::fromUTF8 over the file's bytes), then parse.
void BM_JsonParse_Veko(benchmark::State& state, Doc doc) {
  const std::string& text = document(doc);
  for (auto _ : state) {
    P<veko::IVariant> root = veko::CJsonParser().parse(veko::String::fromUTF8(text));
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The JSON store's whole load: the text-file reader over the stream, then
// parse; and the reader alone, for its share.
void readAsTheStoreDoes(benchmark::State& state, Doc doc, bool parse) {
  const std::string& text = document(doc);
  P<veko::IMemoryBlock> block = blockOf(text.data(), text.size());
  for (auto _ : state) {
    P<veko::CMemoryIOStream> in = veko::CMemoryIOStream::create(block.get());
    veko::CTextFileReader reader(in.get(), veko::TextUTF8);
    if (parse) benchmark::DoNotOptimize(veko::CJsonParser().parse(reader.getText()).get());
    else benchmark::DoNotOptimize(reader.getText().get());
  }
}
void BM_JsonParse_VekoStore(benchmark::State& state, Doc doc) { readAsTheStoreDoes(state, doc, true); }
void BM_TextFileReader(benchmark::State& state, Doc doc) { readAsTheStoreDoes(state, doc, false); }

void BM_JsonParse_Nlohmann(benchmark::State& state, Doc doc) {
  const std::string& text = document(doc);
  for (auto _ : state) {
    nlohmann::json root = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The JSON store's save: print, as UTF-8, into the stream.
void BM_JsonPrint_Veko(benchmark::State& state, Doc doc) {
  P<veko::IVariant> root = veko::CJsonParser().parse(veko::String::fromUTF8(document(doc)));
  P<veko::CMemoryIOStream> out = veko::CMemoryIOStream::create();
  for (auto _ : state) {
    out->clear();
    veko::String utf8 = veko::CJsonPrinter::print(root, false).toUTF8();
    out->write(utf8->getData(), utf8->getByteLength());
    benchmark::DoNotOptimize(out.get());
  }
}

void BM_JsonPrint_Nlohmann(benchmark::State& state, Doc doc) {
  nlohmann::json root = nlohmann::json::parse(document(doc));
  P<veko::CMemoryIOStream> out = veko::CMemoryIOStream::create();
  for (auto _ : state) {
    out->clear();
    std::string text = root.dump();
    out->write(text.data(), static_cast<int32_t>(text.size()));
    benchmark::DoNotOptimize(out.get());
  }
}

// Ours from a UTF-16 text in memory.
void BM_JsonParse_VekoWide(benchmark::State& state, Doc doc) {
  veko::String wide = veko::String::fromUTF8(document(doc)).toWChar();
  veko::CJsonParser parser;
  for (auto _ : state) {
    P<veko::IVariant> root = parser.parse(wide);
    benchmark::DoNotOptimize(root.get());
  }
}

// Ours from a peekable stream of UTF-16 units.
void BM_JsonParse_VekoPeekable(benchmark::State& state, Doc doc) {
  veko::String wide = veko::String::fromUTF8(document(doc)).toWChar();
  P<veko::IMemoryBlock> block = blockOf(wide->getData(), static_cast<size_t>(wide->getByteLength()));
  veko::CJsonParser parser;
  for (auto _ : state) {
    P<veko::CMemoryIOStream> in = veko::CMemoryIOStream::create(block.get());
    parser.setInput(veko::createPeekableInStreamFromIn(P<veko::IInStream>(in.get())));
    P<veko::IVariant> root = parser.parseStream();
    benchmark::DoNotOptimize(root.get());
  }
}

// Each benchmark over each document, named "<benchmark>/<document>".
const bool registered = [] {
  const std::pair<const char*, void (*)(benchmark::State&, Doc)> benchmarks[] = {
      {"BM_JsonParse_Veko", &BM_JsonParse_Veko},         {"BM_JsonParse_Nlohmann", &BM_JsonParse_Nlohmann},
      {"BM_JsonPrint_Veko", &BM_JsonPrint_Veko},         {"BM_JsonPrint_Nlohmann", &BM_JsonPrint_Nlohmann},
      {"BM_JsonParse_VekoWide", &BM_JsonParse_VekoWide}, {"BM_JsonParse_VekoPeekable", &BM_JsonParse_VekoPeekable},
      {"BM_JsonParse_VekoStore", &BM_JsonParse_VekoStore}, {"BM_TextFileReader", &BM_TextFileReader},
  };
  const std::pair<const char*, Doc> documents[] = {
      {"records", Doc::Records}, {"text", Doc::Text}, {"numbers", Doc::Numbers}};
  for (const auto& [name, run] : benchmarks)
    for (const auto& [docName, doc] : documents)
      benchmark::RegisterBenchmark((std::string(name) + "/" + docName).c_str(), run, doc)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace
