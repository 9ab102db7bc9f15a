#pragma once

#include <vector>

#include "ced/document/CItem.h"
#include "ced/format/CDocumentFormat.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxXmlNode;

namespace ced {

class CContent;

// The design of one target: its paper format, whether the user chose it,
// and one item per item type of the target that the format offers.
class CDocument : public veko::CObject {
public:
  // Target types: 0 DVD case, 1 booklet, 2 slim case, 3 jewel case, 4
  // Blu-ray case, 5 disc.
  explicit CDocument(int targetType);

  // Not used, no items; the paper format stays.
  void reset();
  bool isUsed() const { return used; }
  void setUsed(bool on) { used = on; }
  int getTargetType() const { return targetType; }

  veko::P<CDocumentFormat> getFormat() const { return format; }
  // Keeps the items of the types the format offers (with their drawings,
  // resized to the new item formats) and drops the others.
  void setFormat(CDocumentFormat* newFormat);

  int getItemCount() const { return static_cast<int>(items.size()); }
  veko::P<CItem> getItem(int index) const { return items.at(static_cast<size_t>(index)); }
  // The fold counts only for booklet, slim case and jewel case front.
  veko::P<CItem> findItem(int itemType, bool folded) const;

  // The format by the "format" id in the formats manager (an unknown id
  // gives an empty format with that id); a piece the format does not offer
  // keeps its drawing on the type's default measures.
  void readXml(wxXmlNode* element, graphics::IResourceInputStore* store);
  void writeXml(wxXmlNode* element, graphics::IResourceOutputStore* store);

  void applyContent(CContent* content);
  void updateContentTables(CContent* content);

  // The other's paper format, shared, as a reset one keeps it: the items
  // stay as they are.
  void keepFormatOf(const CDocument& other);
  // Takes the other's items, format and use; the target type stays.
  void takeStateOf(CDocument& other);

private:
  std::vector<veko::P<CItem>> items;
  veko::P<CDocumentFormat> format;
  bool used = false;
  int targetType;
};

veko::P<CDocument> createDocument(int targetType);

} // namespace ced
