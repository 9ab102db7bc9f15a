// Writes the shipped paper formats to the file named on the command line
// (ced/data/formats.xml is made by it).
#include <cstdio>

#include <wx/init.h>

#include "DefaultFormats.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <formats.xml>\n", argv[0]);
    return 2;
  }
  wxInitializer wx;
  veko::P<ced::CFormatsManager> manager = ced::CFormatsManager::create();
  ced::addDefaultFormats(*manager);
  manager->setUserFile(wxFileName(wxString::FromUTF8(argv[1])));
  manager->save();
  return 0;
}
