// Text conversion, case-insensitive comparison and search on long texts,
// each beside a peer in the same run: glibc's iconv and ICU for conversion,
// ICU for case folding, std::u16string_view::find for search, and for the
// case-insensitive search ICU's u_strFoldCase into a ready buffer followed
// by std::u16string_view::find. Compare the pairs of one text kind (ascii,
// mixed, cjk): BM_X_Veko against BM_X_Iconv, BM_X_ICU, BM_X_U16StringView
// or BM_X_FoldedCopy.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <unicode/stringoptions.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "veko/text/String.h"

namespace {

// Measured in UTF-8 bytes. In UTF-16 the ASCII text takes twice as much, while CJK characters
// shrink from 3 bytes to 2.
constexpr size_t textBytes = 64 * 1024;

// About 64 KiB of UTF-8 of one kind: plain ASCII prose, European prose with
// accented letters and now and then a CJK word or an emoji, or CJK text.
std::string makeText(int64_t kind, size_t bytes = textBytes) {
  // The row is the kind and the column the piece, so kind must be 0, 1 or 2. Some literals are
  // split before an "e" because it is a hex digit and would otherwise be taken into the escape in
  // front of it.
  static const char* const pieces[3][4] = {
      {"The quick brown fox jumps over the lazy dog. ", "Track 12 of the disc plays for 4:31 minutes. ",
       "Playlists hold files, streams and folders. ", "Nothing but ASCII in this text, line after line.\n"},
      {"D\xC3\xA9j\xC3\xA0 vu, na\xC3\xAFve caf\xC3\xA9 and cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e. ",
       "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, sch\xC3\xB6ne Stra\xC3\x9F" "e. ",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E and \xF0\x9F\x8E\xB5 music. ", "Plain words between them, mostly.\n"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x82",
       "\xE4\xB8\xAD\xE6\x96\x87\xE6\xAD\x8C\xE6\x9B\xB2\xE5\x88\x97\xE8\xA1\xA8\xE3\x80\x82",
       "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\x85\xB8\xEB\x9E\x98\xE3\x80\x82",
       "\xE9\x9F\xB3\xE6\xA5\xBD\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\n"}};
  std::string text;
  // Whole pieces are added until the size is reached, so the text never ends inside a character.
  // It may be longer than asked for by less than one piece, which is why the benchmarks count
  // text.size().
  for (int i = 0; text.size() < bytes; ++i) text += pieces[kind][i % 4];
  return text;
}

// Uses the same numbering as the rows in makeText. The two tables must keep the same order, or
// results get the wrong label.
const char* kindName(int64_t kind) {
  static const char* const names[3] = {"ascii", "mixed", "cjk"};
  return names[kind];
}

// Registers a benchmark once for each kind. The number comes back as state.range(0).
void textKinds(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1)->Arg(2); }

// One iconv descriptor per direction, reused as a caller would.
class Iconv {
public:
  // iconv_open reports failure with the value -1 cast to its type, not with null.
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  }
  ~Iconv() { iconv_close(cd); }
  // Converts into a new buffer of capacity bytes; returns the bytes written.
  size_t run(const void* in, size_t inBytes, size_t capacity) {
    // Plain new leaves the characters unset, so no time goes into clearing the buffer. The
    // allocation itself is measured, as a conversion into a new string needs one as well.
    std::unique_ptr<char[]> out(new char[capacity]);
    char* src = const_cast<char*>(static_cast<const char*>(in));
    char* dst = out.get();
    size_t left = capacity;
    // A call without input or output puts the descriptor back into its initial state, so nothing
    // carries over from the previous run.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv moves both pointers on and counts both lengths down, so the bytes written are the
    // capacity minus what is left. Bad input or too small a buffer gives -1 and ends in the
    // exception.
    if (iconv(cd, &src, &inBytes, &dst, &left) == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
    benchmark::DoNotOptimize(out.get());
    return capacity - left;
  }

private:
  iconv_t cd;
};

