/*
 * Holds the JavaScript that gives a web page a table of commands under window.__bx, and fills in
 * the token the script puts in its messages. Page objects leave through out as small tagged
 * records with a numeric id, program values enter through inn, and run wraps a command's result as
 * JSON under ok, or a thrown value under err. Program functions work the other way round: call
 * posts a numbered message and returns a promise, which settle later resolves or rejects by that
 * number. The maps objects, ids and pending carry this state from one command to the next.
 */
#include "html/webkit/Runtime.h"

namespace html::webkit {

namespace {

// An object keeps one id however often it goes out, and keep adds one to its count each time: an
// element returned twice has n = 2 and takes two releases until both maps drop it. Ids start at 1
// because obj reads 0 as the document, which is not counted. Callers pass positions in texts,
// numbers, flags, queries and the act list, so an entry put in front would shift the meaning of
// the rest. A copy goes into seen before its members are filled, so that a cyclic program value
// comes to an end.
const char* const Source = R"JS((function () {
if (window.__bx) return;
const token = "@TOKEN@";
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.brindlex;
const objects = new Map();
const ids = new Map();
let nextId = 1;
let nextCall = 1;
const pending = new Map();
function keep(o) {
  let id = ids.get(o);
  if (id === undefined) { id = nextId++; ids.set(o, id); objects.set(id, { o: o, n: 0 }); }
  objects.get(id).n++;
  return id;
}
function obj(id) {
  if (id === 0) return document;
  const e = objects.get(id);
  if (!e) throw new ReferenceError("page object " + id + " is gone");
  return e.o;
}
function release(list) {
  for (const id of list) {
    const e = objects.get(id);
    if (e && --e.n <= 0) { objects.delete(id); ids.delete(e.o); }
  }
}
function has(o, n) { try { return n in Object(o); } catch (e) { return false; } }
function callable(v, n) { try { return typeof v[n] === "function"; } catch (e) { return false; } }
function arrayLike(v) { return Array.isArray(v) || (typeof v.length === "number" && callable(v, "push") && callable(v, "pop") && callable(v, "splice")); }
function functionLike(v) { return typeof v === "function" || (callable(v, "call") && callable(v, "apply")); }
function out(v) {
  if (v === undefined) return { t: "u" };
  if (v === null) return { t: "n" };
  switch (typeof v) {
    case "string": return { t: "s", v: v };
    case "number": return isFinite(v) ? { t: "d", v: v } : { t: "D", v: String(v) };
    case "boolean": return { t: "b", v: v };
    case "bigint": return { t: "d", v: Number(v) };
    case "symbol": return { t: "s", v: String(v) };
  }
  const program = Object.getOwnPropertyDescriptor(v, "__bxProgram");
  if (program) return { t: "p", id: program.value };
  if (typeof Element !== "undefined" && v instanceof Element) return { t: "e", id: keep(v), tag: v.tagName };
  if (typeof MouseEvent !== "undefined" && v instanceof MouseEvent)
    return { t: "m", type: v.type, sx: v.screenX, sy: v.screenY, cx: v.clientX, cy: v.clientY, b: v.button };
  return { t: arrayLike(v) ? "a" : functionLike(v) ? "f" : "o", id: keep(v) };
}
// Uncaught exceptions of page script; resource load errors are no ErrorEvent.
window.addEventListener("error", function (e) {
  if (!handler || !(e instanceof ErrorEvent)) return;
  try {
    handler.postMessage(JSON.stringify({ token: token, kind: "error", url: e.filename || "", line: e.lineno || 0,
      character: e.colno || 0, message: e.message || "" }));
  } catch (x) {}
}, true);
// A link the user follows in the top page is told before its navigation
// asks: WebKit's navigation names no frame, and the program tells the top
// page's before the request. After the page's own handlers, which may
// prevent it.
window.addEventListener("click", function (e) {
  if (!handler || e.defaultPrevented || e.button !== 0) return;
  const link = e.target instanceof Element ? e.target.closest("a[href], area[href]") : null;
  const target = link ? (link.getAttribute("target") || "").toLowerCase() : "";
  if (!link || (target && target !== "_self" && target !== "_top" && target !== "_parent")) return;
  try { handler.postMessage(JSON.stringify({ token: token, kind: "topLink", url: link.href })); } catch (x) {}
});
function call(fn, args) {
  return new Promise(function (resolve, reject) {
    const c = nextCall++;
    pending.set(c, { resolve: resolve, reject: reject });
    handler.postMessage(JSON.stringify({ token: token, origin: location.origin, call: c, fn: fn, args: Array.from(args, out) }));
  });
}
function into(e, seen) {
  switch (e.t) {
    case "u": return undefined;
    case "n": return null;
    case "s": case "d": case "b": return e.v;
    case "D": return Number(e.v);
    case "h": return obj(e.id);
    case "p": break;
    default: return undefined;
  }
  if (seen.has(e.id)) return seen.get(e.id);
  let v;
  if (e.kind === "f") { const fn = e.id; v = function () { return call(fn, arguments); }; }
  else if (e.kind === "a") v = [];
  else v = {};
  Object.defineProperty(v, "__bxProgram", { value: e.id });
  seen.set(e.id, v);
  if (e.elements) for (const x of e.elements) v.push(into(x, seen));
  if (e.members) for (const k of Object.keys(e.members)) {
    if (e.kind === "f" && (k === "length" || k === "name")) continue;
    v[k] = into(e.members[k], seen);
  }
  return v;
}
function inn(e) { return into(e, new Map()); }
function run(f) {
  try { return JSON.stringify({ ok: f() }); }
  catch (x) {
    // The thrown value itself: the program reads its name and message from it.
    let value;
    try { value = out(x); } catch (y) { value = { t: "u" }; }
    return JSON.stringify({ err: value });
  }
}
const texts = ["tagName", "innerText", "innerHTML", "id", "value", "type", "href", "target", "src", "text", "title", "URL",
  "domain", "lang", "style.display", "style.visibility", "style.width", "style.height", "style.maxWidth", "style.maxHeight"];
const numbers = ["offsetWidth", "offsetHeight", "offsetLeft", "offsetTop", "scrollWidth", "scrollHeight", "scrollLeft",
  "scrollTop", "clientWidth", "clientHeight", "clientLeft", "clientTop", "width", "height", "naturalWidth", "naturalHeight",
  "style.width", "style.height"];
const flags = ["checked", "disabled", "complete"];
function path(o, p) {
  const parts = p.split(".");
  for (let i = 0; i < parts.length - 1; i++) o = o[parts[i]];
  return [o, parts[parts.length - 1]];
}
function read(o, p) {
  const [holder, name] = path(o, p);
  if (holder === undefined || holder === null || !(name in holder)) throw new TypeError("no " + p);
  return holder[name];
}
function write(o, p, v) {
  const [holder, name] = path(o, p);
  if (holder === undefined || holder === null || !(name in holder)) throw new TypeError("no " + p);
  holder[name] = v;
}
function bare(name) { return /^on/i.test(name) ? name.substring(2) : name; }
function elements(list) { const r = []; for (const e of list) if (e) r.push(keep(e)); return r; }
const queries = [
  function (o) { return o.children; },
  function () { return document.querySelectorAll("*"); },
  function (o, a) { return o.getElementsByTagName(a); },
  function (o, a) { return o.querySelectorAll(a); },
  function (o, a) { return [o.querySelector(a)]; },
  function (o, a) { return [document.getElementById(a)]; },
  function () { return [document.activeElement]; },
  function () { return [document.body]; },
  function () { return [document.head]; },
  function () { return [document.documentElement]; }];
const positions = { beforebegin: 1, afterbegin: 1, beforeend: 1, afterend: 1 };
const bx = {
  run: run,
  release: release,
  eval: function (source) { return run(function () { return out((0, eval)(source)); }); },
  has: function (id, n) { return run(function () { return has(obj(id), n); }); },
  get: function (id, n) { return run(function () { return out(obj(id)[n]); }); },
  set: function (id, n, e) { return run(function () {
    const o = obj(id), v = inn(e);
    try { o[n] = v; } catch (x) {}
    // A built-in that ignores assignment (window.external) is replaced outright.
    if (o[n] !== v) Object.defineProperty(o, n, { value: v, configurable: true, writable: true });
    return true; }); },
  remove: function (id, n) { return run(function () { delete obj(id)[n]; return true; }); },
  names: function (id) { return run(function () { const r = []; for (const k in obj(id)) r.push(k); return r; }); },
  call: function (id, self, args) { return run(function () {
    return out(obj(id).apply(self ? obj(self) : undefined, args.map(inn))); }); },
  global: function () { return run(function () { return out(window); }); },
  retain: function (id) { const e = objects.get(id); if (e) e.n++; },
  settle: function (c, ok, e) {
    const p = pending.get(c);
    if (!p) return;
    pending.delete(c);
    if (ok) p.resolve(inn(e)); else { const x = new Error(e.message); x.name = e.name; p.reject(x); }
  },
  text: function (id, w) { return run(function () { const v = read(obj(id), texts[w]); return v === null || v === undefined ? "" : String(v); }); },
  setText: function (id, w, v) { return run(function () { write(obj(id), texts[w], v); return true; }); },
  number: function (id, w) { return run(function () { const v = parseFloat(read(obj(id), numbers[w])); if (isNaN(v)) throw new TypeError("no number"); return v; }); },
  flag: function (id, w) { return run(function () { return !!read(obj(id), flags[w]); }); },
  setFlag: function (id, w, v) { return run(function () { write(obj(id), flags[w], v); return true; }); },
  act: function (id, w) { return run(function () { obj(id)[["blur", "focus", "click", "select"][w]](); return true; }); },
  attr: function (id, n) { return run(function () { const o = obj(id); return o.hasAttribute(n) ? out(o.getAttribute(n)) : { t: "n" }; }); },
  setAttr: function (id, n, v) { return run(function () { obj(id).setAttribute(n, v); return true; }); },
  removeAttr: function (id, n) { return run(function () { obj(id).removeAttribute(n); return true; }); },
  attrNames: function (id) { return run(function () { return obj(id).getAttributeNames(); }); },
  query: function (id, w, a) { return run(function () { return elements(queries[w](id === 0 ? document : obj(id), a)); }); },
  create: function (tag) { return run(function () { return keep(document.createElement(tag)); }); },
  insert: function (id, p, m) { return run(function () { obj(id).insertAdjacentHTML(positions[p] ? p : "afterbegin", m); return true; }); },
  append: function (id, c) { return run(function () { obj(id).appendChild(obj(c)); return true; }); },
  fire: function (id, n) { return run(function () { obj(id).dispatchEvent(new MouseEvent(bare(n), { bubbles: true })); return true; }); },
  frame: function (target, url, fields) { return run(function () {
    let frame = null;
    for (const f of document.querySelectorAll("iframe, frame")) if (f.name === target) { frame = f; break; }
    if (!frame) return false;
    frame.addEventListener("load", function () {
      try { handler.postMessage(JSON.stringify({ token: token, kind: "frameLoaded", url: url })); } catch (x) {}
    }, { once: true });
    if (!fields.length) { frame.src = url; return true; }
    const form = document.createElement("form");
    form.method = "post";
    form.enctype = "application/x-www-form-urlencoded";
    form.acceptCharset = "UTF-8";
    form.action = url;
    form.target = target;
    form.style.display = "none";
    for (const [n, v] of fields) {
      const i = document.createElement("input");
      i.type = "hidden"; i.name = n; i.value = v;
      form.appendChild(i);
    }
    document.body.appendChild(form);
    form.submit();
    form.remove();
    return true; }); },
  attach: function (id, n, e) { return run(function () { const f = inn(e); obj(id).addEventListener(bare(n), function (ev) { f(ev); }); return true; }); }
};
Object.defineProperty(window, "__bx", { value: bx });
})();
)JS";

} // namespace

