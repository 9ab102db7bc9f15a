#pragma once

#include <string>

#include "freedb/CAudioCDInfo.h"
#include "freedb/CFreeDBCommand.h"
#include "freedb/CFreeDBDiscDesc.h"
#include "freedb/CFreeDBDiscInfo.h"

namespace freedb {

// "cddb read" of one match; the xmcd record of the reply becomes a
// CAudioCDInfo.
class CFreeDBReadCommand : public CFreeDBCommand {
public:
  enum { Failed = -1, Running = 0, Read = 1 };
  // Audio discs hold at most 99 tracks, named TTITLE0 to TTITLE98; higher
  // numbers are ignored.
  static constexpr int32_t MaxTracks = CFreeDBDiscInfo::MaxTracks;

  // A match whose category is not a CDDB category name finishes the command
  // at once with the invalid-reply error: it never reaches a request.
  CFreeDBReadCommand(const CFreeDBDiscDesc& match, const veko::String& clientName,
                     const veko::String& clientVersion, IFreeDBHandler* handler, veko::IURI* server);

  int32_t getResultKind() const { return resultKind; }
  veko::P<CAudioCDInfo> getCDInfo() const { return resultKind == Read ? cdInfo : nullptr; }
  const veko::String& getErrorText() const { return errorText; }
  void setError(const veko::String& text) override;

  // The text parser on its own, for a reply already in hand.
  void parseReplyText(const std::string& text);

protected:
  void parseReply() override;

private:
  bool parseXmcd(const std::string& text);
  void parseXmcdLine(const std::string& bytes);

  int32_t resultKind = Running;
  veko::P<CAudioCDInfo> cdInfo;
  veko::String errorText;
};

} // namespace freedb