// Copies the text into a standard string, so the peers work on the same characters without going
// through veko::String. The byte length is halved because a UTF-16 unit has two bytes. The local w
// keeps the data alive during the copy.
std::u16string toU16(const veko::String& s) {
  veko::String w = s.toTerminatedWChar();
  return std::u16string(w.wideData(), static_cast<size_t>(w->getByteLength() / 2));
}

// ---- UTF-8 to UTF-16 ----

void BM_UTF8ToUTF16_Veko(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  // Made once in UTF-8, so the loop times just the conversion in toWChar.
  veko::String s = veko::String::fromUTF8(text);
  for (auto _ : state) benchmark::DoNotOptimize(s.toWChar().get());
  // Throughput counts the UTF-8 size in both directions, so the figures can be compared whichever
  // encoding is the input.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_UTF8ToUTF16_Veko)->Apply(textKinds);

void BM_UTF8ToUTF16_Iconv(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  // Naming the byte order keeps iconv from putting a byte order mark in front of the result.
  Iconv conv("UTF-16LE", "UTF-8");
  // ASCII is the worst case for the capacity: each byte becomes a 2-byte unit. A 3-byte character
  // needs 2 bytes in UTF-16 and a 4-byte one needs 4.
  for (auto _ : state) benchmark::DoNotOptimize(conv.run(text.data(), text.size(), text.size() * 2 + 2));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_UTF8ToUTF16_Iconv)->Apply(textKinds);

void BM_UTF8ToUTF16_ICU(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  for (auto _ : state) {
    // Measure, then convert into a buffer of the final size, as we do.
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    // With no buffer ICU just reports the needed length in units and sets status to a buffer
    // overflow error, which is expected here.
    u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<int32_t>(text.size()), &status);
    // ICU functions return at once when status already holds an error, so without this reset the
    // real conversion would do nothing.
    status = U_ZERO_ERROR;
    // One unit more than the text, for the terminating zero that ICU adds when there is room.
    std::unique_ptr<UChar[]> out(new UChar[units + 1]);
    u_strFromUTF8(out.get(), units + 1, &units, text.data(), static_cast<int32_t>(text.size()), &status);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_UTF8ToUTF16_ICU)->Apply(textKinds);

// ---- UTF-16 to UTF-8 ----

void BM_UTF16ToUTF8_Veko(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  // Converted to UTF-16 before the loop, so just the way back to UTF-8 is timed.
  veko::String s = veko::String::fromUTF8(text).toWChar();
  for (auto _ : state) benchmark::DoNotOptimize(s.toUTF8().get());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_UTF16ToUTF8_Veko)->Apply(textKinds);

void BM_UTF16ToUTF8_Iconv(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  std::u16string wide = toU16(veko::String::fromUTF8(text));
  // A UTF-16 unit gives at most 3 bytes of UTF-8, and a surrogate pair gives 4 for its two units.
  // The capacity of three bytes per unit passed below is therefore enough.
  Iconv conv("UTF-8", "UTF-16LE");
  for (auto _ : state)
    benchmark::DoNotOptimize(conv.run(wide.data(), wide.size() * 2, wide.size() * 3 + 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_UTF16ToUTF8_Iconv)->Apply(textKinds);

void BM_UTF16ToUTF8_ICU(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  std::u16string wide = toU16(veko::String::fromUTF8(text));
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t bytes = 0;
    // Asks for the length first, as in the other direction, and the overflow error it leaves has
    // to be cleared in the same way.
    u_strToUTF8(nullptr, 0, &bytes, wide.data(), static_cast<int32_t>(wide.size()), &status);
    status = U_ZERO_ERROR;
    std::unique_ptr<char[]> out(new char[bytes + 1]);
    u_strToUTF8(out.get(), bytes + 1, &bytes, wide.data(), static_cast<int32_t>(wide.size()), &status);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_UTF16ToUTF8_ICU)->Apply(textKinds);

// ---- case-insensitive comparison: equal texts in upper and lower case ----

void BM_CompareIgnoreCase_Veko(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  // The case is changed before the loop, and the last toWChar makes sure that UTF-16 text is
  // compared. As the two sides are to match apart from case, the comparison has to go through the
  // whole text instead of stopping at an early difference.
  veko::String upper = veko::String::fromUTF8(text).toWChar().toUpperCase().toWChar();
  veko::String lower = veko::String::fromUTF8(text).toWChar().toLowerCase().toWChar();
  for (auto _ : state) benchmark::DoNotOptimize(upper->compareIgnoreCase(*lower, 0, -1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_CompareIgnoreCase_Veko)->Apply(textKinds);

void BM_CompareIgnoreCase_ICU(benchmark::State& state) {
  std::string text = makeText(state.range(0));
  // The case change is done by veko::String here too, so both benchmarks compare texts made by the
  // same code.
  std::u16string upper = toU16(veko::String::fromUTF8(text).toUpperCase());
  std::u16string lower = toU16(veko::String::fromUTF8(text).toLowerCase());
  for (auto _ : state) {
    // Set anew in each pass, since ICU would return without comparing if an earlier error were
    // still in it.
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(u_strCaseCompare(upper.data(), static_cast<int32_t>(upper.size()), lower.data(),
                                              static_cast<int32_t>(lower.size()), U_FOLD_CASE_DEFAULT, &status));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_CompareIgnoreCase_ICU)->Apply(textKinds);

// ---- search: a needle found only at the end of the text ----

const char* const needle = "needle in the haystack";

void BM_Find_Veko(benchmark::State& state) {
  // With the needle behind the text, each search has to cross the full length. Its 22 bytes are
  // part of text.size() and so of the throughput.
  std::string text = makeText(state.range(0)) + needle;
  veko::String hay = veko::String::fromUTF8(text).toWChar();
  veko::String what = veko::String::fromUTF8(needle).toWChar();
  for (auto _ : state) benchmark::DoNotOptimize(hay->find(*what, 0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_Find_Veko)->Apply(textKinds);

void BM_Find_U16StringView(benchmark::State& state) {
  std::string text = makeText(state.range(0)) + needle;
  std::u16string hay = toU16(veko::String::fromUTF8(text));
  std::u16string what = toU16(veko::String::fromUTF8(needle));
  // Refers to the characters of hay without copying them, so hay must stay unchanged while the
  // view is in use.
  std::u16string_view view(hay);
  for (auto _ : state) benchmark::DoNotOptimize(view.find(what));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_Find_U16StringView)->Apply(textKinds);

// The same search over 16 MiB, where the text no longer fits in the caches.
constexpr size_t largeTextBytes = 16 * 1024 * 1024;

void BM_FindLarge_Veko(benchmark::State& state) {
  std::string text = makeText(state.range(0), largeTextBytes) + needle;
  // In UTF-16 the ASCII kind grows to about 32 MiB, while the CJK kind falls to about two thirds
  // of its UTF-8 size.
  veko::String hay = veko::String::fromUTF8(text).toWChar();
  veko::String what = veko::String::fromUTF8(needle).toWChar();
  for (auto _ : state) benchmark::DoNotOptimize(hay->find(*what, 0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_FindLarge_Veko)->Apply(textKinds)->Unit(benchmark::kMillisecond);

void BM_FindLarge_U16StringView(benchmark::State& state) {
  std::string text = makeText(state.range(0), largeTextBytes) + needle;
  std::u16string hay = toU16(veko::String::fromUTF8(text));
  std::u16string what = toU16(veko::String::fromUTF8(needle));
  std::u16string_view view(hay);
  for (auto _ : state) benchmark::DoNotOptimize(view.find(what));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}
BENCHMARK(BM_FindLarge_U16StringView)->Apply(textKinds)->Unit(benchmark::kMillisecond);

// ---- case-insensitive search: the needle in another case, at the end ----

const char* const mixedCaseNeedle = "Needle In The Haystack";
// Differs in case from the needle put into the text, so an exact search would not find it, and a
// hit proves that case was ignored.
const char* const upperNeedle = "NEEDLE IN THE HAYSTACK";

// Shared by the 64 KiB and the 16 MiB benchmark, which differ in the size they pass.
void findIgnoreCaseVeko(benchmark::State& state, size_t bytes) {
  std::string text = makeText(state.range(0), bytes) + mixedCaseNeedle;
  veko::String hay = veko::String::fromUTF8(text).toWChar();
  veko::String what = veko::String::fromUTF8(upperNeedle).toWChar();
  // Checked once before the timing. A search that misses its target could look fast, so the
  // benchmark is marked as failed and its loop does not run.
  if (hay->findIgnoreCase(*what, 0).isNone()) state.SkipWithError("not found");
  for (auto _ : state) benchmark::DoNotOptimize(hay->findIgnoreCase(*what, 0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}

// The plain way: fold the whole text (into a buffer made beforehand), then
// search the folded needle in it.
void findIgnoreCaseFoldedCopy(benchmark::State& state, size_t bytes) {
  std::string text = makeText(state.range(0), bytes) + mixedCaseNeedle;
  std::u16string hay = toU16(veko::String::fromUTF8(text));
  std::u16string what = toU16(veko::String::fromUTF8(upperNeedle));
  // Folds into the given buffer and returns a view of the n units written. The view is valid as
  // long as that buffer is neither changed nor destroyed. Too small a buffer counts as a failure
  // and throws.
  auto fold = [](const std::u16string& in, std::u16string& out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), in.data(),
                              static_cast<int32_t>(in.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) throw std::runtime_error("u_strFoldCase");
    return std::u16string_view(out.data(), static_cast<size_t>(n));
  };
  // Folding can lengthen text: the German sharp s becomes two letters, and a few characters become
  // three units. Three times the length is enough for the worst case, here 66 units for 22.
  std::u16string foldedWhat(what.size() * 3, u'\0');
  // The needle is folded once, outside the loop. It has a buffer of its own because the buffer for
  // the text is overwritten in each pass.
  std::u16string_view needleView = fold(what, foldedWhat);
  std::u16string folded(hay.size() * 3, u'\0');
  if (fold(hay, folded).find(needleView) == std::u16string_view::npos) state.SkipWithError("not found");
  // Each pass folds the whole text again before searching, since that is the cost to be compared
  // with a search that needs no copy.
  for (auto _ : state) benchmark::DoNotOptimize(fold(hay, folded).find(needleView));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetLabel(kindName(state.range(0)));
}

// Like its three counterparts below, this fixes the text size so that the shared body gets the
// one-argument form BENCHMARK needs.
void BM_FindIgnoreCase_Veko(benchmark::State& state) { findIgnoreCaseVeko(state, textBytes); }
BENCHMARK(BM_FindIgnoreCase_Veko)->Apply(textKinds);

void BM_FindIgnoreCase_FoldedCopy(benchmark::State& state) { findIgnoreCaseFoldedCopy(state, textBytes); }
BENCHMARK(BM_FindIgnoreCase_FoldedCopy)->Apply(textKinds);

void BM_FindIgnoreCaseLarge_Veko(benchmark::State& state) { findIgnoreCaseVeko(state, largeTextBytes); }
// Reported in milliseconds, as one pass goes over 16 MiB of text.
BENCHMARK(BM_FindIgnoreCaseLarge_Veko)->Apply(textKinds)->Unit(benchmark::kMillisecond);

void BM_FindIgnoreCaseLarge_FoldedCopy(benchmark::State& state) { findIgnoreCaseFoldedCopy(state, largeTextBytes); }
BENCHMARK(BM_FindIgnoreCaseLarge_FoldedCopy)->Apply(textKinds)->Unit(benchmark::kMillisecond);

} // namespace
