/*
 * Fills a printf-style format one argument at a time. Building the object copies the literal text
 * before the first field and parses that field; each value is then checked against the open field,
 * rendered and appended to the result, after which the scan moves on to the next field. A width or
 * precision written as a star takes its integer first. The rendering methods share the field state
 * and one scratch buffer, so arguments must come in field order, and the text can be read once no
 * field is open.
 */
#include "veko/text/CStringFormat.h"

#include <locale.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "veko/errors/CException.h"
#include "veko/text/CCodePointCursor.h"

namespace veko {

namespace {

const char* const tooManyFlags = "too many field flags specified in '";
const char* const invalidFormat = "invalid format string in '";
const char* const argumentMismatch = "argument does not match the field's format "
                                     "directive for '";
const char* const expectedWidth = "expected integer value (field width) in '";
const char* const expectedPrecision = "expected integer value (field precision) in '";

// Floating values print with the "C" decimal point whatever locale the
// process has set: the formatted texts are protocol lines and file names.
locale_t printLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

template <class... Args>
int printC(char* buffer, int32_t size, const char* format, Args... args) {
  // uselocale changes the calling thread alone, and the previous locale is put back before
  // returning. snprintf returns the length the whole text needs even when size cuts it short,
  // which doDouble uses to grow its buffer.
  locale_t previous = uselocale(printLocale());
  int n = std::snprintf(buffer, static_cast<size_t>(size), format, args...);
  uselocale(previous);
  return n;
}

bool isFormatDigit(uint32_t c) { return c >= '0' && c <= '9'; }

// Format strings come from language packs: a width or precision beyond this
// is refused, so that no field can make the sizes overflow or take minutes.
constexpr int64_t MaxFieldNumber = 65536;

// A scratch size computed in 64 bits from bounded parts.
int32_t scratchSize(int64_t size) { return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)); }

// A width or precision taken from an integer argument: negative values give 0.
int32_t fieldNumber(int64_t value, bool isSigned) {
  if (isSigned && value < 0) return 0;
  uint32_t low = static_cast<uint32_t>(value);
  return low > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(low);
}

} // namespace

// The first field is parsed here, so a malformed one already throws from the constructor, and a
// format without fields is complete at once.
CStringFormat::CStringFormat(const String& f) : format(f), result(String::fromLiteral(u"")) {
  goToNextFormatField();
}

CStringFormat::~CStringFormat() = default;

// The message constants end in an open quote; the format and the closing quote are added here.
void CStringFormat::fail(const char* method, const char* text) const {
  throw CInvalidArgError(String::fromLatin1(text) + format + "'", String::fromLatin1(method));
}

// Grows but does not shrink. Old bytes are not carried over, and the returned pointer is good
// until a later call needs a larger size.
char* CStringFormat::scratchOf(int32_t size) {
  if (size > scratchCapacity) {
    scratch.reset(new char[size]);
    scratchCapacity = size;
  }
  return scratch.get();
}

void CStringFormat::appendLatin1(const char* bytes, int32_t length) {
  if (length > 0) result = result.append(String::fromLatin1(bytes, length));
}

// ---- fields ----

void CStringFormat::goToNextFormatField() {
  if (scan.isNone()) return;
  kind = Kind::None;
  conversion = 0;
  widthFromArg = false;
  precisionFromArg = false;
  width = -1;
  precision = -1;
  zeroFlag = minusFlag = alternateFlag = plusFlag = spaceFlag = false;
  printfFormat[0] = '%';
  printfLength = 1;

  CharPosition stretch = scan;
  // Each round appends one literal stretch. With '50%% of %d' the first round adds '50' and a
  // percent sign, the second adds ' of ' and stops at the field.
  for (;;) {
    CharPosition percent = CharPosition::none();
    {
      CCodePointCursor cursor(*format, stretch);
      uint32_t c;
      while (cursor.next(c)) {
        if (c == '%') {
          percent = cursor.getPosition();
          break;
        }
      }
    }
    if (percent.isNone()) {
      if (stretch.index < format.getLength()) result = result.append(format.substring(stretch, percent));
      // A none scan marks the end of the format. Kind is None by now, so a surplus argument fails
      // its kind check instead of being dropped.
      scan = CharPosition::none();
      return;
    }
    if (percent.index > stretch.index) result = result.append(format.substring(stretch, percent));
    CharPosition after = percent;
    format->nextChar(after);
    CharPosition pair = after;
    if (format->nextChar(pair) == '%') {
      result = result.appendChars("%");
      stretch = pair;
      continue;
    }
    scan = after;
    parseField();
    return;
  }
}

