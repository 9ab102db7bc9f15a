#pragma once

#include <cstdint>

namespace ced {

// Command ids that menus, tools, accelerators and pages of the wizard share.
namespace wizardcommand {
constexpr int Help = 11499;
// The help book's contents, from the ? menu (F1 shows the page's topic).
constexpr int HelpContents = 11498;
constexpr int OpenProject = 11500;
constexpr int NewProject = 11501;
constexpr int SaveProject = 11502;
constexpr int SaveProjectAs = 11503;
constexpr int ExportProject = 11900;
constexpr int SaveAsTemplate = 10699;
constexpr int MainMenu = 10700;
constexpr int Language = 11899;
constexpr int ThemeEditor = 11901;
constexpr int Reserved = 12003;
} // namespace wizardcommand

// Bits of the wizard's option mask, each switching a feature on.
namespace wizardoption {
constexpr uint32_t PlainMenu = 0x1;
constexpr uint32_t TabsAtBottom = 0x80;
constexpr uint32_t Templates = 0x8000;
constexpr uint32_t ExportProject = 0x20000;
} // namespace wizardoption

} // namespace ced
