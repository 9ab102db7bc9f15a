#pragma once

namespace ced {

class CStatusFrame;

// The status window of a reading step, centred over the main window with
// the skin's "24x24_Open.png", from construction to destruction.
class CWorkStatus {
public:
  CWorkStatus(const char* key, const char* english);
  ~CWorkStatus();
  CWorkStatus(const CWorkStatus&) = delete;
  CWorkStatus& operator=(const CWorkStatus&) = delete;
  CStatusFrame* operator->() const { return frame; }

private:
  CStatusFrame* frame;
};

} // namespace ced
