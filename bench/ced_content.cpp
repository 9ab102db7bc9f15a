// 1000 content field expressions of a cover's texts and table rows, beside
// a plain std::string builder that writes the same texts from the same
// values without reading any expression.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "ced/content/CContent.h"

namespace {

// Evaluates a fixed mix of 1000 field expressions against a content of twelve items, and builds
// matching texts by hand from the same entries. expressions() decides the kind by index modulo
// five and the row by index modulo twelve. The plain builder repeats the modulo five in its own
// switch, so the two switches have to change together.
struct SEntry {
  std::string title;
  std::string performer;
  double seconds;
};

// The titles have 27 or 28 characters, long enough that the list expression's limit of 20 takes
// effect.
const std::vector<SEntry>& entries() {
  static const std::vector<SEntry> list = [] {
    std::vector<SEntry> made;
    for (int i = 0; i < 12; ++i)
      made.push_back({"Track number " + std::to_string(i + 1) + " of the night", "Performer " + std::to_string(i), 180.5 + i});
    return made;
  }();
  return list;
}

veko::P<ced::CContent> content() {
  auto made = ced::CContent::create();
  made->setTitle("A Night at the Hall");
  made->setSubtitle("Recorded live");
  for (const SEntry& entry : entries()) {
    auto item = veko::makeP<ced::CContentItem>();
    item->setTitle(wxString::FromUTF8(entry.title));
    item->setPerformer(wxString::FromUTF8(entry.performer));
    item->setDuration(entry.seconds);
    made->addItem(item.get());
  }
  return made;
}

// A cover's mix: header texts, a list with arguments, and per-row cells.
struct SExpression {
  const char* text;
  // Index of the item that a cell expression is about, 0 to 11, or -1 for texts that belong to no
  // row.
  int row;
};

// Gives 200 expressions of each kind. Index 13, for example, is of kind 3 and asks for the title
// of row 1.
std::vector<SExpression> expressions() {
  std::vector<SExpression> list;
  for (int i = 0; i < 1000; ++i) {
    switch (i % 5) {
    case 0: list.push_back({"$title", -1}); break;
    case 1: list.push_back({"$title $subtitle", -1}); break;
    case 2: list.push_back({"$items(/,true,20,..)", -1}); break;
    case 3: list.push_back({"$item-title", i % 12}); break;
    default: list.push_back({"$item-duration", i % 12}); break;
    }
  }
  return list;
}

void BM_FieldExpressions(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the content and the strings that use wx.
  wxInitializer wx;
  veko::P<ced::CContent> made = content();
  const std::vector<SExpression> list = expressions();
  std::vector<wxString> texts;
  // Converted ahead of the loop, so making the wxString is not counted as evaluation.
  for (const SExpression& e : list) texts.push_back(e.text);
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < list.size(); ++i) {
      wxString shown = made->evaluate(texts[i], list[i].row);
      // Summing the lengths gives each result a use, so the work cannot be dropped as dead code.
      bytes += shown.length();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list.size()));
}

// Cuts off fractions of a second: 180.5 becomes 180 and prints as 3:00, and 191.5 prints as 3:11.
std::string duration(double seconds) {
  char text[32];
  int minutes = int(seconds) / 60;
  std::snprintf(text, sizeof(text), "%d:%02d", minutes, int(seconds) - minutes * 60);
  return text;
}

void BM_PlainStringBuilder(benchmark::State& state) {
  const std::vector<SEntry>& list = entries();
  const std::vector<SExpression> shapes = expressions();
  const std::string title = "A Night at the Hall", subtitle = "Recorded live";
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      std::string shown;
      // Uses the index, not the expression's text. Only the last two kinds read the row, since the
      // others carry -1, which is no valid index.
      switch (i % 5) {
      case 0: shown = title; break;
      case 1: shown = title + " " + subtitle; break;
      case 2:
        for (size_t n = 0; n < list.size(); ++n) {
          if (!shown.empty()) shown += "/";
          shown += std::to_string(n + 1) + " ";
          const std::string& name = list[n].title;
          // Names of 20 characters or more keep 18 and gain two dots, 20 in total: "Track number 1
          // of the night" becomes "Track number 1 of ..".
          shown += name.size() < 20 ? name : name.substr(0, 18) + "..";
        }
        break;
      case 3: shown = list[size_t(shapes[i].row)].title; break;
      default: shown = duration(list[size_t(shapes[i].row)].seconds); break;
      }
      bytes += shown.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(shapes.size()));
}

} // namespace

BENCHMARK(BM_FieldExpressions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainStringBuilder)->Unit(benchmark::kMicrosecond);
