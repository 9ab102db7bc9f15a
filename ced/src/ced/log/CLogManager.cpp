#include "ced/log/CLogManager.h"

#include "veko/log/ILog.h"

namespace ced {

CLogManager::CLogManager(const veko::String&, const veko::String&, const veko::String&) {}
CLogManager::~CLogManager() = default;
veko::String CLogManager::buildSystemInformation(const veko::String&, const veko::String&) { return veko::String(); }

} // namespace ced
