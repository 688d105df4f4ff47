// The editor's side inside the document: helpers the host's calls run in their own script world. The same text
// starts every call, and defines the helpers once per document.
#include "torvane/controls/web_host/wine/html_edit_script.h"

namespace html_edit_script {

// The helper object is kept on `window`, so `changed` and `observer` last from one call to the
// next. Mutation records arrive asynchronously; dirty() therefore takes the queued ones before it
// answers, and setCharset() does so before and after its own change to discard just that. take()
// compares body styles through bodyStyle(): "overflow-wrap: break-word; color: red" and "color:
// red" both reduce to "color: red", so the engine's rule is no edit. serialize() cleans a clone,
// which the observer does not watch, so saving changes neither the page nor the flag. Its style
// loop runs backwards because removing a property shifts those after it.
const char kLibrary[] = R"JS(
const tv = window.__torvane || (window.__torvane = {
  changed: false,
  observer: null,
  // From now on every change of the document counts as an edit, except the wrapping rules the engine puts on the
  // body of an editable document.
  watch() {
    if (this.observer) return;
    this.observer = new MutationObserver(records => this.take(records));
    this.observer.observe(document, { subtree: true, childList: true, attributes: true, attributeOldValue: true,
                                      characterData: true });
  },
  take(records) {
    for (const r of records) {
      if (r.type === 'attributes' && r.target === document.body && r.attributeName === 'style' &&
          this.bodyStyle(r.oldValue) === this.bodyStyle(document.body.getAttribute('style'))) continue;
      this.changed = true;
    }
  },
  bodyStyle(text) {
    return String(text || '').split(';').map(d => d.trim()).filter(d => d &&
        !/^overflow-wrap:\s*break-word$|^line-break:\s*after-white-space$|^-webkit-/.test(d)).join(';');
  },
  // The document as the user's message: no marks of the engine's editing left in it.
  serialize() {
    const d = document, root = d.documentElement;
    if (!root) return '';
    const copy = root.cloneNode(true);
    for (const e of copy.querySelectorAll('[class]')) {
      const kept = [...e.classList].filter(c => !c.startsWith('Apple-'));
      if (kept.length === e.classList.length) continue;
      if (kept.length) e.className = kept.join(' '); else e.removeAttribute('class');
    }
    for (const e of copy.querySelectorAll('[style]')) {
      if (!/-webkit-|caret-color/.test(e.getAttribute('style'))) continue;
      for (let i = e.style.length - 1; i >= 0; --i) {
        const p = e.style[i];
        if (p.startsWith('-webkit-') || p === 'caret-color') e.style.removeProperty(p);
      }
      if (!e.style.length) e.removeAttribute('style');
    }
    // The engine marks the body of an editable document with its wrapping rules.
    const body = copy.querySelector('body');
    if (body && body.hasAttribute('style')) {
      if (body.style.getPropertyValue('overflow-wrap') === 'break-word') body.style.removeProperty('overflow-wrap');
      if (body.style.getPropertyValue('line-break') === 'after-white-space') body.style.removeProperty('line-break');
      if (!body.style.length) body.removeAttribute('style');
    }
    // A list the engine made inside a paragraph takes the paragraph's place: a paragraph cannot hold one, and read
    // again it would fall apart into empty paragraphs around the list.
    for (const p of copy.querySelectorAll('p')) {
      const lists = [...p.children].filter(c => c.tagName === 'OL' || c.tagName === 'UL');
      if (lists.length !== 1 || p.children.length !== 1 || p.textContent.trim() !== lists[0].textContent.trim())
        continue;
      p.replaceWith(lists[0]);
    }
    // The engine's placeholder: a line break ending a block that has text before it draws nothing.
    for (const br of copy.querySelectorAll('li > br:last-child, p > br:last-child, div > br:last-child')) {
      const before = br.previousSibling;
      if (!before || before.nodeName === 'BR') continue;
      if (before.nodeType === Node.TEXT_NODE && before.data.trim() === '') continue;
      br.remove();
    }
    let doctype = '';
    const t = d.doctype;
    if (t) {
      doctype = '<!DOCTYPE ' + t.name;
      if (t.publicId) doctype += ' PUBLIC "' + t.publicId + '"';
      if (t.systemId) doctype += (t.publicId ? '' : ' SYSTEM') + ' "' + t.systemId + '"';
      doctype += '>\r\n';
    }
    return doctype + copy.outerHTML;
  },
  dirty() {
    if (this.observer) this.take(this.observer.takeRecords());
    return this.changed;
  },
  charsetMeta() {
    for (const m of document.querySelectorAll('meta')) {
      if (m.hasAttribute('charset')) return m;
      if ((m.getAttribute('http-equiv') || '').toLowerCase() === 'content-type' &&
          /charset\s*=/i.test(m.getAttribute('content') || '')) return m;
    }
    return null;
  },
  // The charset the document declares, else the one it was read in.
  charset() {
    const m = this.charsetMeta();
    if (m) {
      if (m.hasAttribute('charset')) return m.getAttribute('charset').trim();
      const r = /charset\s*=\s*["']?([^"';\s]+)/i.exec(m.getAttribute('content'));
      if (r) return r[1];
    }
    return document.characterSet;
  },
  setCharset(name) {
    const wasDirty = this.dirty();
    let m = this.charsetMeta();
    if (m && m.hasAttribute('charset')) {
      m.setAttribute('charset', name);
    } else {
      if (!m) {
        m = document.createElement('meta');
        m.setAttribute('http-equiv', 'Content-Type');
        let head = document.head;
        if (!head) head = document.documentElement.insertBefore(document.createElement('head'),
                                                                 document.documentElement.firstChild);
        head.insertBefore(m, head.firstChild);
      }
      m.setAttribute('content', 'text/html; charset=' + name);
    }
    // A new charset alone is no edit of the message.
    if (this.observer) this.observer.takeRecords();
    this.changed = wasDirty;
  },
  // An editable document with no selection at all takes the caret at its start, as a browser control in design
  // mode has it.
  caret() {
    const s = getSelection();
    if (s.rangeCount || !document.body || !document.body.isContentEditable) return;
    s.collapse(document.body, 0);
  },
  status(name) {
    this.caret();
    let flags = 0;
    try {
      if (document.queryCommandSupported(name)) flags |= 1;
      if (document.queryCommandEnabled(name)) flags |= 2;
      if (document.queryCommandState(name)) flags |= 4;
    } catch (e) { }
    return flags;
  },
  selectionRange() {
    const s = getSelection();
    return s.rangeCount ? s.getRangeAt(0) : null;
  },
});
)JS";

// LoadScript() appends this to the library. Changes made before it runs are not recorded, and
// until it has run there is no observer, so edits leave dirty() at false. Running it again in the
// same document does nothing: watch() returns once an observer exists, and an earlier `changed` is
// kept. It does not reset the flag; GetDocumentHtml does that when asked to clear it.
const char kRecordLoadedState[] = "tv.watch();";

}  // namespace html_edit_script
