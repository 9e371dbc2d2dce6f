// The calculator's window in the browser. It wires the controls of index.html
// (written by the build from the window's design table) to the core in
// WebAssembly (diz.js), by what the core's design table says of each: the
// window's handlers, the rules of the spin edits and of the edits, the number
// texts, the report's way out, the catalogue list and the catalogue's actions,
// its checks and its export are the core's. The page hands the core each
// event with the texts its controls hold and applies the outcome the core
// gives back (web/bind.cpp); it decides nothing about them.
//
// The catalogue lives in the browser's IndexedDB (database "dizel", store
// "files", key "DVI.Tex", the 5,040-byte image). It is read when the page
// opens (the built-in table when there is none) and written after every
// change of the run's catalogue (a store into a slot, an undo, a redo, a CSV
// read), since a page has no end of its run; each write first reads what
// another tab of the page may have written and keeps it, laying over it only
// the slots this page changed, as the desktop's save does. A browser that
// gives no storage, or refuses a read or a write, is named with its reason in
// the status line, and the page goes on with its catalogue in memory.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const STORAGE = { database: 'dizel', store: 'files', key: 'DVI.Tex' };

  // What the browser tests read: readiness, the time to the first report,
  // the saves in flight, the beeps of refused keys.
  const page = { ready: null, readyAt: 0, beeps: 0, saves: Promise.resolve() };
  window.dizPage = page;

  // ---- The module (diz.js) and its WebAssembly, compiled from the moment
  // this script runs, before the module's script has: served, the file
  // diz.wasm of the page's build, asked for by the version this script was
  // asked for by (the service worker then answers from its cache), compiled
  // as it streams in; in the single file, the page's data block before this
  // script (gzip-compressed, in base64), compiled as the browser inflates it.

  function bytesOfBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text.trim());
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The WebAssembly of gzip-compressed bytes as a response to compile (no
  // Blob: making one costs the first report several ms).
  function inflatedWasm(gzipped) {
    const inflate = new DecompressionStream('gzip');
    const writer = inflate.writable.getWriter();
    writer.write(gzipped).catch(() => {}); // a fault shows in the reading
    writer.close().catch(() => {});
    return new Response(inflate.readable, { headers: { 'Content-Type': 'application/wasm' } });
  }

  function compileWasm() {
    const inline = $('DizWasm');
    if (inline) {
      const gzipped = bytesOfBase64(inline.textContent);
      return WebAssembly.compileStreaming(inflatedWasm(gzipped)).catch(() =>
        inflatedWasm(gzipped)
          .arrayBuffer()
          .then((bytes) => WebAssembly.compile(bytes)),
      );
    }
    const script = new URL(document.currentScript.src);
    const url = new URL('diz.wasm' + script.search, script);
    return WebAssembly.compileStreaming(fetch(url)).catch(() =>
      fetch(url)
        .then((response) => response.arrayBuffer())
        .then((bytes) => WebAssembly.compile(bytes)),
    );
  }

  // The module on the compiled WebAssembly.
  function createModule(compiled) {
    return new Promise((resolve, reject) => {
      const instantiateWasm = (imports, receive) => {
        compiled
          .then((module) =>
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)),
          )
          .catch(reject);
        return {};
      };
      createDizModule({ instantiateWasm }).then(resolve, reject);
    });
  }

  function status(text) {
    $('Status').textContent = text;
  }

  // A short beep for a key a spin edit refuses.
  let audio = null;
  function beep() {
    page.beeps += 1;
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      gain.gain.value = 0.05;
      tone.frequency.value = 880;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.08);
    } catch (e) {
      // no sound where the browser allows none
    }
  }

  // The decimal mark of the browser's language; the core makes it the
  // separator when it is one Windows-1251 character. A page's first number
  // format costs it tens of ms (the browser lists every locale it has
  // number data for), on a busy machine more than the rest of the start:
  // so the mark is kept in localStorage by language, an opening after the
  // first takes the kept one, and Intl is asked again once the page is idle
  // after its first report, its answer kept for the next opening.
  function decimalMarkOf(language) {
    const key = 'dizel.decimalMark.' + language;
    const asked = () => {
      let mark = '';
      try {
        const parts = new Intl.NumberFormat(language).formatToParts(1.5);
        const decimal = parts.find((p) => p.type === 'decimal');
        mark = decimal ? decimal.value : '';
      } catch (e) {
        // none: the core keeps "."
      }
      try {
        localStorage.setItem(key, mark);
      } catch (e) {
        // not kept where the browser gives no storage
      }
      return mark;
    };
    let kept = null;
    try {
      kept = localStorage.getItem(key);
    } catch (e) {
      // no storage: Intl every time
    }
    if (kept === null) return asked();
    page.ready.then(() => (window.requestIdleCallback || setTimeout)(asked), () => {});
    return kept;
  }

  // ---- The browser's storage

  // What a failing request of the storage means, in the status line's words:
  // the kind of DOMException explained, then the browser's own name and message.
  const STORAGE_FAILURES = {
    QuotaExceededError: 'нет места: квота хранилища исчерпана',
    SecurityError: 'запрещено настройками безопасности браузера',
    InvalidStateError: 'хранилище недоступно в этом режиме браузера',
    VersionError: 'в браузере хранится более новая версия каталога',
    UnknownError: 'сбой хранилища браузера',
  };
  function storageFailure(error) {
    if (!error) return 'браузер не назвал причину';
    const message = String(error.message || '').replace(/\.$/, '');
    const own = error.name + (message ? ': ' + message : '');
    const known = STORAGE_FAILURES[error.name];
    return known ? known + ' (' + own + ')' : own;
  }

  // Opens the page's database: {db}, or {db: null, failure} with what went
  // wrong, and the page then keeps its catalogue in memory only. A request
  // blocked by another tab counts as failed; should it succeed later, that
  // late connection is closed again.
  function openStorage() {
    return new Promise((resolve) => {
      let settled = false;
      const settle = (storage) => {
        if (!settled) resolve(storage);
        settled = true;
      };
      const fail = (failure) => settle({ db: null, failure });
      let request;
      try {
        request = indexedDB.open(STORAGE.database, 1);
      } catch (e) {
        fail(storageFailure(e));
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(STORAGE.store);
      request.onsuccess = () => {
        if (settled) request.result.close();
        settle({ db: request.result, failure: '' });
      };
      request.onerror = () => fail(storageFailure(request.error));
      request.onblocked = () => fail('другая вкладка страницы держит хранилище и не отпускает его');
    });
  }

  // The stored catalogue image: {image} (null when none is stored), or
  // {image: null, failure} when the storage would not give it.
  function readStored(db) {
    return new Promise((resolve) => {
      const fail = (error) => resolve({ image: null, failure: storageFailure(error) });
      let get;
      try {
        get = db.transaction(STORAGE.store).objectStore(STORAGE.store).get(STORAGE.key);
      } catch (e) {
        fail(e);
        return;
      }
      get.onsuccess = () =>
        resolve({ image: get.result instanceof Uint8Array ? get.result : null, failure: '' });
      get.onerror = () => fail(get.error);
    });
  }

  // Queues one read-write transaction on the store, in which work(files)
  // makes its requests; a failure is said in the status line.
  function writeStorage(db, work) {
    if (!db) return page.saves;
    const failed = (error) => storageWriteFailed(storageFailure(error));
    page.saves = page.saves.then(
      () =>
        new Promise((resolve) => {
          let tx;
          try {
            tx = db.transaction(STORAGE.store, 'readwrite');
            work(tx.objectStore(STORAGE.store));
          } catch (e) {
            failed(e);
            resolve();
            return;
          }
          tx.oncomplete = () => {
            storageWriteDone();
            resolve();
          };
          let said = false; // an error event, then the abort it causes: said once
          tx.onerror = tx.onabort = () => {
            if (!said) failed(tx.error);
            said = true;
            resolve();
          };
        }),
    );
    return page.saves;
  }

  // What the storage holds now, merged by the core with the slots this page
  // changed, written back in the same transaction; another tab's stores that
  // came in show in the list (form.apply).
  function saveCatalogue(core, db, form) {
    return writeStorage(db, (files) => {
      const get = files.get(STORAGE.key);
      get.onsuccess = () => {
        const merged = form.apply(
          core.mergeForSave(get.result instanceof Uint8Array ? get.result : null, form.texts()),
        );
        if (merged.gaveWay) console.warn(merged.gaveWay);
        files.put(merged.image, STORAGE.key);
      };
    });
  }

  // An opened catalogue replaces the stored one whole.
  function replaceCatalogue(core, db) {
    return writeStorage(db, (files) => files.put(core.catalogueImage(), STORAGE.key));
  }

  // ---- The error box: caption, icon, message, OK; modal. Its texts are
  // always shown as text, never as markup: a message may quote a name or a
  // CSV cell as the user wrote it.

  const pendingBoxes = [];
  function showBox(caption, text) {
    const box = $('Box');
    if (box.open) {
      pendingBoxes.push([caption, text]);
      return;
    }
    $('BoxCaption').textContent = caption;
    $('BoxText').textContent = text;
    if (!focusBeforeBox) focusBeforeBox = document.activeElement;
    box.showModal();
    $('BoxOk').focus();
  }
  // The focus goes back where it was once the last box is closed (OK, Enter
  // or Escape).
  let focusBeforeBox = null;
  function wireBox() {
    $('Box').addEventListener('close', () => {
      if (pendingBoxes.length) {
        showBox(...pendingBoxes.shift());
        return;
      }
      const back = focusBeforeBox;
      focusBeforeBox = null;
      if (back && back.isConnected && back !== document.body) back.focus();
    });
  }

  // ---- The spin edit: an integer field with up and down buttons, whose
  // rules (value, stepping, correction on leaving, accepted characters) the
  // core gives; its name, text and limits come from the design. onChange
  // follows every change of the text, and only a change. Its field is a
  // spinbutton whose value (the core's reading of the text) and bounds
  // assistive technology reads.
  class SpinEdit {
    constructor(core, control, onChange) {
      this.core = core;
      this.control = control;
      this.input = $(control.name);
      this.minimum = control.minimum;
      this.maximum = control.maximum;
      this.onChange = onChange;
      this.last = this.input.value;
      // A button steps once when pressed, then again and again while held.
      for (const [suffix, delta] of [['_up', +1], ['_down', -1]]) {
        const button = $(control.name + suffix);
        let timer = 0;
        const stop = () => clearTimeout(timer);
        const repeat = (wait) => {
          timer = setTimeout(() => {
            this.step(delta);
            repeat(50);
          }, wait);
        };
        button.addEventListener('pointerdown', (e) => {
          if (e.button !== 0) return;
          e.preventDefault(); // the focus stays where it is
          this.step(delta);
          repeat(400);
        });
        for (const end of ['pointerup', 'pointerleave', 'pointercancel']) {
          button.addEventListener(end, stop);
        }
      }
      this.input.addEventListener('beforeinput', (e) => {
        if (e.inputType !== 'insertText' || !e.data) return; // a paste is taken whole
        for (const c of e.data) {
          if (!core.spinAccepts(c.codePointAt(0))) {
            e.preventDefault();
            beep();
            return;
          }
        }
      });
      this.input.addEventListener('keydown', (e) => {
        if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
          e.preventDefault();
          this.step(e.key === 'ArrowUp' ? +1 : -1);
        } else if (e.key === 'Enter' && !core.spinAccepts(13)) {
          e.preventDefault();
          beep();
        }
      });
      this.input.addEventListener('input', () => this.changed());
      this.input.addEventListener('blur', () => {
        const corrected = core.spinCorrection(this.text, this.minimum, this.maximum);
        if (corrected !== null) this.setText(corrected);
      });
    }

    get text() {
      return this.input.value;
    }

    get maximum() {
      return this.upper;
    }

    set maximum(value) {
      this.upper = value;
      this.input.setAttribute('aria-valuemax', String(value));
    }

    // The value said to assistive technology: the one the core reads from the text.
    announce() {
      this.input.setAttribute('aria-valuenow', String(this.core.spinValue(this.text, this.minimum)));
    }

    // Sets the text as the control itself does: no event when it stays the same.
    setText(text) {
      if (text === this.input.value) return;
      this.input.value = text;
      this.changed();
    }

    // Sets the text as the program sets it: no change event.
    setQuietly(text) {
      this.input.value = text;
      this.last = text;
      this.announce();
    }

    // The text and maximum of the window's creation, without an event.
    reset() {
      this.input.value = this.control.text;
      this.last = this.control.text;
      this.maximum = this.control.maximum;
      this.announce();
    }

    step(delta) {
      this.setText(this.core.spinStep(this.text, delta, this.minimum, this.maximum));
    }

    changed() {
      if (this.input.value === this.last) return;
      this.last = this.input.value;
      this.announce();
      this.onChange();
    }
  }

  // ---- The edits: a text pasted or dropped keeps its first line (the core's rule).
  function keepFirstLine(core, edit, inserted) {
    const before = edit.value;
    const start = edit.selectionStart;
    const after = before.slice(0, start) + inserted + before.slice(edit.selectionEnd);
    const kept = core.keepFirstLine(before, after, start + inserted.length);
    edit.value = kept.text;
    edit.setSelectionRange(kept.cursor, kept.cursor);
    edit.dispatchEvent(new Event('input', { bubbles: true }));
  }

  function wireEdit(core, edit) {
    edit.addEventListener('paste', (e) => {
      e.preventDefault();
      keepFirstLine(core, edit, e.clipboardData.getData('text/plain'));
    });
    edit.addEventListener('drop', (e) => {
      e.preventDefault();
      edit.focus();
      keepFirstLine(core, edit, e.dataTransfer.getData('text/plain'));
    });
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function closeWindow() {
    window.close(); // closes only a window that a script opened
    $('form').hidden = true;
    $('files').hidden = true;
    $('Closed').hidden = false;
  }

  // A field whose Ctrl+Z is its own text's undo (an edit, a spin edit, the
  // list's search field); elsewhere (the report, the buttons, the list's
  // rows) Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are the catalogue's undo and redo.
  function isTextField(element) {
    return (
      element instanceof HTMLInputElement && (element.type === 'text' || element.type === 'search')
    );
  }

  // ---- The window

  // The core with the browser's decimal mark, and the module's file, which
  // names the error box (the page's own boxes too).
  let boxCaption = '';
  function setUpCore(core) {
    core.useDecimalMark(decimalMarkOf(navigator.language));
    core.useProgramFile(new URL('diz.js', document.baseURI).pathname);
    boxCaption = core.errorBoxCaption();
  }

  // The window's controls, as the design table has them, wired to the core:
  // each event is a call into the core (form.call) with the texts the edits
  // and choosers hold, whose outcome form.apply shows: the controls' new
  // texts (a chooser's set without its change event), the choosers' maxima,
  // the parts the list and the report's way out wire in (form.parts), the
  // catalogue saved into store.db (the storage, once open) after it changed,
  // and the error boxes once the handler has ended. Also gives the window's
  // activation and a fresh start of the choosers on a newly opened catalogue.
  function wireWindow(core, store) {
    const controls = core.design().controls;
    const spinEdits = new Map();
    const form = { parts: [] };
    form.texts = () => {
      const held = {};
      for (const c of controls) if (c.field || c.chooser) held[c.name] = $(c.name).value;
      return held;
    };
    form.apply = (outcome) => {
      for (const [name, text] of Object.entries(outcome.show || {})) {
        const control = $(name);
        if (spinEdits.has(name)) spinEdits.get(name).setQuietly(text);
        else if ('value' in control && !(control instanceof HTMLButtonElement)) control.value = text;
        else control.textContent = text;
      }
      for (const [name, maximum] of Object.entries(outcome.maxima || {})) {
        spinEdits.get(name).maximum = maximum;
      }
      for (const part of form.parts) part(outcome);
      if (outcome.stored) saveCatalogue(core, store.db, form);
      for (const box of outcome.boxes || []) showBox(box.caption, box.text);
      return outcome;
    };
    form.call = (name, ...args) => form.apply(core[name](...args, form.texts()));
    form.FormActivate = () => form.call('activate');
    form.resetChoosers = () => spinEdits.forEach((spinEdit) => spinEdit.reset());

    const runEvent = (name) => form.call('runEvent', name);
    for (const c of controls) {
      if (c.kind === 'spin_edit') {
        spinEdits.set(c.name, new SpinEdit(core, c, () => runEvent(c.name)));
      } else if (c.kind === 'labeled_edit') {
        wireEdit(core, $(c.name));
      }
      if (c.closes) $(c.name).addEventListener('click', closeWindow);
      else if (c.runs && c.kind !== 'spin_edit') {
        $(c.name).addEventListener('click', () => runEvent(c.name));
      }
    }
    $('CloseBox').addEventListener('click', closeWindow);
    return form;
  }

  // The core starts on the catalogue as stored, or on the built-in table when
  // none is stored, the stored one is refused, or the storage fails; the
  // status line says where the catalogue lives and, without storage, why.
  function startOnStoredCatalogue(core, storage, stored) {
    const start = core.startWith(stored.image);
    if ('error' in start) {
      core.startWith(null);
      showBox(boxCaption, start.error);
    }
    if (!storage.db) {
      status(
        'Браузер не дает хранилища: ' +
          storage.failure +
          '. Каталог живет, пока открыта страница.',
      );
    } else if (stored.failure) {
      status(
        'Каталог не удалось прочитать из браузера: ' +
          stored.failure +
          '. Начат встроенный каталог; записи в слоты сохраняются.',
      );
    } else {
      status('Каталог хранится в этом браузере и сохраняется после каждой записи в слот.');
    }
  }

  // Open: the file's catalogue replaces the page's, as if the program had
  // started on it; one that holds fewer than 90 whole records changes nothing.
  // The two downloads: the catalogue and its export, as the desktop writes them.
  function wireFiles(core, db, form) {
    $('OpenTex').addEventListener('click', () => $('OpenFile').click());
    $('OpenFile').addEventListener('change', async () => {
      const file = $('OpenFile').files[0];
      $('OpenFile').value = '';
      if (!file) return;
      const opened = core.startOn(new Uint8Array(await file.arrayBuffer()), file.name);
      if ('error' in opened) {
        showBox(boxCaption, opened.error);
        return;
      }
      replaceCatalogue(core, db);
      form.resetChoosers();
      form.FormActivate();
    });
    $('SaveTex').addEventListener('click', () => download('DVI.Tex', core.catalogueImage()));
    $('SavePas').addEventListener('click', () => download('diz0.PAS', core.sourceTable()));
  }

  // Served over HTTP(S), the page keeps its files for use without a network
  // (sw.js); opened from disk it has no worker and needs none.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    page.worker = navigator.serviceWorker.register('sw.js').catch((e) => {
      console.warn('Service worker not registered: ' + e);
    });
  }

  // Resolves once the page is read and its deferred script (the module's)
  // has run: at DOMContentLoaded, which this script, run as soon as it is
  // fetched, may come before or after.
  function pageRead() {
    const navigation = performance.getEntriesByType('navigation')[0];
    if (document.readyState === 'complete' || navigation.domContentLoadedEventStart > 0) {
      return Promise.resolve();
    }
    return new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve));
  }

  // The storage opened and its catalogue read, and the WebAssembly compiled,
  // from the moment this script runs; the window wired once the page is read
  // and the module is there, its first report once the catalogue is.
  async function main(storing, compiled) {
    await pageRead();
    try {
      await startWindow(storing, compiled);
    } finally {
      $('Main').hidden = false;
    }
    $('Memo1').focus();
  }

  // The window shown with its first report; nothing is laid out before.
  async function startWindow(storing, compiled) {
    wireBox();
    const core = await createModule(compiled);
    setUpCore(core);
    const store = { db: null };
    const form = wireWindow(core, store);
    wireReport(core, form);
    wireExplanation(form);
    wireActions(core, form);
    wireList(form);
    const { storage, stored } = await storing;
    store.db = storage.db;
    startOnStoredCatalogue(core, storage, stored);
    form.FormActivate();
    performance.mark('diz-ready');
    page.readyAt = performance.now();
    wireFiles(core, storage.db, form);
    keepForOffline();
  }

  // ---- The report leaves the screen (the core's report menu)
  //
  // The report's menu is the buttons that carry its entries' numbers
  // (data-report), and its Ctrl keys the core's (Ctrl+S, Ctrl+P) wherever the
  // focus is in the window; the core takes the report on screen (the last one
  // computed: a handler that ended in the error box leaves it as it was) and
  // dates it. "Сохранить отчет…" downloads the 19 lines in UTF-8, each ended
  // by CR LF; "Печать…" fills the printed section with the core's sheet,
  // which the print style sheet alone shows (its layout generated from the
  // core's), and opens the browser's print dialog; "Копировать отчет" puts
  // the lines on the clipboard as text and, where the browser lets the page
  // write more than text, as an HTML table beside it. The browser's own
  // print (its menu) prints the same sheet.

  // The section that the print style sheet shows alone, made once.
  function printedReport() {
    let section = $('PrintReport');
    if (section) return section;
    section = document.createElement('section');
    section.id = 'PrintReport';
    section.className = 'print-report';
    document.body.append(section);
    return section;
  }

  // The core's sheet in the printed section: each row by its role, the footer.
  function fillPrintedReport(sheet) {
    const section = printedReport();
    section.replaceChildren();
    for (const row of sheet.rows) {
      const element = document.createElement(row.role === 'title' ? 'h1' : 'p');
      element.className = 'sheet-' + row.role;
      element.textContent = row.text;
      section.append(element);
    }
    const footer = document.createElement('p');
    footer.className = 'sheet-footer';
    footer.textContent = sheet.footer;
    section.append(footer);
  }

  // The report on the clipboard: text and HTML where the browser allows a
  // page to write both, else the text alone. Gives the promise of the write.
  function copyReport(copy) {
    const textOnly = () => navigator.clipboard.writeText(copy.text);
    if (typeof ClipboardItem === 'undefined' || !navigator.clipboard.write) return textOnly();
    const item = new ClipboardItem({
      'text/plain': new Blob([copy.text], { type: 'text/plain' }),
      'text/html': new Blob([copy.html], { type: 'text/html' }),
    });
    return navigator.clipboard.write([item]).catch(textOnly);
  }

  function wireReport(core, form) {
    let browsersPrint = false; // the sheet asked for by the browser's own print
    let sheetReady = false; // the page's own print under way: its sheet in place
    form.parts.push((outcome) => {
      for (const file of outcome.downloads || []) download(file.name, file.bytes);
      if (outcome.clipboard) page.copied = copyReport(outcome.clipboard);
      if (outcome.print) {
        fillPrintedReport(outcome.print);
        if (browsersPrint) return;
        sheetReady = true;
        window.print();
      }
    });
    for (const button of document.querySelectorAll('[data-report]')) {
      const entry = Number(button.dataset.report);
      button.addEventListener('click', () => form.call('reportTake', entry));
    }
    // Keys with Ctrl (or the command key), and function keys alone, where the
    // focus is in the window: the core says which are the menu's.
    document.addEventListener('keydown', (e) => {
      const ctrl = e.ctrlKey || e.metaKey;
      if (e.altKey || e.shiftKey || (!ctrl && !/^F\d+$/.test(e.code))) return;
      if ($('List').open || $('Box').open || $('form').hidden) return;
      if ($('Explanation').contains(document.activeElement)) return; // its own keys
      if (form.call('reportKey', e.code, ctrl).taken) e.preventDefault();
    });
    window.addEventListener('beforeprint', () => {
      if (sheetReady) return;
      browsersPrint = true;
      try {
        form.call('reportTake', Number($('PrintButton').dataset.report));
      } finally {
        browsersPrint = false;
      }
    });
    window.addEventListener('afterprint', () => {
      sheetReady = false;
    });
  }

  // ---- The explanation's window ("Как рассчитано…", F1): a dialog that is
  // not modal, beside the calculator, its title and text the core's
  // explanation of the last computation, which it follows while open. Its
  // menu's buttons and its Ctrl keys (the core's: Ctrl+S, Ctrl+P) take the
  // explanation out as the report's take the report; Escape closes it, and
  // the focus goes back where it was.

  function wireExplanation(form) {
    const dialog = $('Explanation');
    const text = $('ExplanationText');
    let focusBefore = null;
    form.parts.push((outcome) => {
      const shown = outcome.explanation;
      if (!shown) return;
      if ('title' in shown) {
        $('ExplanationTitle').textContent = shown.title;
        text.textContent = shown.text;
      }
      if (shown.window === 'shown') {
        if (!dialog.open) {
          focusBefore = document.activeElement;
          dialog.show();
        }
        text.focus();
      } else if (shown.window === 'closed') {
        const hadFocus = dialog.contains(document.activeElement);
        dialog.close();
        if (hadFocus && focusBefore && focusBefore.isConnected) focusBefore.focus();
      }
    });
    for (const button of dialog.querySelectorAll('[data-explanation]')) {
      const entry = Number(button.dataset.explanation);
      button.addEventListener('click', () => form.call('explanationTake', entry));
    }
    dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
        e.preventDefault();
        form.call('explanationClose');
      } else if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey) {
        if (form.call('explanationKey', e.code).taken) e.preventDefault();
      }
    });
  }

  // ---- The catalogue's actions (the core's): undo and redo of the run's
  // stores, a slot back to its built-in engine, the catalogue as CSV both
  // ways. Every button that carries an action's number (data-action: the
  // list dialog's two groups, the page's undo and redo, "Открыть CSV…" and
  // "Скачать CSV") takes it; each shows whether it can be taken, and all but
  // the page's own CSV buttons its text naming the slots it will change.
  // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z take undo and redo wherever the focus is
  // not in a text field, in the dialog and on the page. A CSV to read comes
  // from the file input, its bytes handed to the core (read by diztable
  // --import-csv's rules: its rows stored as one step and saved as a store
  // is, or its faults in the error box and nothing changed; a file larger
  // than the core reads is refused by its size, unread); a CSV written is a
  // download, in the --decimal-comma form where the separator is ",".
  //
  // A failed write of the browser's storage is said in the error box and the
  // status line; the stores stay in the page's catalogue, marked, and the
  // next save that succeeds writes them.

  let writeFailed = false;

  function storageWriteFailed(reason) {
    const text =
      'Каталог не удалось сохранить в браузере: ' +
      reason +
      '. Записи в слоты остаются в памяти страницы; следующее удачное сохранение запишет их.';
    writeFailed = true;
    status(text);
    showBox(boxCaption, text);
  }

  function storageWriteDone() {
    if (!writeFailed) return;
    writeFailed = false;
    status('Каталог сохранен в этом браузере, с записями, которые не удалось сохранить раньше.');
  }

  // Reads a chosen CSV file and hands it to the core.
  async function openCsv(core, form, file) {
    const bytes = file.size > core.maxCsvBytes ? null : new Uint8Array(await file.arrayBuffer());
    form.call('listImportCsv', bytes, file.name);
  }

  function wireActions(core, form) {
    const buttons = [...document.querySelectorAll('[data-action]')];
    form.parts.push((outcome) => {
      for (const button of buttons) {
        const action = outcome.actions[Number(button.dataset.action)];
        button.disabled = !action.enabled;
        if (!('ownText' in button.dataset)) button.textContent = action.text;
      }
      if (outcome.chooseCsv) $('OpenCsvFile').click();
    });
    for (const button of buttons) {
      button.addEventListener('click', () => form.call('listTake', Number(button.dataset.action)));
    }
    document.addEventListener('keydown', (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || $('Box').open || $('form').hidden) return;
      if (isTextField(document.activeElement)) return;
      if ($('Explanation').contains(document.activeElement)) return; // its menu's keys alone
      if (form.call('catalogueKey', e.code, e.shiftKey).taken) e.preventDefault();
    });
    $('OpenCsvFile').addEventListener('change', () => {
      const file = $('OpenCsvFile').files[0];
      $('OpenCsvFile').value = '';
      if (file) page.csvOpened = openCsv(core, form, file);
    });
  }

  // ---- The catalogue list: the dialog "Каталог двигателей", the core's
  // list presenter shown. F4 and the button "Каталог…" open it. Every key of
  // its search field and of its rows goes to the core first, and the
  // browser's own handling follows only where the core leaves the key; a
  // header's click sorts, a row's click selects it, a double click picks it
  // (the dialog closes and the slot chooser shows that slot's report),
  // Escape closes. Its rows, their order, marks and selection, the sort and
  // where the focus goes are the core's; the page shows them (a row's
  // aria-selected, a header's aria-sort) and tells the core how many rows
  // its scroll box shows. The core refreshes the list after every change of
  // the catalogue and every handler; it comes with the outcome of any call.

  function wireList(form) {
    const dialog = $('List');
    const filter = $('ListFilter');
    const body = $('ListRows');
    const scroll = $('ListScroll');
    const headers = [...$('ListTable').querySelectorAll('thead th')];
    let selected = -1;

    // How many whole rows the scroll box shows under its headers.
    function rowsPerPage() {
      const row = body.rows[0];
      if (!row || !row.offsetHeight) return 1;
      const room = scroll.clientHeight - $('ListTable').tHead.offsetHeight;
      return Math.max(1, Math.floor(room / row.offsetHeight));
    }

    function showRows(rows) {
      body.replaceChildren(
        ...rows.map((r) => {
          const tr = document.createElement('tr');
          tr.dataset.slot = String(r.slot);
          tr.tabIndex = -1;
          r.cells.forEach((text) => {
            const td = document.createElement('td');
            td.textContent = text;
            tr.append(td);
          });
          return tr;
        }),
      );
    }

    // The selected row: marked, the one Tab reaches, scrolled into view.
    function showSelection() {
      for (const tr of body.rows) {
        const on = tr.sectionRowIndex === selected;
        tr.tabIndex = on ? 0 : -1;
        tr.setAttribute('aria-selected', String(on));
      }
      const row = body.rows[selected];
      if (row && dialog.open) row.scrollIntoView({ block: 'nearest' });
    }

    function showSort(sort) {
      headers.forEach((th, i) => {
        if (i !== sort.column) th.removeAttribute('aria-sort');
        else th.setAttribute('aria-sort', sort.ascending ? 'ascending' : 'descending');
      });
    }

    form.parts.push((outcome) => {
      const list = outcome.list;
      if (!list) return;
      const hadFocus = body.contains(document.activeElement);
      if (list.window === 'shown') {
        filter.value = list.filter;
        if (!dialog.open) dialog.showModal();
      }
      if (list.rows) showRows(list.rows);
      if (list.sort) showSort(list.sort);
      if ('selected' in list) selected = list.selected;
      if (list.rows || 'selected' in list) showSelection();
      if (list.window === 'closed') {
        dialog.close(); // the focus goes back where it was before the dialog
        return;
      }
      if (list.focus === 'filter') {
        filter.focus();
        if (list.window === 'shown') filter.select();
      } else if (list.focus === 'rows' || (hadFocus && (list.rows || 'selected' in list))) {
        // onto the selected row; while the focus is on the rows it follows the selection
        (body.rows[selected] || filter).focus();
      }
    });

    const open = () => {
      // Not over an error box (it is closed first), nor once the window is closed.
      if ($('Box').open || $('form').hidden) return;
      form.call('listOpen');
    };
    $('OpenList').addEventListener('click', open);
    document.addEventListener('keydown', (e) => {
      if (e.key === 'F4' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
        e.preventDefault();
        open();
      }
    });
    // The dialog's own close request (Escape where no key of the list's took it).
    dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      form.call('listClose');
    });
    filter.addEventListener('input', () => form.call('listFilter', filter.value));
    const key = (where) => (e) => {
      if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing) return;
      if (form.call('listKey', where, e.key, rowsPerPage()).taken) e.preventDefault();
    };
    filter.addEventListener('keydown', key('filter'));
    body.addEventListener('keydown', key('rows'));
    // A header clicked with the mouse leaves the focus where it was (on the
    // rows, in the field), as a list's header does; Tab reaches it too.
    headers.forEach((th, column) => {
      const button = th.querySelector('button');
      button.addEventListener('mousedown', (e) => e.preventDefault());
      button.addEventListener('click', () => form.call('listSort', column));
    });
    // A click selects a row, a double click picks it: the dialog closes only
    // after both clicks, neither of which falls on the window beneath.
    const rowOf = (e) => e.target.closest('#ListRows tr');
    body.addEventListener('click', (e) => {
      const row = rowOf(e);
      if (row) form.call('listSelect', row.sectionRowIndex);
    });
    body.addEventListener('dblclick', (e) => {
      const row = rowOf(e);
      if (row) form.call('listPick', row.sectionRowIndex);
    });
  }

  page.ready = main(
    openStorage().then(async (storage) => ({
      storage,
      stored: storage.db ? await readStored(storage.db) : { image: null, failure: '' },
    })),
    compileWasm(),
  );
})();
