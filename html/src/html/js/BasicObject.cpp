/*
 * Implements script values that live in the program: objects with named members, arrays, functions
 * that wrap C++ handlers, and the exception that carries a thrown value. Built-in members such as
 * toString are made late, so BasicObject calls materialize before it reads or deletes members. An
 * array keeps its elements in a vector apart from the named members and tries a name as an index
 * before it falls back to BasicObject. Built-in functions reach their object through a shared
 * token that the object's destructor clears.
 */
#include "html/js/BasicObject.h"

#include <algorithm>

#include "html/js/Primitive.h"
#include "veko/base/Cast.h"

namespace html::js {

namespace {

// Made once: member names are compared and copied, never changed.
const veko::String& name(int which) {
  static const veko::String names[] = {veko::String("toString"), veko::String("length"), veko::String("pop"),
                                       veko::String("push"), veko::String("splice"), veko::String("Object")};
  return names[which];
}
// The order must match the array in name(), which these values index.
enum { ToString, Length, Pop, Push, Splice, ObjectName };

} // namespace

BasicObject::BasicObject(const veko::String& className)
    : className(className.isEmpty() ? name(ObjectName) : className) {}

void BasicObject::addPrototypeMembers() {
  // The call goes to the object's own toString, so an array's member gives its joined elements;
  // try_emplace keeps a member already stored under the name.
  members.try_emplace(name(ToString), selfFunction([](BasicObject& self, const Arguments&) {
                        return Handler::fromString(self.toString());
                      }));
}

// Must know each name that addPrototypeMembers adds, here and in BasicArray: toString has 8
// letters, length and splice 6, push 4, pop 3. A new one needs its length let through and its own
// test.
bool BasicObject::isPrototypeName(const veko::String& n) const {
  // Only names of these lengths can be one: most are passed by their length.
  int32_t length = n.getLength();
  if (length != 8 && length != 6 && length != 4 && length != 3) return false;
  if (n.equals(name(ToString))) return true;
  if (!dynamic_cast<const BasicArray*>(this)) return false;
  return n.equals(name(Length)) || n.equals(name(Pop)) || n.equals(name(Push)) || n.equals(name(Splice));
}

BasicObject::~BasicObject() {
  if (alive) *alive = nullptr;
}

veko::P<Value> BasicObject::selfFunction(std::function<Handler(BasicObject&, const Arguments&)> body,
                                         bool prototype) {
  // Made with the first member function: objects read from JSON have none.
  if (!alive) alive = std::make_shared<BasicObject*>(this);
  // The function holds the token and not a reference to the object: an object that stores the
  // function as a member would otherwise be kept alive by it.
  auto token = alive;
  HandlerFunction handler = [token, body = std::move(body)](const Arguments& args) -> Handler {
    if (!*token) throw Error(veko::String("ReferenceError"), veko::String("The object of this member is gone"));
    return body(**token, args);
  };
  veko::P<Value> function;
  if (prototype) {
    newPrototypeFunction(function, std::move(handler));
  } else {
    newFunction(function, std::move(handler));
  }
  return function;
}

bool BasicObject::hasMember(const veko::String& name) {
  materialize();
  return members.count(name) != 0;
}

Handler BasicObject::getMember(const veko::String& name) {
  materialize();
  auto it = members.find(name);
  if (it == members.end()) return Handler();
  return Handler(it->second);
}

std::vector<veko::String> BasicObject::getMemberNames() {
  materialize();
  std::vector<veko::String> names;
  names.reserve(members.size());
  for (const auto& entry : members) names.push_back(entry.first);
  return names;
}

void BasicObject::setMember(const veko::String& name, Value* value) {
  // A value set under a prototype name replaces the prototype member.
  if (!prototypesMade && isPrototypeName(name)) materialize();
  // Once on, the flag stays on: deleteMember does not clear it, so it tells that toJSON was set at
  // some time, not that it is there now. The length test spares names of other lengths the
  // comparison.
  if (!toJsonSet && name.getLength() == 6) {
    static const veko::String toJson = veko::String::fromLatin1("toJSON");
    toJsonSet = name.equals(toJson);
  }
  members[name] = value;
}

void BasicObject::deleteMember(const veko::String& name) {
  // Erasing first would miss a prototype member not made yet, and the next read would bring it
  // back.
  materialize();
  members.erase(name);
}

bool BasicObject::equals(Value* other) {
  return other && veko::castTo<BasicObject>(other) == this;
}

veko::String BasicObject::toString() {
  return veko::String("[object ").append(className).appendChars("]");
}

BasicArray::BasicArray() = default;

void BasicArray::addPrototypeMembers() {
  BasicObject::addPrototypeMembers();
  // The 0 makes the name show up in hasMember and getMemberNames; getMember answers it with the
  // element count before it looks at the members.
  members.try_emplace(name(Length), makeNumber(0));
  members.try_emplace(name(Pop), memberFunction(&BasicArray::popMember));
  members.try_emplace(name(Push), memberFunction(&BasicArray::pushMember));
  members.try_emplace(name(Splice), memberFunction(&BasicArray::spliceMember));
}

Handler BasicArray::popMember(const Arguments&) { return pop(); }

Handler BasicArray::pushMember(const Arguments& args) {
  if (args.count() >= 1) push(args.at(0));
  return Handler();
}

// The first two arguments must be numbers, or the array stays as it is; arguments from the third
// on are inserted. On a,b,c the arguments 1, 1, x give a,x,c.
Handler BasicArray::spliceMember(const Arguments& args) {
  if (args.count() < 2) return Handler();
  Handler start = args.get(0);
  Handler count = args.get(1);
  if (!start.isNumber() || !count.isNumber()) return Handler();
  Arguments items;
  for (int32_t i = 2; i < args.count(); ++i) items.add(args.at(i));
  splice(start.toInt32(), count.toInt32(), items);
  return Handler();
}

// Gives -1 for a name that is no current element, which sends the caller to the named members.
// With three elements "2" gives 2, "002" also 2, and "3" gives -1.
int32_t BasicArray::elementIndex(const veko::String& name) const {
  if (name.isEmpty() || !name.isDigits()) return -1;
  // Longer than any index below the length: not an element (and no overflow).
  int32_t digits = name.getLength();
  int32_t first = 0;
  while (first < digits - 1 && name.charAt(first) == '0') ++first;
  if (digits - first > 10) return -1;
  int64_t index = 0;
  for (int32_t i = first; i < digits; ++i) index = index * 10 + (name.charAt(i) - '0');
  return index < static_cast<int64_t>(elements.size()) ? static_cast<int32_t>(index) : -1;
}

bool BasicArray::hasMember(const veko::String& name) {
  return elementIndex(name) >= 0 || BasicObject::hasMember(name);
}

Handler BasicArray::getMember(const veko::String& name) {
  if (name.equals(veko::String("length"))) return Handler(makeNumber(length()));
  int32_t index = elementIndex(name);
  if (index >= 0) return Handler(elements[static_cast<size_t>(index)]);
  return BasicObject::getMember(name);
}

// Writes to an element only if it exists: with three elements the name "5" becomes a named member
// and the length stays 3.
void BasicArray::setMember(const veko::String& name, Value* value) {
  int32_t index = elementIndex(name);
  if (index >= 0) {
    elements[static_cast<size_t>(index)] = value;
    return;
  }
  BasicObject::setMember(name, value);
}

int32_t BasicArray::length() { return static_cast<int32_t>(elements.size()); }

int32_t BasicArray::push(const std::vector<veko::P<Value>>& values) {
  for (const auto& v : values) elements.push_back(v);
  return length();
}

int32_t BasicArray::push(Value* value) {
  elements.emplace_back(value);
  return length();
}

Handler BasicArray::pop() {
  if (elements.empty()) return Handler();
  veko::P<Value> last = std::move(elements.back());
  elements.pop_back();
  return Handler(last);
}

Handler BasicArray::getAt(int32_t index) {
  if (index < 0 || index >= length()) return Handler();
  return Handler(elements[static_cast<size_t>(index)]);
}

// Writes outside the array are dropped; push and splice are what make it grow.
void BasicArray::setAt(int32_t index, Value* value) {
  if (index < 0 || index >= length()) return;
  elements[static_cast<size_t>(index)] = value;
}

// Start and count are cut to the array. With five elements, start -2 and count 10 give from 3 and
// removed 2; start 9 gives from 5, so the items go at the end.
void BasicArray::splice(int32_t start, int32_t count, const Arguments& items) {
  int64_t size = length();
  // A negative start counts from the end, as in page script.
  int64_t from = start < 0 ? std::max<int64_t>(0, size + start) : std::min<int64_t>(start, size);
  int64_t removed = std::clamp<int64_t>(count, 0, size - from);
  auto at = elements.begin() + from;
  at = elements.erase(at, at + removed);
  elements.insert(at, items.getValues().begin(), items.getValues().end());
}

// A null element leaves its place empty: 1, null, 2 gives "1,,2".
veko::String BasicArray::toString() {
  veko::String text;
  bool first = true;
  for (const auto& element : elements) {
    if (!first) text += ",";
    first = false;
    if (element) text += element->toString();
  }
  return text;
}

BasicFunction::BasicFunction(HandlerFunction handler) : handler(std::move(handler)) {}

Handler BasicFunction::call(const Arguments& args) { return handler(args); }

PrototypeFunction::PrototypeFunction(HandlerFunction handler) : handler(std::move(handler)) {}

Handler PrototypeFunction::getMember(const veko::String&) { return Handler(); }

Handler PrototypeFunction::call(const Arguments& args) { return handler(args); }

namespace {

// Gives an empty string when the value is no object or the member is no String; a number is not
// converted.
veko::String stringMember(Value* value, const char* name) {
  auto* object = veko::castTo<Object>(value);
  if (!object) return veko::String();
  // Held while its text is read, since the cast below gives a bare pointer.
  veko::P<Value> member = object->getMember(veko::String(name)).getValue();
  auto* text = veko::castTo<String>(member.get());
  return text ? text->getText() : veko::String();
}

veko::P<Value> describe(const veko::String& name, const veko::String& message) {
  veko::P<BasicObject> object = makeObject();
  object->setMember(veko::String("name"), makeString(name).get());
  object->setMember(veko::String("message"), makeString(message).get());
  return object;
}

} // namespace

Error::Error(const veko::String& name, const veko::String& message)
    : veko::CException(message, name), value(describe(name, message)) {}

// Keeps the thrown value whole, whatever its type, and hands its message and name to the base for
// C++ code that catches a CException.
Error::Error(Value* thrown)
    : veko::CException(stringMember(thrown, "message"), stringMember(thrown, "name")), value(thrown) {}

Error::Error(const Error& other) : veko::CException(other), value(other.value) {}

// Copies as Error, so the clone still carries the thrown value, shared and not duplicated.
veko::P<veko::CException> Error::clone() const {
  return veko::P<veko::CException>(new Error(*this), veko::adoptRef);
}

veko::String Error::toString() {
  auto* object = veko::castTo<Object>(value.get());
  if (!object) return getType().appendChars(" : ").append(getMessage());
  veko::String text;
  for (const auto& name : object->getMemberNames()) {
    text += name;
    text += " : ";
    Handler member = object->getMember(name);
    text += member.toString();
    text += " | ";
  }
  // Cuts the last separator of three characters: "a : 1 | b : 2 | " becomes "a : 1 | b : 2".
  if (!text.isEmpty()) text = text.substring(0, text.getLength() - 3);
  return text;
}

veko::P<BasicObject> makeObject(const veko::String& className) {
  return veko::P<BasicObject>(new BasicObject(className), veko::adoptRef);
}
veko::P<BasicArray> makeArray() { return veko::P<BasicArray>(new BasicArray(), veko::adoptRef); }
veko::P<BasicFunction> makeFunction(HandlerFunction handler) {
  return veko::P<BasicFunction>(new BasicFunction(std::move(handler)), veko::adoptRef);
}

void newObject(veko::P<Value>& out) { out = makeObject(); }
void newObject(veko::P<Value>& out, const veko::String& className) { out = makeObject(className); }
void newArray(veko::P<Value>& out) { out = makeArray(); }
void newFunction(veko::P<Value>& out, HandlerFunction handler) { out = makeFunction(std::move(handler)); }
void newPrototypeFunction(veko::P<Value>& out, HandlerFunction handler) {
  out = veko::P<Value>(new PrototypeFunction(std::move(handler)), veko::adoptRef);
}

} // namespace html::js
