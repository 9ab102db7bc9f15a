// A program's own static objects are built before those of the base
// library it links after them: string operations in them must already see
// the Unicode table.
#include <gtest/gtest.h>

#include "veko/text/String.h"
#include "veko/text/UnicodeTable.h"

namespace veko {
namespace {

struct SEarlyTexts {
  SEarlyTexts()
      : sameIgnoringCase(String::fromLatin1("Stra\xdf" "e \xc4rger").equalsIgnoreCase(String::fromLatin1("STRA\xdf" "E \xe4RGER"))),
        upper(String::fromLatin1("\xe9t\xe9").toUpperCase().toStdString()),
        limit(CUnicodeTable::getLimit()) {}
  bool sameIgnoringCase;
  std::string upper;
  uint32_t limit;
};

const SEarlyTexts earlyTexts;

TEST(UnicodeTableAtStartUp, StaticObjectsBuiltBeforeTheLibrarysSeeTheTable) {
  EXPECT_EQ(earlyTexts.limit, 0x2FA1Eu);
  EXPECT_TRUE(earlyTexts.sameIgnoringCase);
  EXPECT_EQ(earlyTexts.upper, "\xc3\x89T\xc3\x89");
}

} // namespace
} // namespace veko
