#include "filetag/xiph/CXiphTag.h"

namespace filetag::xiph {

CXiphTag::CXiphTag(const veko::IURI& uri, EmptyText empty) : CTagLibFileTag(uri), emptyText(empty) {}

} // namespace filetag::xiph
