#pragma once

#include <wx/string.h>

// The names of the document format's common attributes and children, made
// once: a name given as a literal is a new string at every call (converted
// from the locale's encoding when it is a narrow one), and a document has
// dozens of them per element.
namespace graphics::xmlname {

inline const wxString Alpha(L"alpha");
inline const wxString Blue(L"blue");
inline const wxString Bottom(L"bottom");
inline const wxString BottomFactor(L"bottom-factor");
inline const wxString Brush(L"brush");
inline const wxString Center(L"center");
inline const wxString Color(L"color");
inline const wxString Coloured(L"coloured");
inline const wxString ContentId(L"content-id");
inline const wxString ContentIndex(L"content-index");
inline const wxString CornerRadius(L"corner-radius");
inline const wxString End(L"end");
inline const wxString FalseText(L"false");
inline const wxString Gradient(L"gradient");
inline const wxString Green(L"green");
inline const wxString Group(L"group");
inline const wxString Groups(L"groups");
inline const wxString Height(L"height");
inline const wxString Left(L"left");
inline const wxString LeftFactor(L"left-factor");
inline const wxString MirrorX(L"mirror-x");
inline const wxString MirrorY(L"mirror-y");
inline const wxString Modified(L"modified");
inline const wxString Name(L"name");
inline const wxString Nr(L"nr");
inline const wxString Ok(L"ok");
inline const wxString Pen(L"pen");
inline const wxString PenWidthMm(L"pen-width-mm");
inline const wxString PointSize(L"pointsize");
inline const wxString Red(L"red");
inline const wxString Right(L"right");
inline const wxString RightFactor(L"right-factor");
inline const wxString Rotation(L"rotation");
inline const wxString Shape(L"shape");
inline const wxString Size(L"size");
inline const wxString Start(L"start");
inline const wxString Style(L"style");
inline const wxString Tag(L"tag");
inline const wxString Tags(L"tags");
inline const wxString TextId(L"text-id");
inline const wxString Top(L"top");
inline const wxString TopFactor(L"top-factor");
inline const wxString TrueText(L"true");
inline const wxString Type(L"type");
inline const wxString Underlined(L"underlined");
inline const wxString Unique(L"unique");
inline const wxString Visible(L"visible");
inline const wxString Weight(L"weight");
inline const wxString Width(L"width");
inline const wxString X(L"x");
inline const wxString Y(L"y");

} // namespace graphics::xmlname
