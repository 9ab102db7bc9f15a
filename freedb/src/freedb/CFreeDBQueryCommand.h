#pragma once

#include <string>
#include <vector>

#include "freedb/CFreeDBCommand.h"
#include "freedb/CFreeDBDiscDesc.h"
#include "freedb/CFreeDBDiscInfo.h"

namespace freedb {

// "cddb query" for a disc; the reply becomes a result kind and matches.
class CFreeDBQueryCommand : public CFreeDBCommand {
public:
  enum { Failed = -1, Running = 0, NoMatch = 1, Exact = 2, Inexact = 3 };

  // A disc info whose id is not computed yet is computed on a copy first.
  CFreeDBQueryCommand(const CFreeDBDiscInfo& disc, const veko::String& clientName,
                      const veko::String& clientVersion, IFreeDBHandler* handler, veko::IURI* server);

  int32_t getResultKind() const { return resultKind; }
  int32_t getMatchCount() const { return static_cast<int32_t>(matches.size()); }
  veko::P<CFreeDBDiscDesc> getMatch(int32_t index) const;
  const std::vector<veko::P<CFreeDBDiscDesc>>& getMatches() const { return matches; }
  const veko::String& getErrorText() const { return errorText; }

  void setError(const veko::String& text) override;

  // The text parser on its own, for a reply already in hand.
  void parseReplyText(const std::string& text);

protected:
  void parseReply() override;

private:
  bool parseMatchLine(const std::string& text, size_t& at);
  bool parseMatchList(const std::string& text);
  void fail(const veko::String& text);

  int32_t resultKind = Running;
  std::vector<veko::P<CFreeDBDiscDesc>> matches;
  veko::String errorText;
};

// "cmd=cddb+query+..." for a disc whose id is computed.
std::string makeQueryBody(const CFreeDBDiscInfo& disc, const veko::String& clientName,
                          const veko::String& clientVersion);

// "&hello=anon+anon+<name>+<version>&proto=6", both values form-encoded.
std::string makeHelloTail(const veko::String& clientName, const veko::String& clientVersion);

} // namespace freedb
