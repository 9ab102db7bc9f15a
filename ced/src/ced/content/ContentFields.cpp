#include "ced/content/ContentFields.h"

#include <algorithm>
#include <vector>

#include <wx/datetime.h>

#include "ced/content/CContent.h"
#include "ced/text/Formatting.h"
#include "ced/text/Texts.h"
#include "wxutil/Locale.h"

namespace ced {

namespace {

struct SContentId {
  const char* id;
  const char* key;
  const char* english;
  const char* sample;
};

const SContentId ContentIds[] = {
    {"$title", "ced.ContentId.ContentTitle", "Title", "This is a nice long title so we need space"},
    {"$type-string", "ced.ContentId.ContentTypeStr", "Content-Type", "This is the content type"},
    {"$current-date", "ced.ContentId.ContentCurrentDate", "Current Date", ""},
    {"$subtitle", "ced.ContentId.ContentSubtitle", "Subtitle", "This is a nice long subtitle so we need space"},
    {"$items", "ced.ContentId.ContentItems", "Content", ""},
    {"$item-title", "ced.ContentId.ContentItemsTitle", "Title", ""},
    {"$item-duration", "ced.ContentId.ContentItemsDuration", "Duration", ""},
    {"$item-filename", "ced.ContentId.ContentItemDisplayFileName", "Display-Filename", ""},
    {"$item-performer", "ced.ContentId.ContentItemPerformer", "Performer", ""},
    {"$item-thumb", "ced.ContentId.ContentItemThumb", "Thumbnail", ""},
    {"$item-size", "ced.ContentId.ContentItemSize", "Size", ""},
    {"$item-index", "ced.ContentId.ContentItemIndex", "Index", ""},
    {"$items-total-duration", "ced.ContentId.ContentItemsTotalDuration", "Total Duration", ""},
    {"$items-total-size", "ced.ContentId.ContentItemsTotalSize", "Total Size", ""},
};

const SContentId* findId(const wxString& id) {
  for (const SContentId& entry : ContentIds)
    if (id.IsSameAs(entry.id, false)) return &entry;
  return nullptr;
}

// Bits: 1 music, 2 data, 4 video, 8 backup.
struct SApplicability {
  const char* id;
  unsigned types;
};

const SApplicability Applicability[] = {{"$item-title", 1 | 4 | 8}, {"$item-index", 1 | 4}, {"$item-filename", 2},
                                        {"$item-performer", 1},      {"$item-duration", 1 | 4}, {"$item-size", 2},
                                        {"$item-thumb", 4}};

enum Field {
  FieldTitle,
  FieldTypeString,
  FieldCurrentDate,
  FieldSubtitle,
  FieldTotalSize,
  FieldTotalDuration,
  FieldItems,
  FieldItemIndex,
  FieldItemPerformer,
  FieldItemFilename,
  FieldItemDuration,
  FieldItemSize,
  FieldItemTitle,
  FieldNone
};

const char* const FieldNames[] = {"$title",      "$type-string",     "$current-date",  "$subtitle",
                                  "$items-total-size", "$items-total-duration", "$items", "$item-index",
                                  "$item-performer",   "$item-filename",  "$item-duration", "$item-size",
                                  "$item-title"};

Field fieldOf(const wxString& name) {
  for (int field = 0; field < FieldNone; ++field)
    if (name.IsSameAs(FieldNames[field], false)) return Field(field);
  return FieldNone;
}

// Split at every ","; a final empty argument does not count.
std::vector<wxString> argumentsOf(const wxString& inside) {
  std::vector<wxString> arguments;
  size_t start = 0;
  for (;;) {
    size_t comma = inside.find(',', start);
    if (comma == wxString::npos) {
      if (start < inside.length()) arguments.push_back(inside.substr(start));
      return arguments;
    }
    arguments.push_back(inside.substr(start, comma - start));
    start = comma + 1;
  }
}

} // namespace

bool readContentNumber(const wxString& text, double& out) {
  wxString plain = text;
  plain.Replace(wxutil::getLocaleDecimalPoint(), ".");
  plain.Replace(",", ".");
  return plain.ToCDouble(&out);
}

wxString getContentIdDisplayName(const wxString& id) {
  const SContentId* entry = findId(id);
  return entry ? translateText(entry->key, entry->english) : id;
}

wxString getContentIdSampleText(const wxString& id) {
  const SContentId* entry = findId(id);
  return entry ? wxString(entry->sample) : wxString();
}

bool isContentFieldApplicable(const wxString& id, ContentType type) {
  for (const SApplicability& entry : Applicability)
    if (id.IsSameAs(entry.id, false)) return type >= 0 && type <= 3 && (entry.types & (1u << type)) != 0;
  return true;
}

bool CContent::isFieldApplicable(const wxString& id) const { return isContentFieldApplicable(id, type); }

wxString CContent::evaluate(const wxString& text, int row) const {
  wxString output;
  // The pieces after each "$"; once only "$" signs remain nothing more comes.
  std::vector<wxString> pieces;
  size_t dollar = text.find('$');
  while (dollar != wxString::npos) {
    size_t next = text.find('$', dollar + 1);
    pieces.push_back(text.substr(dollar + 1, next == wxString::npos ? wxString::npos : next - dollar - 1));
    dollar = next;
  }
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  if (pieces.empty()) return output;

  // Arguments belong to the whole text: a field with them stands alone.
  const size_t open = text.find('(');
  wxString argumentName;
  std::vector<wxString> arguments;
  if (open != wxString::npos) {
    argumentName = text.substr(0, open);
    size_t close = text.find(')', open + 1);
    if (close != wxString::npos) arguments = argumentsOf(text.substr(open + 1, close - open - 1));
  }
  const CContentItem* entry = row >= 0 && row < int(items.size()) ? items[size_t(row)].get() : nullptr;

  for (const wxString& piece : pieces) {
    size_t first = piece.find_first_not_of(' ');
    size_t last = piece.find_last_not_of(' ');
    wxString leading = first == wxString::npos ? piece : piece.substr(0, first);
    wxString trailing = last == wxString::npos ? wxString() : piece.substr(last + 1);
    wxString name = open != wxString::npos ? argumentName
                                           : "$" + (last == wxString::npos ? wxString() : piece.substr(0, last + 1));
    output += leading;
    switch (fieldOf(name)) {
    case FieldTitle:
      output += title;
      break;
    case FieldTypeString:
      output += getContentTypeDisplayName(type);
      break;
    case FieldCurrentDate:
      output += wxDateTime::Now().FormatDate();
      break;
    case FieldSubtitle:
      output += subtitle;
      break;
    case FieldTotalSize: {
      int64_t total = 0;
      for (const auto& item : items)
        if (item->hasValue(CContentItem::HasSize)) total += item->getSize();
      output += formatSize(total);
      break;
    }
    case FieldTotalDuration: {
      // Each step keeps only whole seconds, as the list shows them.
      int64_t total = 0;
      for (const auto& item : items)
        if (item->hasValue(CContentItem::HasDuration)) total = int64_t(double(total) + item->getDuration());
      output += formatDuration(double(total));
      break;
    }
    case FieldItems: {
      wxString separator = arguments.size() >= 1 ? arguments[0] : wxString("*");
      bool numbering = arguments.size() >= 2 && arguments[1].IsSameAs("true", false);
      double limit = -1;
      if (arguments.size() >= 3) {
        double value = 0;
        limit = readContentNumber(arguments[2], value) ? std::min(value, 100.0) : -1;
      }
      wxString ellipsis = arguments.size() >= 4 ? arguments[3] : wxString("..");
      wxString list;
      for (size_t i = 0; i < items.size(); ++i) {
        const CContentItem& item = *items[i];
        if (!item.hasValue(CContentItem::HasTitle)) continue;
        if (!list.empty()) list += separator;
        if (numbering) list << int(i + 1) << ' ';
        const wxString& name = item.getTitle();
        if (limit == -1 || double(name.length()) < limit) {
          list += name;
        } else {
          double count = limit - double(ellipsis.length());
          list += count < 0 ? name : name.substr(0, size_t(count));
          list += ellipsis;
        }
      }
      output += list;
      break;
    }
    case FieldItemIndex:
      if (entry) output << row + 1;
      break;
    case FieldItemPerformer:
      if (entry) output += entry->getPerformer();
      break;
    case FieldItemFilename:
      if (entry) output += entry->getDisplayFileName();
      break;
    case FieldItemDuration:
      if (entry && entry->hasValue(CContentItem::HasDuration)) output += formatDuration(entry->getDuration());
      break;
    case FieldItemSize:
      if (entry && entry->hasValue(CContentItem::HasSize)) output += formatSize(entry->getSize());
      break;
    case FieldItemTitle:
      if (entry) output += entry->getTitle();
      break;
    case FieldNone:
      break;
    }
    output += trailing;
  }
  return output;
}

} // namespace ced
