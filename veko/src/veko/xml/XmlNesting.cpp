/*
 * Walks the text from one '<' to the next, without building a tree, and keeps a running count of
 * open elements that start tags raise and end tags lower.
 */
#include "veko/xml/XmlNesting.h"

#include <algorithm>

namespace veko {

namespace {

// The position after the terminator at or after `from`, or the end.
size_t skipPast(std::string_view text, size_t from, std::string_view terminator) {
  size_t found = text.find(terminator, from);
  return found == std::string_view::npos ? text.size() : found + terminator.size();
}

int32_t lineAt(std::string_view text, size_t position) {
  return 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

} // namespace

int32_t findExcessiveXmlNesting(std::string_view text, int32_t maxDepth) {
  int32_t depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('<', i);
    if (open == std::string_view::npos) break;
    std::string_view rest = text.substr(open);
    // The longer prefixes must be tested before "<!", or a '>' inside a comment or CDATA section
    // would end the skip early.
    if (rest.starts_with("<!--")) {
      i = skipPast(text, open + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = skipPast(text, open + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = skipPast(text, open + 2, "?>");
    } else if (rest.starts_with("<!")) {
      i = skipPast(text, open + 2, ">");
    } else if (rest.starts_with("</")) {
      // Stray end tags must not push the count below zero, which would hide later nesting.
      if (depth > 0) --depth;
      i = skipPast(text, open + 2, ">");
    } else {
      size_t j = open + 1;
      char quote = 0;
      // A '>' inside quotes, as in a="x>y", does not end the tag.
      while (j < text.size() && (quote || text[j] != '>')) {
        if (quote) {
          if (text[j] == quote) quote = 0;
        } else if (text[j] == '"' || text[j] == '\'') {
          quote = text[j];
        }
        ++j;
      }
      bool empty = j < text.size() && text[j - 1] == '/';
      // With maxDepth 2, "<a><b/><c><d>" counts 1, 1, 2, 3 and reports the line of <d>.
      if (!empty && ++depth > maxDepth) return lineAt(text, open);
      i = j + 1;
    }
  }
  return 0;
}

} // namespace veko
