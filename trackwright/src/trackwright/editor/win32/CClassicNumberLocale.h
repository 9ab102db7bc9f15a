#pragma once

namespace trackwright {

// While it lives, the calling thread reads and writes numbers as the "C"
// locale does: the editor's texts always use a point, whatever the host set.
class CClassicNumberLocale {
public:
  CClassicNumberLocale();
  ~CClassicNumberLocale();
  CClassicNumberLocale(const CClassicNumberLocale&) = delete;
  CClassicNumberLocale& operator=(const CClassicNumberLocale&) = delete;

private:
  void* previous = nullptr;
};

} // namespace trackwright
