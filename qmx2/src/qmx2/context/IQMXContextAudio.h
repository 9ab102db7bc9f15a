#pragma once

#include "qmx2/context/IQMXContext.h"

namespace qmx2::audio {

// The context as handlers and the application hold it.
class IQMXContextAudio : public virtual qmx2::common::IQMXContext {};

} // namespace qmx2::audio
