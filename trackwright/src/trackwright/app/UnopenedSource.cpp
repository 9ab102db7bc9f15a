/*
 * Explains a refused source by trying the file itself, whose own error takes precedence over the
 * refusals of the plug-ins.
 */
#include "trackwright/app/UnopenedSource.h"

#include "qmx2/plugin/CPluginHandler.h"
#include "veko/errors/CException.h"
#include "veko/files/RegularFile.h"
#include "veko/uri/IURI.h"

namespace trackwright {

veko::String unopenedSourceReason(veko::IURI& uri) {
  veko::String reasons = qmx2::common::CPluginHandler::getLastTrialFailures();
  try {
    // Opened only for the exception it may throw.
    veko::CRegularFileForReading file(uri);
  } catch (const veko::CException& e) {
    return e.getMessage();
  }
  return reasons;
}

} // namespace trackwright
