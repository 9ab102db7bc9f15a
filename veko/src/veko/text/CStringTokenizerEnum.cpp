#include "veko/text/CStringTokenizerEnum.h"

#include "veko/text/CString.h"

namespace veko {

namespace {

// The working copy is zero-terminated: the text ends at its first NUL,
// also for a code-page or Latin-1 text that carries NULs in its length.
std::u16string wideCopy(const String& text, bool dropCarriageReturns) {
  String wide = text.toTerminatedWChar();
  const char16_t* units = reinterpret_cast<const char16_t*>(wide->getData());
  size_t n = static_cast<size_t>(wide->getByteLength() / 2);
  std::u16string out;
  out.reserve(n);
  for (size_t i = 0; i < n && units[i] != 0; ++i)
    if (!dropCarriageReturns || units[i] != u'\r') out.push_back(units[i]);
  return out;
}

} // namespace

CStringTokenizerEnum::CStringTokenizerEnum(const String& source, char16_t sep)
    : separator(sep), source(source), text(wideCopy(source, false)) {}

CStringTokenizerEnum::CStringTokenizerEnum(std::u16string workingCopy, char16_t sep)
    : separator(sep), text(std::move(workingCopy)) {}

bool CStringTokenizerEnum::hasMore() const { return position < text.size(); }

String CStringTokenizerEnum::next() {
  size_t end = text.find(separator, position);
  if (end == std::u16string::npos) end = text.size();
  size_t n = end - position;
  size_t from = position;
  // Past the separator; at the end the position stays.
  position = end < text.size() ? end + 1 : end;
  if (n == 0) return String(getEmptyWCharString());
  return String(text.data() + from, static_cast<int32_t>(n));
}

int32_t CStringTokenizerEnum::count() const {
  // The steps next() takes from the start, without the pieces.
  int32_t n = 0;
  for (size_t from = 0; from < text.size(); ++n) {
    size_t end = text.find(separator, from);
    from = end == std::u16string::npos ? text.size() : end + 1;
  }
  return n;
}

CStringLineTokenizerEnum::CStringLineTokenizerEnum(const String& source)
    : CStringTokenizerEnum(wideCopy(source, true), u'\n') {}

} // namespace veko
