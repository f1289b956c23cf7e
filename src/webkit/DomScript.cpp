/*
 * Builds, once each, the text of two JavaScript pieces from raw templates whose @...@ placeholders
 * Replace fills in. One is the registry, through which the program reads and changes a page's
 * objects by number. The other reports each subframe's address when it loads. The registry's run
 * takes a request object and always returns a JSON text, so anything the page throws comes back as
 * an ["e", ...] answer. Every request may carry rel, a flat list of token and number pairs to
 * forget, and only pairs with this document's token are dropped; except for root and unoutline, a
 * request names its object by token w and number id.
 */
#include "webkit/DomScript.h"

namespace kst {

namespace {

// The registry keeps every object handed to the program under a number, tagged with a token
// drawn when the registry was made: the page's next document gets a new registry and token, so a
// number from before a navigation can only fail, never reach a different object.
//
// Answers: ["v", value] for plain values (null included), ["o", token, id] for an object,
// ["e", kind, text] for a failure, ["t", count, [tag names], tag, id, childCount, content, ...] for
// a tree, ["k", token, id, count, ...] for a tree whose elements the registry also keeps, in the
// same order, as the collection `id`, ["l", token, [ids]] for a list of objects, ["a", count,
// [name, value, ...]] for attributes, ["f", token, id, value] for an element and a call's
// answer, ["g", token, id, count, [name, value, ...]] for an element and its attributes.
constexpr const char* kRegistry = R"JS(
(function () {
  'use strict';
  const XHTML = 'http://www.w3.org/1999/xhtml';
  const LIMIT = @LIMIT@;
  const words = new Uint32Array(2);
  crypto.getRandomValues(words);
  const token = (words[0] & 0x1fffff) * 4294967296 + words[1] + 1;
  const objects = new Map();
  let nextId = 1;

  class Fail {
    constructor(kind, text) { this.kind = kind; this.text = text; }
  }
  const missing = (member) => { throw new Fail('missing', member); };

  const ref = (o) => {
    if (o === null || o === undefined) return ['v', null];
    const id = nextId++;
    objects.set(id, o);
    return ['o', token, id];
  };
  const value = (v) => {
    switch (typeof v) {
      case 'undefined': return ['v', null];
      case 'boolean': case 'string': return ['v', v];
      case 'number': return ['v', Number.isFinite(v) ? v : null];
      case 'bigint': return ['v', Number(v)];
      default: return v === null ? ['v', null] : ref(v);
    }
  };

  const isWindow = (o) => { try { return o !== null && o !== undefined && o.window === o; } catch (e) { return false; } };
  const tagOf = (el) => el.namespaceURI === XHTML ? el.tagName.toUpperCase() : el.tagName;
  const hrefOf = (el) => {
    const h = el.href;
    if (typeof h === 'string') return h;
    if (h && typeof h.baseVal === 'string' && h.baseVal !== '') {
      try { return new URL(h.baseVal, el.baseURI).href; } catch (e) { return h.baseVal; }
    }
    return '';
  };

  const members = {
    window: {
      name: (w) => w.name,
      document: (w) => w.document,
      length: (w) => w.length,
      event: (w) => w.event === undefined ? null : w.event,
      frames: (w) => w,
    },
    document: {
      frames: (d) => d.defaultView,
      parentwindow: (d) => d.defaultView,
      documentelement: (d) => d.documentElement,
      all: (d) => d.getElementsByTagName('*'),
      activeelement: (d) => d.activeElement,
      designmode: (d) => d.designMode === 'on' ? 'On' : 'Off',
    },
    element: {
      tagname: tagOf,
      id: (e) => typeof e.id === 'string' ? e.id : (e.getAttribute('id') || ''),
      innerhtml: (e) => e.innerHTML,
      children: (e) => e.children,
      href: hrefOf,
      attributes: (e) => e.attributes,
    },
    attribute: {
      nodename: (a) => a.nodeName,
      nodevalue: (a) => a.nodeValue,
    },
    event: {
      type: (e) => e.type,
      srcelement: (e) => e.srcElement || e.target || null,
    },
  };

  const kindOf = (o) => {
    if (isWindow(o)) return 'window';
    switch (o.nodeType) {
      case 9: return 'document';
      case 1: return 'element';
      case 2: return 'attribute';
    }
    if (typeof Event === 'function' && o instanceof Event) return 'event';
    return 'other';
  };

  // The model matches member names without regard to letter case.
  const lookup = (o, member) => {
    if (member in o) return member;
    for (const key in o) if (key.toLowerCase() === member) return key;
    return null;
  };

  const get = (o, member) => {
    const own = members[kindOf(o)];
    if (own && Object.prototype.hasOwnProperty.call(own, member)) return value(own[member](o));
    const key = lookup(o, member);
    if (key === null) missing(member);
    const v = o[key];
    if (typeof v === 'function') missing(member);
    return value(v);
  };

  const item = (o, n) => {
    if (isWindow(o)) {
      if (n >= 0 && n < o.length) return ref(o[n]);
      throw new Fail('index', '');
    }
    if (o !== null && typeof o.length === 'number' && typeof o.item === 'function') {
      if (n < 0 || n >= o.length) throw new Fail('index', '');
      const v = o.item(n);
      if (v === null || v === undefined) throw new Fail('index', '');
      return ref(v);
    }
    return missing('item');
  };

  const call = (o, method, args) => {
    if (kindOf(o) === 'element') {
      if (method === 'getattribute') return value(o.getAttribute(String(args[0])));
      if (method === 'setattribute') {
        o.setAttribute(String(args[0]), args.length > 1 && args[1] !== null ? String(args[1]) : '');
        return ['v', null];
      }
    }
    const key = lookup(o, method);
    if (key === null || typeof o[key] !== 'function') missing(method);
    return value(o[key](...args));
  };

  const put = (o, member, v) => {
    if (member === 'designmode' && kindOf(o) === 'document') {
      o.designMode = String(v).toLowerCase() === 'on' ? 'on' : 'off';
      return ['v', null];
    }
    const key = lookup(o, member);
    if (key === null || typeof o[key] === 'function') missing(member);
    o[key] = v;
    return ['v', null];
  };

  // Depth first with an explicit stack: however deep the page, no recursion. Elements go out in
  // document order as (tag number, id, child element count, content); the parent of each follows
  // from the counts, and the tag names travel once, in a table at the front.
  const tree = (o, keep) => {
    let root = o;
    if (kindOf(o) === 'document') root = o.documentElement;
    if (!root || root.nodeType !== 1) missing('tree');
    // In an HTML document the engine already writes HTML tag names in capitals.
    const xml = root.ownerDocument.contentType !== 'text/html';
    const tags = new Map();
    const tagList = [];
    const out = keep ? ['k', token, 0, 0, tagList] : ['t', 0, tagList];
    const countAt = keep ? 3 : 1;
    const kept = keep ? [] : null;
    // A leaf's content is its innerHTML. For the usual leaf, text only, that is its text when
    // nothing in it needs escaping, and asking for the text is much cheaper. Leaves holding
    // comments and the like are found first, in one pass of the engine's own.
    const odd = new Set();
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_COMMENT |
        NodeFilter.SHOW_PROCESSING_INSTRUCTION | NodeFilter.SHOW_CDATA_SECTION);
    for (let c = walker.nextNode(); c !== null; c = walker.nextNode()) odd.add(c.parentNode);
    const escaped = /[&<>\u00a0]/;
    const stack = [root];
    let count = 0;
    let budget = LIMIT;
    while (stack.length > 0) {
      const el = stack.pop();
      ++count;
      const name = xml ? tagOf(el) : el.tagName;
      let tag = tags.get(name);
      if (tag === undefined) {
        tag = tagList.length;
        tagList.push(name);
        tags.set(name, tag);
      }
      const n = el.childElementCount;
      let content = '';
      if (n === 0) {
        content = el.textContent;
        if ((content === '' && (el.firstChild !== null || name === 'TEMPLATE' || name === 'template')) ||
            escaped.test(content) || odd.has(el)) {
          content = el.innerHTML;
        }
      }
      const id = el.id;
      budget -= content.length + id.length + 16;
      if (budget < 0) throw new Fail('toobig', '');
      out.push(tag, id, n, content);
      if (kept !== null) kept.push(el);
      for (let c = el.lastElementChild; c !== null; c = c.previousElementSibling) stack.push(c);
    }
    out[countAt] = count;
    if (kept !== null) {
      // The program comes back to an element by its place in this read, as to an item of a collection.
      const id = nextId++;
      objects.set(id, Object.freeze({ length: kept.length, item: (n) => kept[n] }));
      out[2] = id;
    }
    return out;
  };

  // The box around the element a tool points at. A finished animation that holds its last frame
  // styles the element from outside the page's own sheets: no attribute, no inline style, nothing
  // in document.styleSheets or in the markup, and it reaches exactly this element in whichever
  // frame it lives, which a selector in a user style sheet could not tell apart. Drawn inside the
  // element's edge so that an element as wide as its frame still shows it. It goes when the page
  // or the element's frame is left, even into the back-forward cache.
  const OUTLINE = { outline: '2px solid rgb(224, 33, 138)', outlineOffset: '-2px' };
  let outlined = null;
  const unoutline = () => {
    if (outlined === null) return;
    const o = outlined;
    outlined = null;
    try { o.animation.cancel(); } catch (e) {}
    try { o.window.removeEventListener('pagehide', o.onHide); } catch (e) {}
  };
  // An element, or item n of a collection of them (a tree read's elements).
  const outline = (o, n) => {
    unoutline();
    let el = o;
    if (typeof n === 'number' && n >= 0) el = typeof o.item === 'function' && n < o.length ? o.item(n) : null;
    if (!el || kindOf(el) !== 'element') missing('outline');
    const animation = el.animate([OUTLINE, OUTLINE], { duration: 0, fill: 'forwards' });
    const shown = { animation, window: el.ownerDocument.defaultView, onHide: null };
    shown.onHide = () => { if (outlined === shown) unoutline(); };
    if (shown.window) shown.window.addEventListener('pagehide', shown.onHide);
    outlined = shown;
    return ['v', null];
  };

  // The elements whose id, in lower case, is the wanted text in lower case, in document order.
  // For a text in ASCII the engine's own case-blind match picks the candidates (the Kelvin sign
  // is the one letter outside ASCII that lower-cases into it); otherwise every element with an id.
  const selectorFor = (t) => {
    if (!/^[\x20-\x7e]*$/.test(t)) return '[id]';
    const selector = '[id="' + CSS.escape(t) + '" i]';
    return t.includes('k') ? selector + ', [id*="\u212a"]' : selector;
  };
  const matching = (d, wanted) => {
    if (kindOf(d) !== 'document') missing('all');
    const t = String(wanted).toLowerCase();
    const out = [];
    for (const el of d.querySelectorAll(selectorFor(t))) if (typeof el.id === 'string' && el.id.toLowerCase() === t) out.push(el);
    return out;
  };
  // The matching elements one at a time: the first comes from a search that stops at it, the
  // rest (rarely wanted) from the whole list.
  function* eachMatching(d, wanted) {
    if (kindOf(d) !== 'document') missing('all');
    const t = String(wanted).toLowerCase();
    const first = d.querySelector(selectorFor(t));
    if (first === null) return;
    if (typeof first.id === 'string' && first.id.toLowerCase() === t) yield first;
    for (const el of matching(d, wanted)) if (el !== first) yield el;
  }
  const byId = (d, wanted) => {
    const ids = [];
    for (const el of matching(d, wanted)) {
      const id = nextId++;
      objects.set(id, el);
      ids.push(id);
    }
    return ['l', token, ids];
  };
  // The first matching element on which the call succeeds (a null answer failing when asked),
  // with the answer: the whole search in the page, one element handed to the program.
  const callById = (d, wanted, method, args, nullFails) => {
    for (const el of eachMatching(d, wanted)) {
      let r;
      try { r = call(el, method, args); } catch (e) { continue; }
      if (nullFails && r[0] === 'v' && r[1] === null) continue;
      const id = nextId++;
      objects.set(id, el);
      return ['f', token, id, r[0] === 'v' ? r[1] : null];
    }
    return ['v', null];
  };
  const attributesById = (d, wanted) => {
    for (const el of eachMatching(d, wanted)) {
      if (el.attributes.length < 1) continue;
      const a = attributesOf(el);
      const id = nextId++;
      objects.set(id, el);
      return ['g', token, id, a[1], a[2]];
    }
    return ['v', null];
  };

  const attributesOf = (el) => {
    if (kindOf(el) !== 'element') missing('attributes');
    const list = [];
    for (const a of el.attributes) list.push(a.nodeName, a.nodeValue);
    return ['a', el.attributes.length, list];
  };

  const run = (req) => {
    try {
      const released = req.rel;
      if (released) {
        for (let i = 0; i + 1 < released.length; i += 2) if (released[i] === token) objects.delete(released[i + 1]);
      }
      if (req.op === 'root') return ref(document);
      if (req.op === 'unoutline') {
        unoutline();
        return ['v', null];
      }
      if (req.w !== token || !objects.has(req.id)) return ['e', 'stale', ''];
      const o = objects.get(req.id);
      switch (req.op) {
        case 'get': return get(o, req.m);
        case 'item': return item(o, req.n);
        case 'call': return call(o, req.m, req.a);
        case 'put': return put(o, req.m, req.v);
        case 'tree': return tree(o, req.k === true);
        case 'outline': return outline(o, req.n);
        case 'byid': return byId(o, req.m);
        case 'callbyid': return callById(o, req.m, req.c, req.a, req.nf);
        case 'attrsbyid': return attributesById(o, req.m);
        case 'attrs': return attributesOf(o);
        case 'none': return ['v', null];
      }
      return ['e', 'js', 'unknown request'];
    } catch (e) {
      if (e instanceof Fail) return ['e', e.kind, e.text];
      const name = e && e.name ? String(e.name) : 'Error';
      if (name === 'SecurityError') return ['e', 'security', String(e.message)];
      return ['e', 'js', name + ': ' + String(e && e.message)];
    }
  };

  return Object.freeze({ run: (req) => JSON.stringify(run(req)) });
})()
)JS";

