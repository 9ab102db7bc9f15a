#pragma once

#include "ced/document/CProject.h"
#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/text/Words.h"

namespace cedtest {

// A disc format of one label, known to the formats manager once asked for,
// ticked as the project's disc: a wizard walk then goes past the target page.
inline void useWalkDisc(ced::CProject& project) {
  ced::CFormatsManager* formats = ced::CFormatsManager::getInstance();
  if (!formats->findFormat("walk.disc")) {
    veko::P<ced::CDocumentFormat> disc = ced::CDocumentFormat::create();
    disc->setId("walk.disc");
    disc->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc).get());
    formats->AddFormat(disc.get());
  }
  project.getDocument(ced::TargetDisc)->setFormat(formats->findFormat("walk.disc"));
  project.getDocument(ced::TargetDisc)->setUsed(true);
}

} // namespace cedtest
