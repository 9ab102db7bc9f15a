/*
 * Holds what the rest of the engine leans on: the table that maps handles to shared objects, text
 * conversion and case-blind comparison, the sorted tree of a data disc, and the engine's time
 * scale. A handle's slot starts out owning its object and can be weakened to merely observing it;
 * lookups hand out shared pointers, so an object in use outlives the removal of its handle. Disc
 * paths are split into names and walked from the root through Node::find, which relies on the
 * order Node::insert keeps.
 */
#include "Engine.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace dyra {

// Recursive, so a thread that already holds the lock can enter again without blocking itself.
std::recursive_mutex& engineLock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {

// While strong is set the handle keeps its object alive; after weakenHandle the object lives just
// as long as others hold it, and weak tells whether it still does.
struct Slot {
    std::shared_ptr<Object> strong;
    std::weak_ptr<Object> weak;
};

struct HandleTable {
    std::mutex lock;
    std::unordered_map<DYRA_HANDLE, Slot> slots;
    DYRA_HANDLE next = 1;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

} // namespace

DYRA_HANDLE addHandle(std::shared_ptr<Object> object) {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    // The bound leaves free ids in the 32-bit range, so the search below ends even after next has
    // wrapped round. It also skips 0, which means failure to callers.
    if (t.slots.size() >= 0x7fffffffu)
        fail(DYRA_E_OUT_OF_MEMORY);
    // Ids are not reused soon, so a stale handle rarely names a new object.
    while (t.next == 0 || t.slots.count(t.next))
        ++t.next;
    const DYRA_HANDLE id = t.next++;
    Slot slot;
    // Taken before the move, which leaves object empty.
    slot.weak = object;
    slot.strong = std::move(object);
    t.slots.emplace(id, std::move(slot));
    return id;
}

void weakenHandle(DYRA_HANDLE handle) {
    HandleTable& t = table();
    // Declared before the guard and so destroyed after it. A destructor may run host code, as
    // PcmStream's does, and that must not happen under this lock, which is not recursive.
    std::shared_ptr<Object> dropped;
    std::lock_guard guard(t.lock);
    auto it = t.slots.find(handle);
    if (it != t.slots.end())
        dropped = std::move(it->second.strong);
}

void removeHandle(DYRA_HANDLE handle) {
    HandleTable& t = table();
    std::shared_ptr<Object> dropped; // destroyed after the table lock is let go
    {
        std::lock_guard guard(t.lock);
        auto it = t.slots.find(handle);
        if (it == t.slots.end())
            fail(DYRA_E_INVALID_HANDLE);
        dropped = std::move(it->second.strong);
        t.slots.erase(it);
    }
}

// Null means an unknown handle or an object that has died; in the second case the dead slot is
// erased on the way.
std::shared_ptr<Object> findHandle(DYRA_HANDLE handle) {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.slots.find(handle);
    if (it == t.slots.end())
        return nullptr;
    if (it->second.strong)
        return it->second.strong;
    auto object = it->second.weak.lock();
    if (!object)
        t.slots.erase(it);
    return object;
}

// The host may free its context in this callback, so nothing may use the context afterwards.
PcmStream::~PcmStream() {
    if (auto release = entry<DYRA_PcmReleaseFn>(DYRA_PCM_RELEASE))
        release(context);
}

Drive::~Drive() = default;

// ---- texts ----

std::u16string fromWide(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

std::string toUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A pair such as D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below
        // as F0 9F 98 80. The inner ++i consumes the second half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // an unpaired surrogate
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
// Continuation bytes a lead byte announces; -1 for a byte that cannot lead.
int continuationCount(unsigned char lead) {
    if (lead < 0x80)
        return 0;
    // C0 and C1 could start only overlong forms, and leads above F4 only values past 10FFFF, so
    // they count as invalid.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return -1;
}
} // namespace

// Invalid, overlong and surrogate sequences become U+FFFD.
std::u16string fromUtf8(const std::string& text) {
    // The smallest code point that needs 0, 1, 2 or 3 continuation bytes; a smaller decoded value
    // is overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        const int extra = continuationCount(lead);
        // The length test comes before p[i] is read, so a sequence cut off at the end of the text
        // is not read past it.
        if (extra < 0 || end - p < extra) {
            out += u'\uFFFD';
            continue;
        }
        char32_t c = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
        bool ok = true;
        for (int i = 0; i < extra && ok; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // On failure just the lead byte is consumed and decoding resumes at the next one, so a
        // valid character after a broken lead survives. E0 80 80 thus gives three U+FFFD.
        if (!ok || c < kMin[extra] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
            out += u'\uFFFD';
            continue;
        }
        p += extra;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

namespace {
char16_t fold(char16_t c) {
    // ASCII and Latin-1 letters: enough for the names discs carry.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return char16_t(c + 32);
    return c;
}
} // namespace

// Orders by folded UTF-16 units, and a prefix comes before the longer name. The children of a Node
// are sorted by this, so a change here must suit both find and insert.
int compareIgnoreCase(const std::u16string& a, const std::u16string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool equalsIgnoreCase(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}

const char16_t* keepText(std::u16string text) {
    thread_local std::u16string kept;
    kept = std::move(text);
    return kept.c_str();
}

// ---- the data tree ----

std::shared_ptr<Node> Node::find(const std::u16string& childName) const {
    // The binary search needs children sorted by folded name; renaming a node in place could hide
    // it.
    auto it = std::lower_bound(children.begin(), children.end(), childName,
                               [](const std::shared_ptr<Node>& n, const std::u16string& name) {
                                   return compareIgnoreCase(n->name, name) < 0;
                               });
    if (it != children.end() && equalsIgnoreCase((*it)->name, childName))
        return *it;
    return nullptr;
}

// A child whose name differs at most in case is replaced, so "README" takes the place of "readme",
// and a replaced folder goes with its whole subtree.
void Node::insert(std::shared_ptr<Node> child) {
    auto it = std::lower_bound(children.begin(), children.end(), child->name,
                               [](const std::shared_ptr<Node>& n, const std::u16string& name) {
                                   return compareIgnoreCase(n->name, name) < 0;
                               });
    if (it != children.end() && equalsIgnoreCase((*it)->name, child->name))
        *it = std::move(child);
    else
        children.insert(it, std::move(child));
}

namespace {
int64_t treeBytes(const Node& node) {
    // Each entry takes at least its directory record; files round up to sectors.
    int64_t total = 2048;
    // A file of 3000 bytes counts 2048 + 4096 = 6144, an empty one 2048.
    if (!node.folder)
        total += (node.size + 2047) / 2048 * 2048;
    for (const auto& child : node.children)
        total += treeBytes(*child);
    return total;
}
} // namespace

bool Disc::hasVideo() const {
    if (!hasData())
        return false;
    for (const auto& child : root->children)
        if (child->folder && equalsIgnoreCase(child->name, u"VIDEO_TS"))
            return true;
    return false;
}

int64_t Disc::usedDataBytes() const {
    // The system area and volume descriptors come first (16 + 4 sectors).
    return root->children.empty() ? 0 : 20 * 2048 + treeBytes(*root);
}

// Empty parts vanish, so "/a//b" gives "a" and "b", and an empty path gives no parts, which
// findFolder takes as the root. Dot names are refused, so a path cannot climb.
std::vector<std::u16string> splitDiscPath(const std::u16string& path) {
    std::vector<std::u16string> parts;
    std::u16string part;
    auto flush = [&] {
        if (part == u"." || part == u"..")
            fail(DYRA_E_INVALID_ARGUMENT);
        if (!part.empty())
            parts.push_back(part);
        part.clear();
    };
    for (char16_t c : path) {
        if (c == u'/' || c == u'\\')
            flush();
        else if (c == 0)
            fail(DYRA_E_INVALID_ARGUMENT);
        else
            part += c;
    }
    flush();
    return parts;
}

// A missing name gives null, while a file anywhere along the path fails, so callers can tell "not
// there" from "in the way".
std::shared_ptr<Node> findFolder(const Disc& disc, const std::u16string& path) {
    std::shared_ptr<Node> node = disc.root;
    for (const auto& part : splitDiscPath(path)) {
        node = node->find(part);
        if (!node)
            return nullptr;
        if (!node->folder)
            fail(DYRA_E_NOT_A_FOLDER);
    }
    return node;
}

const Node& Cursor::current() const {
    // Covers a cursor before its first entry as well as one past its last.
    if (index < 0 || index >= int64_t(folder->children.size()))
        fail(DYRA_E_NOT_FOUND);
    return *folder->children[size_t(index)];
}

// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochSince1900 = 25567LL * 86400LL;

int64_t engineTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    // Units of 10 ns: 1970-01-01 gives 2208988800 * 100000000, about 2.2e17, well within 64 bits.
    return (kUnixEpochSince1900 + seconds) * 100000000LL + nanoseconds / 10;
}

int64_t engineTimeNow() {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return engineTimeFromUnix(ns / 1000000000LL, ns % 1000000000LL);
}

} // namespace dyra