// Does anything only in a subframe, since the top window is left out. On each load event of that
// frame it posts the frame's address, as a string, to the message handler whose name replaces
// @HANDLER@. The try block lets a page carry on without a report when that handler is absent or
// the post fails.
constexpr const char* kFrameLoaded = R"JS(
if (window.top !== window) {
  addEventListener('load', () => {
    try { window.webkit.messageHandlers.@HANDLER@.postMessage(String(location.href)); } catch (e) {}
  });
}
)JS";

// Returns a copy of text with every occurrence of what replaced by with, scanning left to right.
// For Replace("a@X@b@X@", "@X@", "1") it finds 1, giving "a1b@X@", resumes at 2, finds 3, giving
// "a1b1", resumes at 4 and stops.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // Resuming after the inserted text, not at at, keeps a replacement that itself contains the
  // placeholder from being found and replaced again. Both callers pass a non-empty placeholder.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  // The caller's string is untouched, as text was taken by value.
  return text;
}

}  // namespace

// Evaluating this expression in a page returns that page global's registry. It makes the registry
// on the first evaluation and reuses it on every later one, so numbers and token stay valid across
// requests until the document is replaced. The token drawn inside is 21 random bits times 2^32,
// plus 32 more random bits, plus one. So it lies between 1 and 2^53, within the integers a
// JavaScript number holds exactly, and is never 0. Member names are matched against the fixed
// tables and lowercased keys, so requests must send them in lower case, as innerhtml.
const std::string& DomRegistryExpression() {
  // @LIMIT@ becomes the decimal text of kTreeContentLimit, the budget of one tree read. Each
  // element spends its content length, its id length and 16, and going below zero answers ['e',
  // 'toobig', ''] rather than a partial tree. Example: in an HTML page,
  // <html><head></head><body><p>hi</p></body></html> reads as ['t', 4, ['HTML', 'HEAD', 'BODY',
  // 'P'], 0, '', 2, '', 1, '', 0, '', 2, '', 1, '', 3, '', 0, 'hi'] and spends 16 + 16 + 16 + 18 =
  // 66.
  static const std::string text = "(globalThis.__kestrunDom || (globalThis.__kestrunDom = " +
                                  Replace(kRegistry, "@LIMIT@", std::to_string(kTreeContentLimit)) + "))";
  // Answers are converted on the way out. Undefined and non-finite numbers become ['v', null], a
  // bigint becomes a number, and any object becomes a fresh handle. So the same element asked for
  // twice gets two numbers, each kept until released.
  return text;
}

// Built on the first call and shared afterwards, like the registry text. A handler must exist
// under kFrameLoadedHandler for any report to arrive; without one, the post fails quietly inside
// the script's try block.
const std::string& FrameLoadedScript() {
  // The name is put in as it stands, after a dot in window.webkit.messageHandlers, so it has to be
  // a valid JavaScript identifier or the whole script fails to parse.
  static const std::string text = Replace(kFrameLoaded, "@HANDLER@", kFrameLoadedHandler);
  return text;
}

}  // namespace kst
