// The calculator's window in the browser. It wires the controls of index.html
// (written by the build from the window's design table) to the core in
// WebAssembly (diz.js), by what the core's design table says of each: the
// window's handlers, the rules of the spin edits and of the edits, the number
// texts, the report's ways out, the catalogue's checks and its export are the
// core's. The page hands the core the texts its controls hold and shows what
// comes back; it decides nothing about them.
//
// The catalogue lives in the browser's IndexedDB (database "dizel", store
// "files", key "DVI.Tex", the 5,040-byte image). It is read when the page
// opens (the built-in table when there is none) and written after every store
// into a slot, since a page has no end of its run; each write first reads what
// another tab of the page may have written and keeps it, laying over it only
// the slots this page stored into, as the desktop's save does. A browser that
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
  // stored into, written back in the same transaction.
  function saveCatalogue(core, db) {
    return writeStorage(db, (files) => {
      const get = files.get(STORAGE.key);
      get.onsuccess = () => {
        const merged = core.mergeForSave(get.result instanceof Uint8Array ? get.result : null);
        if (merged.gaveWay) console.warn(merged.gaveWay);
        files.put(merged.image, STORAGE.key);
        catalogueChanged(); // another tab's stores may have come in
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

  // ---- The window

  // The core with the browser's decimal mark, and the module's file, which
  // names the error box (the page's own boxes too).
  let boxCaption = '';
  function setUpCore(core) {
    core.useDecimalMark(decimalMarkOf(navigator.language));
    core.useProgramFile(new URL('diz.js', document.baseURI).pathname);
    boxCaption = core.errorBoxCaption();
  }

  // The window's controls, as the design table has them, wired to the core's
  // handlers: each event hands the core the texts the edits and choosers
  // hold and shows what comes back, and a store is saved into store.db (the
  // storage, once open). Gives the steps the page takes from outside: the
  // window's activation, a fresh start of the choosers on a newly opened
  // catalogue, and the slot chooser's handler (the slot on screen shown again).
  function wireWindow(core, store) {
    const controls = core.design().controls;
    const spinEdits = new Map();
    const texts = () => {
      const held = {};
      for (const c of controls) if (c.field || c.chooser) held[c.name] = $(c.name).value;
      return held;
    };
    // What a handler gave: the controls' new texts, the choosers' maxima, the
    // catalogue saved after a store, the error box once the handler has ended.
    function show(outcome) {
      for (const [name, text] of Object.entries(outcome.show)) {
        const control = $(name);
        if ('value' in control && !(control instanceof HTMLButtonElement)) control.value = text;
        else control.textContent = text;
      }
      for (const [name, maximum] of Object.entries(outcome.maxima)) {
        spinEdits.get(name).maximum = maximum;
      }
      if (outcome.stored) {
        catalogueChanged();
        saveCatalogue(core, store.db);
      }
      if (outcome.box) showBox(outcome.box.caption, outcome.box.text);
    }
    const runEvent = (name) => show(core.runEvent(name, texts()));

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

    const slotChooser = controls.find((c) => c.chooser === 'slot');
    return {
      FormActivate: () => show(core.activate(texts())),
      resetChoosers: () => spinEdits.forEach((spinEdit) => spinEdit.reset()),
      showChosenSlot: () => runEvent(slotChooser.name),
      // A text typed into the slot chooser: its change handler runs when the
      // text changes.
      typeSlot: (text) => spinEdits.get(slotChooser.name).setText(text),
    };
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
      catalogueChanged();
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
    const { storage, stored } = await storing;
    store.db = storage.db;
    startOnStoredCatalogue(core, storage, stored);
    form.FormActivate();
    performance.mark('diz-ready');
    page.readyAt = performance.now();
    wireFiles(core, storage.db, form);
    wireReportAndCsv(core, storage.db, form);
    wireList(core, form);
    keepForOffline();
  }

  // ---- The report leaves the screen; the catalogue as CSV both ways
  //
  // The report on screen (the last one computed: a handler that ended in the
  // error box leaves it as it was) is what "Печать" and Ctrl+P print,
  // "Скачать отчет" downloads and "Копировать отчет" copies, each in the
  // core's words and bytes: the printed page is a section of its own that the
  // print style sheet alone shows (the sheet's heading, the 19 lines, its
  // footer); the download is the 19 lines in UTF-8, each ended by CR LF; the
  // clipboard gets the lines as text and, where the browser lets the page
  // write more than text, as an HTML table beside it.
  //
  // "Скачать CSV" is the working catalogue as the core writes CSV; "Открыть
  // CSV…" reads one by diztable --import-csv's rules: its rows stored into
  // their slots (and saved, merged with other tabs, as a store is), or its
  // faults listed in the error box and nothing changed. A file larger than
  // the core reads is refused by its size, unread.
  //
  // A failed write of the browser's storage is said in the error box and the
  // status line; the stores stay in the page's catalogue, marked, and the
  // next save that succeeds writes them.

  let writeFailed = false;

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

  // The sheet of the report on screen, dated now, in the printed section.
  function fillPrintedReport(core) {
    const sheet = core.reportSheet();
    const section = printedReport();
    section.replaceChildren();
    if (!sheet) return;
    sheet.heading.forEach((line, i) => {
      const element = document.createElement(i === 0 ? 'h1' : 'p');
      element.textContent = line;
      section.append(element);
    });
    const lines = document.createElement('pre');
    lines.textContent = sheet.lines.join('\n');
    const footer = document.createElement('p');
    footer.textContent = sheet.footer;
    section.append(lines, footer);
  }

  function printReport(core) {
    fillPrintedReport(core);
    window.print();
  }

  // The report on the clipboard: text and HTML where the browser allows a
  // page to write both, else the text alone. Gives the promise of the write.
  function copyReport(core) {
    const copy = core.reportClipboard();
    if (!copy) return Promise.resolve();
    const textOnly = () => navigator.clipboard.writeText(copy.text);
    if (typeof ClipboardItem === 'undefined' || !navigator.clipboard.write) return textOnly();
    const item = new ClipboardItem({
      'text/plain': new Blob([copy.text], { type: 'text/plain' }),
      'text/html': new Blob([copy.html], { type: 'text/html' }),
    });
    return navigator.clipboard.write([item]).catch(textOnly);
  }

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

  // Reads a chosen CSV file and hands it to the core; its faults go to the box.
  async function openCsv(core, db, form, file) {
    const bytes = file.size > core.maxCsvBytes ? null : new Uint8Array(await file.arrayBuffer());
    const imported = core.importCsv(bytes, file.name);
    if (imported.errors) {
      showBox(boxCaption, imported.errors.join('\n'));
      return;
    }
    catalogueChanged();
    saveCatalogue(core, db);
    form.showChosenSlot(); // the slot on screen as it now is
  }

  function wireReportAndCsv(core, db, form) {
    $('PrintButton').addEventListener('click', () => printReport(core));
    document.addEventListener('keydown', (e) => {
      if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'p') {
        e.preventDefault();
        printReport(core);
      }
    });
    window.addEventListener('beforeprint', () => fillPrintedReport(core));
    $('SaveReport').addEventListener('click', () => {
      const text = core.reportText();
      if (text) download(core.reportFileName('.txt'), text);
    });
    $('CopyReport').addEventListener('click', () => {
      page.copied = copyReport(core);
    });
    $('SaveCsv').addEventListener('click', () => download('DVI.csv', core.catalogueCsv()));
    $('OpenCsv').addEventListener('click', () => $('OpenCsvFile').click());
    $('OpenCsvFile').addEventListener('change', () => {
      const file = $('OpenCsvFile').files[0];
      $('OpenCsvFile').value = '';
      if (file) page.csvOpened = openCsv(core, db, form, file);
    });
  }

  // ---- The catalogue list: the slots to find an engine in, filtered by the
  // field and sorted by the column whose header was clicked last (again:
  // the other way round), the rows, their order and their texts the core's.
  // F4 and the button "Каталог…" open it; Up, Down, Home, End, Page Up and
  // Page Down move among the rows (a click takes one), Enter or a double
  // click picks one: its slot is typed into the slot chooser, whose handler
  // shows its report, and the list closes; Escape closes it. It follows
  // every change of the catalogue while it is open (a store, another tab's
  // stores saved in, a CSV read, a catalogue opened).

  const catalogueWatchers = [];
  function catalogueChanged() {
    for (const watcher of catalogueWatchers) watcher();
  }

  function wireList(core, form) {
    const dialog = $('List');
    const filter = $('ListFilter');
    const body = $('ListRows');
    const headers = [...$('ListTable').querySelectorAll('thead th')];
    const sort = { column: 0, ascending: true };
    let current = 0; // the slot of the row last moved to, 0 for none

    const rows = () => [...body.rows];
    function focusRow(row) {
      if (!row) return;
      for (const other of body.rows) other.tabIndex = other === row ? 0 : -1;
      current = Number(row.dataset.slot);
      row.focus();
    }

    function render() {
      const hadFocus = body.contains(document.activeElement);
      const shown = core.catalogueList(filter.value, sort.column, sort.ascending);
      body.replaceChildren(
        ...shown.map((r) => {
          const tr = document.createElement('tr');
          tr.dataset.slot = String(r.slot);
          tr.dataset.pick = r.pick;
          tr.tabIndex = -1;
          r.cells.forEach((text, i) => {
            const td = document.createElement('td');
            td.textContent = text;
            if (i === 0 && r.mark) {
              const mark = document.createElement('span');
              mark.className = 'stored-mark';
              mark.textContent = r.mark;
              td.append(mark);
            }
            tr.append(td);
          });
          return tr;
        }),
      );
      // The row last moved to keeps the Tab stop while it is shown; else the first.
      const kept = rows().find((tr) => Number(tr.dataset.slot) === current) || body.rows[0];
      if (kept) kept.tabIndex = 0;
      if (hadFocus) (kept || filter).focus();
      headers.forEach((th, i) => {
        if (i !== sort.column) th.removeAttribute('aria-sort');
        else th.setAttribute('aria-sort', sort.ascending ? 'ascending' : 'descending');
      });
    }

    function open() {
      if (dialog.open || $('Box').open || $('form').hidden) return; // the window closed: no list
      render();
      dialog.showModal();
      filter.focus();
      filter.select();
    }

    function pick(row) {
      if (!row || !dialog.open) return;
      dialog.close();
      form.typeSlot(row.dataset.pick);
    }

    catalogueWatchers.push(() => {
      if (dialog.open) render();
    });
    $('OpenList').addEventListener('click', open);
    document.addEventListener('keydown', (e) => {
      if (e.key === 'F4' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
        e.preventDefault();
        open();
      }
    });
    filter.addEventListener('input', () => {
      current = 0;
      render();
    });
    filter.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') {
        e.preventDefault(); // Escape closes the list, as from a row, whatever the field holds
        dialog.close();
      } else if (e.key === 'ArrowDown' && body.rows.length) {
        e.preventDefault();
        focusRow(rows().find((tr) => tr.tabIndex === 0));
      }
    });
    headers.forEach((th, column) => {
      th.querySelector('button').addEventListener('click', () => {
        sort.ascending = sort.column === column ? !sort.ascending : true;
        sort.column = column;
        render();
      });
    });
    // A click takes a row, a double click picks it: the list closes only
    // after both clicks, neither of which falls on the window beneath.
    body.addEventListener('click', (e) => focusRow(e.target.closest('tr')));
    body.addEventListener('dblclick', (e) => pick(e.target.closest('tr')));
    body.addEventListener('keydown', (e) => {
      const row = e.target.closest('tr');
      if (!row) return;
      const all = rows();
      const at = all.indexOf(row);
      const step = Math.max(1, Math.floor($('ListScroll').clientHeight / row.offsetHeight) - 1);
      const to = {
        ArrowDown: at + 1,
        ArrowUp: at - 1,
        Home: 0,
        End: all.length - 1,
        PageDown: at + step,
        PageUp: at - step,
      }[e.key];
      if (e.key === 'Enter') {
        e.preventDefault();
        pick(row);
      } else if (to !== undefined) {
        e.preventDefault();
        if (e.key === 'ArrowUp' && at === 0) filter.focus();
        else focusRow(all[Math.min(Math.max(to, 0), all.length - 1)]);
      }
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
