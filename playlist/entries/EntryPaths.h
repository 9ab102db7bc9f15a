#pragma once

#include <string>
#include <string_view>

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

// How the locations written in playlists and cue sheets become URIs, and
// URIs become locations. Files written on this system hold POSIX paths;
// files written on Windows hold drive paths ("C:\Music\a.mp3"), UNC paths
// ("\\server\share\b.flac") and relative paths with back-slashes
// ("..\x.wav"), which the platform layer's Windows path rules turn into
// file URIs.
namespace playlist {

// The URI of a path written in a list, not yet resolved: a POSIX path
// ("/data/a.mp3") through the path service, anything else through the
// Windows rules. A path rooted at a drive's root ("\Music\a.mp3") is taken
// relative to the list's folder, as Windows players do.
veko::P<veko::IURI> pathTextToUri(const veko::String& path);

// The URI resolved against the base when it is relative and the base is
// present, not empty and absolute (a file URI, or a URI without scheme
// whose path starts at the root); the URI itself otherwise.
veko::P<veko::IURI> resolveAgainst(const veko::P<veko::IURI>& uri, const veko::IURI* base);

// The same on a URI of the caller's own, changed in place.
void resolveInPlace(veko::IURI& uri, const veko::IURI* base);

// Only local files and web addresses become entries: a list from elsewhere
// must not smuggle in other schemes (javascript:, data:, smb: ...). A local
// URI counts only with an absolute path: a relative one would read as a
// scheme of its own ("javascript:alert(1)") or resolve against whatever
// folder its reader is in. A local entry is a file, never a folder.
bool isAcceptedEntryUri(const veko::IURI& uri);

// The URI a reader hands out for a URI read from a list, or null when it
// is no accepted entry: a local URI without host in the form it reads back
// as from every format ("file://///h/a" is "/h/a", "file:////h/s/a" the
// network path "\\h\s\a").
veko::P<veko::IURI> acceptedEntry(const veko::P<veko::IURI>& uri);

// True when the text starts with a URI scheme and its ":": two or more
// letters, digits, "+", "-" or "." led by a letter, so a drive letter
// ("C:") or a path ("/a://b") is none.
bool startsWithScheme(const veko::String& text);

// The URI of an entry written as text, or null: a text that starts with a
// scheme is a URI, any other text a path (POSIX or Windows) resolved
// against the folder. Only file and web URIs become entries.
veko::P<veko::IURI> entryTextToUri(const veko::String& text, const veko::IURI* folder);

// The folder of a list: the base of its relative entries, always absolute
// (a list opened by a relative path is taken from the current folder).
veko::P<veko::IURI> listFolder(const veko::IURI& listUri);

// The URI an entry is written as: the form a reader hands it out in (see
// acceptedEntry), so it reads back the same. A local URI that names a
// server and no file ("\\server", "file:////server") refuses the save
// with a CException that names it.
veko::P<veko::IURI> writtenEntryUri(const veko::IURI& uri);

// The text written for a URI (through writtenEntryUri): the native path of a local file, the URI's
// own text for another scheme, the null string for a null or empty URI.
// A file URI that names a Windows location (a drive letter or a host) is
// written in the Windows form, so it reads back the same here and there.
veko::String locationTextOf(const veko::IURI* uri);

// The file name without its extension (the extension keeps its ".").
veko::String nameWithoutExtension(const veko::IURI& uri);

// A value for a line-based file: line breaks become blanks, so a title
// never splits into a line of its own, and so do NUL characters, where
// the readers end a text.
veko::String singleLine(const veko::String& value);
// singleLine of a value a line-based list writes, refusing the save first
// when it would not read back (requireTextReadsBack): checked before the
// value joins its line, where a lone surrogate would be lost unsaid.
veko::String writtenLineText(const veko::String& value);
// The value with each NUL a blank: for writers that keep line breaks.
veko::String withoutNul(const veko::String& value);
// The value holds a line break or a NUL.
bool breaksLine(const veko::String& value);

// The start of a written line, held as UTF-8: a Latin-1 text that is
// appended characters beyond Latin-1 turns them into "?".
veko::String utf8Text(const char* ascii);

// Refuses a save (a CException that names the text, its characters that
// would not read back shown as "?") when the text holds a lone surrogate,
// which no UTF-8 or code-page line holds; in an XML list also U+FEFF,
// U+FFFE and U+FFFF, which TinyXML drops as it reads.
void requireTextReadsBack(const veko::String& text, bool xml);

// The UTF-16 units of a text, for parsers that walk a line once.
std::u16string unitsOf(const veko::String& text);
veko::String fromUnits(std::u16string_view units);

} // namespace playlist
