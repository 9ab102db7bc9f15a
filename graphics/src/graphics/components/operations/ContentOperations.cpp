#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/components/operations/COperationAssignElement.h"
#include "graphics/components/operations/COperationChangeAnimation.h"
#include "graphics/components/operations/COperationClearElement.h"
#include "graphics/components/operations/COperationConvertToTextCircle.h"
#include "graphics/components/operations/COperationGuideline.h"
#include "graphics/components/operations/COperationImageChangeBitmap.h"
#include "graphics/components/operations/COperationSetCircleType.h"
#include "graphics/components/operations/COperationSetModified.h"
#include "graphics/components/operations/COperationSetRichTextBuffer.h"
#include "graphics/components/operations/COperationSetScaleMargins.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/skin/CSkinManager.h"

namespace graphics::components {

namespace {

// A copy of the element that holds its current content.
veko::P<graphics::CGraphicElement> backupOf(graphics::CGraphicElement* element) {
  veko::P<graphics::CGraphicElement> copy = element->clone();
  copy->assign(element);
  return copy;
}

} // namespace

veko::P<COperationSetScaleMargins> COperationSetScaleMargins::create(graphics::CGraphicContainer* container,
                                                                     const wxString& description) {
  return veko::makeP<COperationSetScaleMargins>(container, description);
}

bool COperationSetScaleMargins::execute() {
  const auto images = castElements<graphics::CGraphicImage>();
  savedMargins.clear();
  for (auto* image : images) {
    savedMargins.push_back(image->getScaleMargins());
    image->setScaleMargins(margins);
  }
  return true;
}

void COperationSetScaleMargins::undo() {
  const auto images = castElements<graphics::CGraphicImage>();
  for (size_t i = 0; i < images.size() && i < savedMargins.size(); ++i) images[i]->setScaleMargins(savedMargins[i]);
}

veko::P<COperationImageChangeBitmap> COperationImageChangeBitmap::create(graphics::CGraphicContainer* container,
                                                                         const wxString& description) {
  return veko::makeP<COperationImageChangeBitmap>(container, description);
}

bool COperationImageChangeBitmap::execute() {
  const auto images = castElements<graphics::CGraphicImage>();
  for (auto* image : images) {
    image->setName(newName);
    if (newBitmap) {
      image->setFileName(newFile);
      image->setBitmap(*newBitmap);
    } else {
      image->clearContent();
      image->setFileName(newFile);
    }
  }
  return true;
}

void COperationImageChangeBitmap::undo() {
  const auto images = castElements<graphics::CGraphicImage>();
  for (auto* image : images) {
    if (oldBitmap) {
      image->setBitmap(*oldBitmap);
    } else {
      image->clearContent();
    }
    image->setName(oldName);
    image->setFileName(oldFile);
  }
}

veko::P<COperationSetModified> COperationSetModified::create(graphics::CGraphicContainer* container,
                                                             const wxString& description, bool modified) {
  return veko::makeP<COperationSetModified>(container, description, modified);
}

bool COperationSetModified::execute() {
  savedModified.clear();
  for (const auto& element : elements) {
    savedModified.push_back(element->isModified());
    element->setModified(modified);
  }
  return true;
}

void COperationSetModified::undo() {
  for (size_t i = 0; i < elements.size() && i < savedModified.size(); ++i) elements[i]->setModified(savedModified[i]);
}

veko::P<COperationAssignElement> COperationAssignElement::create(graphics::CGraphicContainer* container,
                                                                 const wxString& description,
                                                                 graphics::CGraphicElement* source) {
  return veko::makeP<COperationAssignElement>(container, description, source);
}

bool COperationAssignElement::execute() {
  backups.clear();
  for (const auto& element : elements) {
    veko::P<graphics::CGraphicElement> copy = backupOf(element.get());
    copy->setSelected(false);
    backups.push_back(copy);
  }
  for (const auto& element : elements) {
    element->assign(source.get());
    element->setModified(true);
  }
  return true;
}

void COperationAssignElement::undo() {
  for (size_t i = 0; i < elements.size() && i < backups.size(); ++i) {
    const uint32_t flags = elements[i]->getFlags();
    elements[i]->assign(backups[i].get());
    elements[i]->setFlags(flags);
  }
}

veko::P<COperationClearElement> COperationClearElement::create(graphics::CGraphicContainer* container,
                                                               const wxString& description) {
  return veko::makeP<COperationClearElement>(container, description);
}

bool COperationClearElement::execute() {
  backups.clear();
  for (const auto& element : elements) backups.push_back(backupOf(element.get()));
  for (const auto& element : elements) element->clearContent();
  return true;
}

void COperationClearElement::undo() {
  for (size_t i = 0; i < elements.size() && i < backups.size(); ++i) elements[i]->assign(backups[i].get());
}

veko::P<COperationSetRichTextBuffer> COperationSetRichTextBuffer::create(graphics::CGraphicContainer* container,
                                                                         const wxString& description) {
  return veko::makeP<COperationSetRichTextBuffer>(container, description);
}

COperationSetRichTextBuffer::COperationSetRichTextBuffer(graphics::CGraphicContainer* container,
                                                         const wxString& description)
    : COperationElement(container, description), factory(graphics::CSkinManager::getInstance()) {}

COperationSetRichTextBuffer::~COperationSetRichTextBuffer() = default;

void COperationSetRichTextBuffer::setBuffer(const wxRichTextBuffer* buffer) {
  newBuffer.reset(buffer && factory ? factory->createRichTextBuffer(buffer) : nullptr);
}

bool COperationSetRichTextBuffer::execute() {
  if (!newBuffer || elements.empty()) return false;
  auto* text = veko::checkedCastTo<graphics::CGraphicText>(elements.front().get());
  if (text->getRichTextBuffer() && !oldBuffer) oldBuffer.reset(factory->createRichTextBuffer(text->getRichTextBuffer()));
  text->setRichTextBuffer(newBuffer.get());
  return true;
}

void COperationSetRichTextBuffer::undo() {
  if (elements.empty()) return;
  auto* text = veko::checkedCastTo<graphics::CGraphicText>(elements.front().get());
  if (oldBuffer) {
    text->setRichTextBuffer(oldBuffer.get());
  } else {
    text->clearContent();
  }
}

veko::P<COperationChangeAnimation> COperationChangeAnimation::create(graphics::CGraphicContainer* container,
                                                                     const wxString& description) {
  return veko::makeP<COperationChangeAnimation>(container, description);
}

bool COperationChangeAnimation::execute() {
  const auto images = castElements<graphics::animation::CGraphicAnimationImage>();
  savedAnimations.clear();
  for (auto* image : images) {
    savedAnimations.push_back(image->getAnimation());
    image->setAnimation(animation.get());
  }
  return true;
}

void COperationChangeAnimation::undo() {
  const auto images = castElements<graphics::animation::CGraphicAnimationImage>();
  for (size_t i = 0; i < images.size() && i < savedAnimations.size(); ++i)
    images[i]->setAnimation(savedAnimations[i].get());
}

veko::P<COperationSetCircleType> COperationSetCircleType::create(graphics::CGraphicContainer* container,
                                                                 const wxString& description, int32_t unused) {
  return veko::makeP<COperationSetCircleType>(container, description, unused);
}

bool COperationSetCircleType::execute() {
  const auto circles = castElements<graphics::CGraphicTextCircle>();
  savedTypes.clear();
  for (auto* circle : circles) {
    savedTypes.push_back(circle->getCircleType());
    circle->setCircleType(circleType);
  }
  return true;
}

void COperationSetCircleType::undo() {
  const auto circles = castElements<graphics::CGraphicTextCircle>();
  for (size_t i = 0; i < circles.size() && i < savedTypes.size(); ++i) circles[i]->setCircleType(savedTypes[i]);
}

veko::P<COperationConvertToTextCircle> COperationConvertToTextCircle::create(
    graphics::CGraphicContainer* container, const wxString& description) {
  return veko::makeP<COperationConvertToTextCircle>(container, description);
}

bool COperationConvertToTextCircle::execute() {
  const auto texts = castElements<graphics::CGraphicText>();
  replacements.clear();
  for (size_t i = 0; i < texts.size(); ++i) {
    graphics::CGraphicElement* element = elements[i].get();
    veko::P<graphics::CGraphicTextCircle> circle(new graphics::CGraphicTextCircle, veko::adoptRef);
    circle->setAttachment(element->getAttachment().get());
    circle->setAttachmentValue(element->getAttachmentValue());
    circle->setCenter(element->getCenter());
    const graphics::CPointD size = element->getSize();
    const double side = std::max(size.x, size.y) * 0.5;
    circle->setSize(graphics::CPointD(side, side));
    circle->setRichTextBuffer(texts[i]->getRichTextBuffer());
    replacements.emplace_back(elements[i], circle);
    if (container) container->replaceElementEverywhere(element, circle.get());
  }
  return true;
}

void COperationConvertToTextCircle::undo() {
  if (!container) return;
  for (const auto& [element, circle] : replacements) container->replaceElementEverywhere(circle.get(), element.get());
}

veko::P<graphics::CGraphicTextCircle> COperationConvertToTextCircle::getReplacement(
    graphics::CGraphicElement* element) const {
  for (const auto& [original, circle] : replacements) {
    if (original.get() == element) return circle;
  }
  return nullptr;
}

veko::P<COperationAddGuideline> COperationAddGuideline::create(const wxString& description, CGuideLine* line) {
  return veko::makeP<COperationAddGuideline>(description, line);
}

bool COperationAddGuideline::execute() {
  if (!editor || !guideLine) return false;
  editor->addGuideLine(guideLine.get());
  return true;
}

void COperationAddGuideline::undo() {
  if (editor && guideLine) editor->removeGuideLine(guideLine.get());
}

veko::P<COperationRemoveGuideline> COperationRemoveGuideline::create(const wxString& description,
                                                                     CGuideLine* line) {
  return veko::makeP<COperationRemoveGuideline>(description, line);
}

bool COperationRemoveGuideline::execute() {
  if (!editor || !guideLine) return false;
  editor->removeGuideLine(guideLine.get());
  return true;
}

void COperationRemoveGuideline::undo() {
  if (editor && guideLine) editor->addGuideLine(guideLine.get());
}

} // namespace graphics::components