// Reads one field in the order flags, width, precision, size, conversion, moving scan over what it
// accepts. Flags are also copied to printfFormat; width and precision stay numbers because a star
// may supply them later.
void CStringFormat::parseField() {
  const char* method = "CStringFormat::goToNextFormatField";
  // nextChar answers 0 at the end of the text, which no rule below accepts.
  auto peek = [this] {
    CharPosition p = scan;
    return format->nextChar(p);
  };
  auto advance = [this] { format->nextChar(scan); };
  auto number = [&] {
    int64_t n = 0;
    while (isFormatDigit(peek())) {
      n = n * 10 + (peek() - '0');
      // Tested at each digit, so n cannot overflow however long the run of digits is.
      if (n > MaxFieldNumber) fail(method, invalidFormat);
      advance();
    }
    return static_cast<int32_t>(n);
  };

  // strchr would also match the terminating zero and converts its argument to char, so 0 and
  // values from 128 up are ruled out first; U+0130 would otherwise read as '0'.
  for (uint32_t c = peek(); c != 0 && c < 128 && std::strchr("-+0 #", static_cast<int>(c)); c = peek()) {
    if (printfLength >= 6) fail(method, tooManyFlags);
    printfFormat[printfLength++] = static_cast<char>(c);
    switch (c) {
    case '-': minusFlag = true; break;
    case '+': plusFlag = true; break;
    case '0': zeroFlag = true; break;
    case ' ': spaceFlag = true; break;
    default: alternateFlag = true; break;
    }
    advance();
  }

  uint32_t c = peek();
  if (c == '*') {
    widthFromArg = true;
    advance();
  } else if (c >= '1' && c <= '9') {
    // A leading 0 has been taken as a flag by now: '%08d' gives zeroFlag and width 8.
    width = number();
  }

  if (peek() == '.') {
    advance();
    if (peek() == '*') {
      precisionFromArg = true;
      advance();
    } else {
      // A point without digits gives precision 0, as in printf.
      precision = number();
    }
  }

  c = peek();
  // Size modifiers such as l, hh, z or I64 are accepted and dropped, since the argument itself
  // brings its width in bits to doInt.
  switch (c) {
  case 'l':
  case 'h':
    advance();
    if (peek() == c) advance();
    break;
  case 'L':
  case 'j':
  case 'z':
  case 't': advance(); break;
  case 'I':
    advance();
    if (peek() != '6') fail(method, invalidFormat);
    advance();
    if (peek() != '4') fail(method, invalidFormat);
    advance();
    break;
  default: break;
  }

  c = peek();
  switch (c) {
  case 'd':
  case 'i':
  case 'o':
  case 'u':
  case 'x':
  case 'X': kind = Kind::Integer; break;
  case 'e':
  case 'E':
  case 'f':
  case 'g':
  case 'G': kind = Kind::Floating; break;
  case 'c':
  case 'C': kind = Kind::Character; break;
  case 's':
  case 'S': kind = Kind::Text; break;
  default: fail(method, invalidFormat);
  }
  conversion = static_cast<char>(c);
  advance();
}

// A "*" width or ".*" precision waiting for its integer takes this one.
bool CStringFormat::takeWaitingNumber(int64_t value, bool isSigned) {
  // The width is served before the precision, so '%*.*f' takes width, precision and value in three
  // calls.
  if (!widthFromArg && !precisionFromArg) return false;
  int32_t number = fieldNumber(value, isSigned);
  if (number > MaxFieldNumber) fail("CStringFormat::doInt", invalidFormat);
  if (widthFromArg) {
    width = number;
    widthFromArg = false;
    return true;
  }
  if (precisionFromArg) {
    precision = number;
    precisionFromArg = false;
    return true;
  }
  return false;
}

void CStringFormat::completePrintfFormat(char conv) {
  // The longest format has 6 characters of percent sign and flags, 5 of width, 6 of precision, the
  // conversion and the zero byte: 19 of the 48 bytes.
  int32_t n = printfLength;
  if (width >= 0) n += std::snprintf(printfFormat + n, sizeof printfFormat - n, "%d", width);
  if (precision >= 0) n += std::snprintf(printfFormat + n, sizeof printfFormat - n, ".%d", precision);
  printfFormat[n++] = conv;
  printfFormat[n] = 0;
}

