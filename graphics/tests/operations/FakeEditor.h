/*
 * Stands in for the editor in operation tests by keeping guide lines and a selection in memory and
 * noting each add and remove call, so that a test can compare both the result and the sequence of
 * calls.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/components/IEditor.h"
#include "graphics/components/guides/CGuideLine.h"

namespace opstest {

// The editor as operations see it: guide lines and a selection, with a
// journal of the calls.
class CFakeEditor : public graphics::components::IEditor {
public:
  int32_t getGuideLineCount() override { return static_cast<int32_t>(guides.size()); }
  void addGuideLine(graphics::components::CGuideLine* line) override {
    calls.push_back("add");
    guides.emplace_back(line);
  }
  void removeGuideLine(graphics::components::CGuideLine* line) override {
    calls.push_back("remove");
    // Searches by identity, not by equal content. A line that is not held changes nothing,
    // although the call is already noted.
    auto found = std::find_if(guides.begin(), guides.end(), [line](const auto& g) { return g.get() == line; });
    if (found != guides.end()) guides.erase(found);
  }
  void setSelection(const graphics::components::ElementList& elements, bool) override { selection = elements; }
  graphics::components::ElementList getSelection() override { return selection; }
  veko::P<graphics::components::CGuideLine> getGuideLine(int32_t index) override {
    // An index out of range throws instead of returning an empty handle.
    return guides.at(static_cast<size_t>(index));
  }

  std::vector<veko::P<graphics::components::CGuideLine>> guides;
  graphics::components::ElementList selection;
  std::vector<std::string> calls;
};

} // namespace opstest
