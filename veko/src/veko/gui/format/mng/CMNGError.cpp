/*
 * Builds the MNG error and copies it whole, code included, when cloned through its base.
 */
#include "veko/gui/format/mng/CMNGError.h"

namespace veko::gui::format::mng {

CMNGError::CMNGError(const String& message, int32_t c) : CError(message, String::fromLatin1("MNG Error")), code(c) {}

P<CException> CMNGError::clone() const { return P<CException>(new CMNGError(*this), adoptRef); }

} // namespace veko::gui::format::mng
