// CDDB query replies: any text gives a result kind, with an error text only
// when it failed; the matches of a reply, printed as a match list, give the
// same matches again.
#include <cstdio>

#include "FuzzSupport.h"
#include "freedb/CFreeDBQueryCommand.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

using namespace veko;

namespace {

// The disc has a single track and the server is a loopback address, since replies go straight to
// parseReplyText and this harness sends no query itself.
P<freedb::CFreeDBQueryCommand> makeCommand() {
  freedb::CFreeDBDiscInfo disc;
  disc.addTrack(0, 150, 33000);
  P<IURI> server = CURI::create(String::fromLiteral("http://127.0.0.1:1/"));
  return makeP<freedb::CFreeDBQueryCommand>(disc, String::fromLiteral("Brindlex"), String::fromLiteral("2.1.0"),
                                            nullptr, server.get());
}

// Prints the matches in the shape of a 211 reply: a status line, then category, id and title on a
// line for each match, and a lone dot as the end.
std::string matchList(const freedb::CFreeDBQueryCommand& command) {
  std::string text = "211 close matches\r\n";
  for (const auto& match : command.getMatches()) {
    char id[16];
    // An id of 0x1f prints as 0000001f; eight digits and the terminator fit the 16 bytes.
    std::snprintf(id, sizeof id, "%08x", match->getDiscId());
    text += match->getCategory().toStdString() + " " + id + " " + match->getTitle().toStdString() + "\r\n";
  }
  return text + ".\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  // Both commands are built once and serve every input, so a parse has to replace whatever the
  // reply before it left behind.
  static P<freedb::CFreeDBQueryCommand> command = makeCommand();
  static P<freedb::CFreeDBQueryCommand> again = makeCommand();
  try {
    command->parseReplyText(fuzz::bytesOf(data, size));
  } catch (const CException&) {
    return 0;
  }
  int32_t kind = command->getResultKind();
  fuzz::require(kind == freedb::CFreeDBQueryCommand::Failed || kind == freedb::CFreeDBQueryCommand::NoMatch ||
                    kind == freedb::CFreeDBQueryCommand::Exact || kind == freedb::CFreeDBQueryCommand::Inexact,
                "a finished query has a result kind");
  // Comparing the two truth values checks both directions: a failure without a text is caught, and
  // so is a text without a failure.
  fuzz::require((kind == freedb::CFreeDBQueryCommand::Failed) == !command->getErrorText().isEmpty(),
                "only a failed query has an error text");
  if (kind != freedb::CFreeDBQueryCommand::Exact && kind != freedb::CFreeDBQueryCommand::Inexact) return 0;
  // This parse stands outside the try block, so an exception on the printed list ends the run as a
  // finding.
  again->parseReplyText(matchList(*command));
  // The list is printed with code 211, so even the match of an Exact reply comes back as Inexact.
  fuzz::require(again->getResultKind() == freedb::CFreeDBQueryCommand::Inexact, "a printed match list parses");
  // Equal counts must hold before the loop, which uses the first command's count to index both.
  fuzz::require(again->getMatchCount() == command->getMatchCount(), "a printed match list keeps its matches");
  for (int32_t i = 0; i < command->getMatchCount(); ++i) {
    auto first = command->getMatch(i);
    auto second = again->getMatch(i);
    fuzz::require(first->getCategory().equals(second->getCategory()) && first->getDiscId() == second->getDiscId() &&
                      first->getTitle().equals(second->getTitle()),
                  "a printed match gives the same match");
  }
  return 0;
}
