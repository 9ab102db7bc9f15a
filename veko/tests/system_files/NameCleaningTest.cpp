/*
 * Checks in two tables how names and paths are made valid: toValidFileName treats its input as a
 * single name, toValidPath as segments divided by "/". Each row gives the input, the replacement
 * for invalid characters and the expected text. Both functions must also defuse "." and "..", so
 * that a result joined to a folder stays below it.
 */
#include <gtest/gtest.h>

#include "SystemFilesSupport.h"

namespace veko::test {

namespace {

// The null replacement: invalid characters become their UTF-8 bytes as %XX.
constexpr const char* Percent = nullptr;

// Null is passed on as String() and not through u8, since it selects another result: "a:b?c"
// becomes "a_b_c" with "_", but "a%3Ab%3Fc" with null.
String replacementOf(const char* r) { return r ? u8(r) : String(); }

struct SNameCase {
  const char* name;
  const char* replacement;
  const char* expected;
};

class FileNameCleaning : public ::testing::TestWithParam<SNameCase> {};

TEST_P(FileNameCleaning, Cleans) {
  const SNameCase& c = GetParam();
  EXPECT_EQ(c.expected, show(getSystem()->toValidFileName(u8(c.name), replacementOf(c.replacement))))
      << "name: '" << c.name << "'";
}

// Blanks are cut at both ends but kept inside. "." and ".." are replaced only when they are the
// whole name, so "..." and "..mp3" pass. The order shows in two rows: " .. " is trimmed first and
// then caught, while "/.." has already become "_.." and is no longer a parent name.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameCleaning,
    ::testing::Values(SNameCase{"a:b?c", "_", "a_b_c"}, SNameCase{"a:b?c", Percent, "a%3Ab%3Fc"},
                      SNameCase{"<>:\"/\\|?*", "-", "---------"}, SNameCase{"tab\there\nand\r", "_", "tab_here_and_"},
                      SNameCase{"bell\x07" "del\x7f", Percent, "bell%07del%7F"},
                      SNameCase{"Motörhead – Ace", "_", "Motörhead – Ace"},
                      SNameCase{"  inner  blanks  ", "_", "inner  blanks"}, SNameCase{"a/b", "", "ab"},
                      SNameCase{"AC/DC", "+", "AC+DC"}, SNameCase{"\xF0\x9F\x8E\xB5 song", "_", "\xF0\x9F\x8E\xB5 song"},
                      // Names that would name the folder itself or its parent.
                      SNameCase{"..", "_", "__"}, SNameCase{".", "_", "_"}, SNameCase{" .. ", "_", "__"},
                      SNameCase{"..", Percent, "%2E%2E"}, SNameCase{"...", "_", "..."},
                      SNameCase{"..mp3", "_", "..mp3"}, SNameCase{"/..", "_", "_.."}, SNameCase{"", "_", ""}));

// With `driveColon` the colon of a leading drive such as "C:" is kept; other colons are still
// replaced.
struct SPathCase {
  const char* path;
  const char* replacement;
  bool driveColon;
  const char* expected;
};

class PathCleaning : public ::testing::TestWithParam<SPathCase> {};

TEST_P(PathCleaning, Cleans) {
  const SPathCase& c = GetParam();
  EXPECT_EQ(c.expected, show(getSystem()->toValidPath(u8(c.path), replacementOf(c.replacement), c.driveColon)))
      << "path: '" << c.path << "'";
}

// Only "/" divides segments; a backslash is an invalid character, so "a/b\c" becomes "a/b_c".
// Leading slashes are dropped, which makes each result relative or, with a drive colon, start at
// the drive. The dot rule applies to each segment: "a/./b/." gives "a/_/b/_", while "..b" passes.
INSTANTIATE_TEST_SUITE_P(
    Table, PathCleaning,
    ::testing::Values(SPathCase{"C:/x:y", "_", true, "C:/x_y"}, SPathCase{"C:/x:y", "_", false, "C_/x_y"},
                      SPathCase{"/C:/x", "_", true, "C:/x"}, SPathCase{"a/b\\c", "_", false, "a/b_c"},
                      SPathCase{"Artist/Album?/01 *.mp3", Percent, false, "Artist/Album%3F/01 %2A.mp3"},
                      SPathCase{" a/b ", "_", false, "a/b"},
                      // Nothing leaves the folder the path is joined to.
                      SPathCase{"/etc/passwd", "_", false, "etc/passwd"}, SPathCase{"//x", "_", false, "x"},
                      SPathCase{"../../x", "_", false, "__/__/x"}, SPathCase{"a/../b", Percent, false, "a/%2E%2E/b"},
                      SPathCase{"a/./b/.", "_", false, "a/_/b/_"}, SPathCase{"a/..b/c..", "_", false, "a/..b/c.."},
                      SPathCase{"..\\..\\x", "_", false, ".._.._x"}, SPathCase{"/", "_", false, ""}));

} // namespace

} // namespace veko::test