// ---- values ----

void CStringFormat::doInt(int64_t value, bool isSigned, int32_t bits) {
  if (takeWaitingNumber(value, isSigned)) return;
  switch (kind) {
  case Kind::Integer: renderInteger(value, isSigned, bits); break;
  case Kind::Floating:
    doDouble(isSigned ? static_cast<double>(value) : static_cast<double>(static_cast<uint64_t>(value)));
    break;
  case Kind::Character: doChar(static_cast<uint32_t>(value)); break;
  default: fail("CStringFormat::doInt", argumentMismatch);
  }
}

void CStringFormat::renderInteger(int64_t value, bool isSigned, int32_t bits) {
  // x, X, o and u read every argument as unsigned, in the argument's own
  // width as printf does (a 32-bit -1 is "ffffffff", not sixteen digits);
  // d and i follow the argument's signedness.
  bool asSigned = isSigned && (conversion == 'd' || conversion == 'i');
  uint64_t base = conversion == 'x' || conversion == 'X' ? 16 : conversion == 'o' ? 8 : 10;
  bool negative = asSigned && value < 0;
  // Negating as unsigned keeps the smallest int64 value in range: its magnitude, 2 to the 63rd,
  // has no positive int64 form.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (!asSigned && bits == 32) magnitude &= 0xFFFFFFFFu;

  int32_t digits = 0;
  for (uint64_t m = magnitude; m; m /= base) ++digits;
  // Zero has no digits in this count, so it prints one '0' without a precision and no digit under
  // precision 0.
  int32_t count = precision < 0 ? std::max(digits, 1) : std::max(digits, precision);
  int32_t prefix = !alternateFlag ? 0 : base == 16 ? 2 : base == 8 ? 1 : 0;
  count += prefix;

  int32_t left = 0, right = 0;
  // With '%#06x' and 255 there are 2 digits and a prefix of 2; count grows from 4 to 6, which
  // leaves 4 places: '0x00ff'.
  if (width > count) {
    if (minusFlag)
      right = width - count;
    else if (zeroFlag)
      count = width;
    else
      left = width - count;
  }

  char* out = scratchOf(scratchSize(int64_t{left} + right + count + 2));
  int32_t n = 0;
  std::memset(out, ' ', left);
  n += left;
  if (asSigned) {
    if (negative)
      out[n++] = '-';
    else if (plusFlag)
      out[n++] = '+';
    else if (spaceFlag)
      out[n++] = ' ';
  }
  if (prefix > 0) out[n++] = '0';
  if (prefix > 1) out[n++] = conversion;
  const char* symbols = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  int32_t places = count - prefix;
  // Digits are written from the right; once magnitude is 0 the places left over get '0', which is
  // how precision and zero padding are filled.
  for (int32_t i = places - 1; i >= 0; --i) {
    out[n + i] = symbols[magnitude % base];
    magnitude /= base;
  }
  n += places;
  std::memset(out + n, ' ', right);
  n += right;
  appendLatin1(out, n);
  goToNextFormatField();
}

void CStringFormat::doDouble(double value) {
  const char* method = "CStringFormat::doDouble";
  if (widthFromArg) fail(method, expectedWidth);
  if (precisionFromArg) fail(method, expectedPrecision);
  if (kind != Kind::Floating) fail(method, argumentMismatch);
  completePrintfFormat(conversion);
  bool wide = conversion == 'f' || conversion == 'g' || conversion == 'G';
  // An estimate made before printing. '%.2f' gives 308 + 2 + 1 + 0 + 21 = 332 bytes; if that is
  // short, the length reported by snprintf sizes a second print.
  int32_t size = scratchSize(int64_t{std::max(width, wide ? 308 : 1)} + (precision >= 0 ? precision : 20) + 1 +
                             (conversion != 'f' ? 21 : 0) + 21);
  int n = printC(scratchOf(size), size, printfFormat, value);
  if (n >= size) n = printC(scratchOf(scratchSize(int64_t{n} + 1)), n + 1, printfFormat, value);
  if (n < 0) fail(method, invalidFormat);
  appendLatin1(scratch.get(), n);
  goToNextFormatField();
}

