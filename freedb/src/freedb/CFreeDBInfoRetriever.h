#pragma once

#include <vector>

#include "freedb/CAudioCDInfo.h"
#include "freedb/CFreeDBDiscInfo.h"
#include "freedb/CFreeDBQueryCommand.h"
#include "freedb/CFreeDBReadCommand.h"

namespace freedb {

// The whole CDDB lookup of an audio disc: query, choice of a match, read,
// with the next server of the list tried when a query or read fails or
// misses its deadline. The caller polls `work` from its window loop until
// it answers true.
class CFreeDBInfoRetriever : public veko::CObject {
public:
  enum { Start = 0, Query = 1, SelectResult = 2, DiscDialog = 3, Read = 4, Finished = 5 };

  // An empty server list means the default server of the settings.
  CFreeDBInfoRetriever(const CFreeDBDiscInfo& disc, const veko::String& clientName,
                       const veko::String& clientVersion, IFreeDBHandler* handler,
                       std::vector<veko::P<veko::IURI>> servers = {});
  ~CFreeDBInfoRetriever() override;

  bool work();
  void cancel();
  // The deadline of each query and read, per server. For tests, which
  // shorten it; the program keeps the setting (getServerTimeoutMs).
  void setServerTimeout(int32_t milliseconds) { serverTimeoutMs = milliseconds; }

  int32_t getState() const { return state; }
  veko::P<CAudioCDInfo> getResult() const { return result; }
  bool hasError() const { return errorFlag; }
  const veko::String& getErrorText() const { return errorText; }
  // What a status window shows while the lookup is in its current state.
  veko::String getStatusText() const;

private:
  void startQuery();
  void runQuery();
  void selectResult();
  void choose();
  void runRead();

  int32_t state = Start;
  veko::P<CAudioCDInfo> result;
  veko::P<CFreeDBQueryCommand> query;
  veko::P<CFreeDBReadCommand> read;
  veko::P<CFreeDBDiscDesc> match;
  bool errorFlag = false;
  veko::String errorText;
  int32_t queryAttempts = 0;
  int32_t readAttempts = 0;
  int32_t serverTimeoutMs;
  std::vector<veko::P<veko::IURI>> servers;
  veko::String clientName;
  veko::String clientVersion;
  CFreeDBDiscInfo discInfo;
  IFreeDBHandler* handler;
};

// The localised status text of a lookup state: Query, SelectResult,
// DiscDialog, Read and Finished each have one; any other state gives the null
// text, so the caller keeps the text it shows.
veko::String getLookupStatusText(int32_t state);

// Two match titles are similar when their title parts, reduced to lower-case
// letters and digits, contain one another and differ in length at most twice.
bool areSimilarTitles(const veko::String& first, const veko::String& second);

} // namespace freedb