// Each call builds its own copy, so two engines with different tokens do not affect one another.
// The token lands between double quotes in the script just as it is, without escaping; it must
// therefore hold no double quote, backslash or line break, or the script would fail to parse or
// would send a different token. With the token abc the script's constant becomes "abc", and every
// message it posts, whether a call, an error, a followed link or a loaded frame, carries abc in
// its token field for the receiver to compare.
std::string runtimeSource(const std::string& token) {
  // A copy is needed because the replacement changes the text, while Source stays the template for
  // the next call. The raw literal reaches the page as written, with its quotes and line breaks;
  // it ends at the first closing parenthesis followed by JS and a quote, so the script itself must
  // not contain that sequence.
  std::string source = Source;
  // The script holds the placeholder once, in the constant that its other functions read, so the
  // first match is enough; a second one further down would stay as it is. The position needs no
  // test as long as Source contains the text. If the placeholder were renamed there and not here,
  // find would give npos and replace would throw std::out_of_range.
  auto at = source.find("@TOKEN@");
  // The 7 is the length of the placeholder, two at signs around five letters, and has to change
  // with it: a smaller number would leave its tail in the token, a larger one would swallow the
  // closing quote. The token's own length is free; one of 32 characters makes the result 25
  // characters longer than Source.
  source.replace(at, 7, token);
  // The result is an expression that runs itself when evaluated. Defining window.__bx is its last
  // step, so the table appears once all maps and functions are in place, and defineProperty with
  // just a value makes it read-only and keeps it out of enumeration.
  return source;
}

} // namespace html::webkit