void CStringFormat::doChar(uint32_t codePoint) {
  // A character may also serve as a star's number or as an integer: u'A' under '%d' prints 65.
  // doInt comes back here just for a character field with no star waiting, so the two do not loop.
  if (widthFromArg || precisionFromArg || kind == Kind::Integer) {
    doInt(static_cast<int64_t>(codePoint), true, 32);
    return;
  }
  if (kind != Kind::Character) fail("CStringFormat::doChar", argumentMismatch);
  // The runtime's %c prints a single byte, so other characters are rendered as a one-character
  // string under the same width and flags.
  if (codePoint > 127) {
    kind = Kind::Text;
    const uint32_t text[2] = {codePoint, 0};
    doString(String::fromUTF32(text, 1));
    return;
  }
  completePrintfFormat('c');
  int32_t size = scratchSize(int64_t{std::max(width, 1)} + 21);
  int n = printC(scratchOf(size), size, printfFormat, static_cast<int>(codePoint));
  if (n < 0) fail("CStringFormat::doChar", invalidFormat);
  appendLatin1(scratch.get(), std::min(n, size - 1));
  goToNextFormatField();
}

void CStringFormat::doString(String text) {
  const char* method = "CStringFormat::doString";
  if (widthFromArg) fail(method, expectedWidth);
  if (precisionFromArg) fail(method, expectedPrecision);
  if (kind != Kind::Text) fail(method, argumentMismatch);
  int32_t n = text.getLength();
  if (precision >= 0 && precision < n) {
    // A cut string gets no padding, whatever the width.
    result = result.append(text.substring(0, precision));
  } else if (width > n) {
    // '%-5s' with 'ab' puts 3 spaces on the right; '%05s' gives '000ab'.
    int32_t padLength = width - n;
    char* pad = scratchOf(padLength);
    std::memset(pad, zeroFlag ? '0' : ' ', padLength);
    String padding = String::fromLatin1(pad, padLength);
    result = minusFlag ? result.append(text).append(padding) : result.append(padding).append(text);
  } else {
    result = result.append(text);
  }
  goToNextFormatField();
}

// ---- results ----

String CStringFormat::toString() {
  // Missing arguments are reported here, while a wrong or surplus one has already thrown when it
  // was pushed.
  if (kind != Kind::None || widthFromArg || precisionFromArg)
    throw CInvalidObjectStateError(String::fromLatin1("CStringFormat: not all parameters have been pushed in yet."));
  return result;
}

String CStringFormat::getResult() { return toString(); }

// ---- chaining ----

CStringFormat& CStringFormat::operator<<(const String& text) {
  doString(text);
  return *this;
}
CStringFormat& CStringFormat::operator<<(char value) {
  doInt(value, true, 32);
  return *this;
}
CStringFormat& CStringFormat::operator<<(signed char value) {
  doInt(value, true, 32);
  return *this;
}
CStringFormat& CStringFormat::operator<<(unsigned char value) {
  doInt(value, true, 32);
  return *this;
}
CStringFormat& CStringFormat::operator<<(short value) {
  doInt(value, true, 32);
  return *this;
}
CStringFormat& CStringFormat::operator<<(unsigned short value) {
  doInt(value, true, 32);
  return *this;
}
CStringFormat& CStringFormat::operator<<(int value) {
  doInt(value, true, 32);
  return *this;
}
// Marked unsigned so that 4294967295 prints as such under %d and not as -1.
CStringFormat& CStringFormat::operator<<(unsigned int value) {
  doInt(static_cast<int64_t>(value), false, 32);
  return *this;
}
CStringFormat& CStringFormat::operator<<(long value) {
  doInt(value, true);
  return *this;
}
CStringFormat& CStringFormat::operator<<(unsigned long value) {
  doInt(static_cast<int64_t>(value), false);
  return *this;
}
CStringFormat& CStringFormat::operator<<(long long value) {
  doInt(value, true);
  return *this;
}
CStringFormat& CStringFormat::operator<<(unsigned long long value) {
  doInt(static_cast<int64_t>(value), false);
  return *this;
}
CStringFormat& CStringFormat::operator<<(float value) {
  doDouble(value);
  return *this;
}
CStringFormat& CStringFormat::operator<<(double value) {
  doDouble(value);
  return *this;
}
CStringFormat& CStringFormat::operator<<(char16_t value) {
  doChar(value);
  return *this;
}

} // namespace veko
