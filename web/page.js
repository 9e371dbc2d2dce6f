// The calculator's window in the browser. It wires the controls of index.html
// to the core in WebAssembly (diz.js): the window's handlers, the rules of the
// spin edits and of the edits, the number texts, the catalogue's checks and
// its export are the core's. The page hands the core the texts its controls
// hold and shows what comes back; it decides nothing about them.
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
  // separator when it is one Windows-1251 character.
  function decimalMarkOf(language) {
    try {
      const parts = new Intl.NumberFormat(language).formatToParts(1.5);
      const mark = parts.find((p) => p.type === 'decimal');
      return mark ? mark.value : '';
    } catch (e) {
      return '';
    }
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
      };
    });
  }

  // An opened catalogue replaces the stored one whole.
  function replaceCatalogue(core, db) {
    return writeStorage(db, (files) => files.put(core.catalogueImage(), STORAGE.key));
  }

  // ---- The error box: caption, icon, message, OK; modal

  const pendingBoxes = [];
  let boxCaption = '';
  function showBox(text) {
    const box = $('Box');
    if (box.open) {
      pendingBoxes.push(text);
      return;
    }
    $('BoxCaption').textContent = boxCaption;
    $('BoxText').textContent = text;
    if (!focusBeforeBox) focusBeforeBox = document.activeElement;
    box.showModal();
    $('BoxOk').focus();
  }
  // The focus goes back where it was once the last box is closed (OK, Enter
  // or Escape).
  let focusBeforeBox = null;
  $('Box').addEventListener('close', () => {
    if (pendingBoxes.length) {
      showBox(pendingBoxes.shift());
      return;
    }
    const back = focusBeforeBox;
    focusBeforeBox = null;
    if (back && back.isConnected && back !== document.body) back.focus();
  });

  // ---- The spin edit: an integer field with up and down buttons, whose
  // rules (value, stepping, correction on leaving, accepted characters) the
  // core gives. onChange follows every change of the text, and only a change.
  // Its field is a spinbutton whose value and bounds assistive technology reads.
  class SpinEdit {
    constructor(core, id, minimum, maximum, onChange) {
      this.core = core;
      this.input = $(id);
      this.minimum = minimum;
      this.maximum = maximum;
      this.input.setAttribute('aria-valuemin', String(minimum));
      this.onChange = onChange;
      this.last = this.input.value;
      // A button steps once when pressed, then again and again while held.
      for (const [suffix, delta] of [['_up', +1], ['_down', -1]]) {
        const button = $(id + suffix);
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

    // The value said to assistive technology: the text when it is a number.
    announce() {
      const value = Number.parseInt(this.input.value, 10);
      if (Number.isNaN(value)) this.input.removeAttribute('aria-valuenow');
      else this.input.setAttribute('aria-valuenow', String(value));
    }

    // Sets the text as the control itself does: no event when it stays the same.
    setText(text) {
      if (text === this.input.value) return;
      this.input.value = text;
      this.changed();
    }

    // Sets the text without an event, as the window's creation does.
    reset(text) {
      this.input.value = text;
      this.last = text;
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

  // Each labelled edit's caption: left edges aligned, its bottom 3 pixels
  // above the edit; too wide for the room left of the window's right edge, it
  // wraps and grows upwards.
  function placeLabels() {
    const client = $('client');
    for (const label of document.querySelectorAll('.edit-label')) {
      const edit = $(label.htmlFor);
      label.style.left = edit.offsetLeft + 'px';
      label.style.bottom = client.clientHeight - edit.offsetTop + 3 + 'px';
      label.style.maxWidth = Math.max(client.clientWidth - edit.offsetLeft, edit.offsetWidth) + 'px';
    }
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

  // The core with the browser's decimal mark; the error box's caption from it.
  function setUpCore(core) {
    core.useDecimalMark(decimalMarkOf(navigator.language));
    boxCaption = core.applicationTitle(new URL('diz.js', document.baseURI).pathname);
  }

  // The window's controls wired to its handlers, each of which hands the core
  // the controls' texts and shows what comes back. Gives the two steps the
  // page takes from outside: the window's activation, and a fresh start of
  // the choosers on a newly opened catalogue.
  function wireWindow(core, db) {
    const edits = {
      nazv: $('nazv_LabeledEdit'),
      obor0: $('nn_LabeledEdit'),
      moch0: $('kvt_LabeledEdit'),
      DD: $('dd_LabeledEdit'),
      SS: $('ss_LabeledEdit'),
      mat: $('mat_LabeledEdit'),
      bb: $('pol_LabeledEdit'),
    };
    for (const edit of Object.values(edits)) wireEdit(core, edit);
    const editTexts = () => Object.fromEntries(Object.entries(edits).map(([k, e]) => [k, e.value]));

    function showReport(report) {
      $('Memo1').value = report.lines.join('\n');
      $('Label3').textContent = report.lines[0];
      for (const [k, edit] of Object.entries(edits)) edit.value = report.edits[k];
      reportShown(report.lines, slotChooser.text, groupChooser.text);
    }
    // What a handler gave: its report shown, its error in the box once it has ended.
    function showOutcome(outcome) {
      if (outcome.report) showReport(outcome.report);
      if ('error' in outcome) showBox(outcome.error);
      return outcome;
    }

    const choosers = () => [slotChooser.text, groupChooser.text];
    const FormActivate = () => {
      slotChooser.maximum = core.slotCount;
      showOutcome(core.activate(...choosers()));
    };
    const SpinEdit1Change = () => showOutcome(core.chooseSlot(...choosers()));
    const Button2Click = () => {
      if (showOutcome(core.store(editTexts(), ...choosers())).report) saveCatalogue(core, db);
    };
    const grup_SEChange = () => {
      if (showOutcome(core.applyGroup(editTexts(), ...choosers())).report) {
        saveCatalogue(core, db);
      }
    };
    const Button1Click = () => grup_SEChange();

    const slotChooser = new SpinEdit(
      core,
      'SpinEdit1',
      1,
      core.slotChooserMaximumBeforeActivation,
      SpinEdit1Change,
    );
    const groupChooser = new SpinEdit(core, 'grup_SE', 1, core.groupCount, grup_SEChange);
    $('Button2').addEventListener('click', Button2Click);
    $('Button1').addEventListener('click', Button1Click);
    $('BitBtn1').addEventListener('click', closeWindow);
    $('CloseBox').addEventListener('click', closeWindow);

    // The choosers as the window's creation sets them.
    const resetChoosers = () => {
      slotChooser.reset('1');
      slotChooser.maximum = core.slotChooserMaximumBeforeActivation;
      groupChooser.reset('1');
    };
    return { FormActivate, resetChoosers, SpinEdit1Change };
  }

  // The core starts on the catalogue as stored, or on the built-in table when
  // none is stored, the stored one is refused, or the storage fails; the
  // status line says where the catalogue lives and, without storage, why.
  async function startOnStoredCatalogue(core, storage) {
    const stored = storage.db ? await readStored(storage.db) : { image: null, failure: '' };
    const start = core.startWith(stored.image);
    if ('error' in start) {
      core.startWith(null);
      showBox(start.error);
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
        showBox(opened.error);
        return;
      }
      replaceCatalogue(core, db);
      reportIo.catalogueName = file.name;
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

  async function main() {
    placeLabels();
    const [core, storage] = await Promise.all([createDizModule(), openStorage()]);
    setUpCore(core);
    const form = wireWindow(core, storage.db);
    await startOnStoredCatalogue(core, storage);
    wireFiles(core, storage.db, form);
    wireReportAndCsv(core, storage.db, form);
    form.FormActivate();
    $('Memo1').focus();
    performance.mark('diz-ready');
    page.readyAt = performance.now();
    keepForOffline();
  }

  // ---- The report leaves the screen; the catalogue as CSV both ways
  //
  // The report on screen (the last one computed: a handler that ended in the
  // error box leaves it as it was) is what "Печать" and Ctrl+P print and
  // "Скачать отчет" downloads. The printed page is a section of its own that
  // the print style sheet alone shows: the window's caption, the date and
  // time, the catalogue's name, the slot and the load group, then the report's
  // 19 lines as the memo shows them. The text download is the 19 lines in
  // UTF-8, each ended by CR LF, the same file on every system.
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

  const reportIo = { lines: [], slot: '', group: '', at: null, catalogueName: 'DVI.Tex' };

  // Keeps the report just shown, with the choosers it was computed for.
  function reportShown(lines, slot, group) {
    reportIo.lines = lines.slice();
    reportIo.slot = slot;
    reportIo.group = group;
    reportIo.at = new Date();
    fillPrintedReport(reportIo.at);
  }

  // The section that the print style sheet shows alone, made once.
  function printedReport() {
    let section = $('PrintReport');
    if (section) return section;
    section = document.createElement('section');
    section.id = 'PrintReport';
    section.className = 'print-report';
    for (const part of ['PrintCaption', 'PrintDate', 'PrintCatalogue', 'PrintChoice']) {
      const line = document.createElement(part === 'PrintCaption' ? 'h1' : 'p');
      line.id = part;
      section.append(line);
    }
    const lines = document.createElement('pre');
    lines.id = 'PrintLines';
    section.append(lines);
    document.body.append(section);
    return section;
  }

  function fillPrintedReport(when) {
    printedReport();
    $('PrintCaption').textContent = document.querySelector('#form .caption-text').textContent;
    $('PrintDate').textContent = 'Дата и время: ' + when.toLocaleString('ru-RU');
    $('PrintCatalogue').textContent = 'Каталог: ' + reportIo.catalogueName;
    $('PrintChoice').textContent =
      'Слот ' + reportIo.slot + ', группа нагрузки ' + reportIo.group;
    $('PrintLines').textContent = reportIo.lines.join('\n');
  }

  // Prints the report on screen, dated now.
  function printReport() {
    fillPrintedReport(new Date());
    window.print();
  }

  function reportText() {
    return reportIo.lines.map((line) => line + '\r\n').join('');
  }

  function storageWriteFailed(reason) {
    const text =
      'Каталог не удалось сохранить в браузере: ' +
      reason +
      '. Записи в слоты остаются в памяти страницы; следующее удачное сохранение запишет их.';
    reportIo.writeFailed = true;
    status(text);
    showBox(text);
  }

  function storageWriteDone() {
    if (!reportIo.writeFailed) return;
    reportIo.writeFailed = false;
    status('Каталог сохранен в этом браузере, с записями, которые не удалось сохранить раньше.');
  }

  // Reads a chosen CSV file and hands it to the core; its faults go to the box.
  async function openCsv(core, db, form, file) {
    const bytes = file.size > core.maxCsvBytes ? null : new Uint8Array(await file.arrayBuffer());
    const imported = core.importCsv(bytes, file.name);
    if (imported.errors) {
      showBox(imported.errors.join('\n'));
      return;
    }
    saveCatalogue(core, db);
    form.SpinEdit1Change(); // the slot on screen as it now is
  }

  function wireReportAndCsv(core, db, form) {
    $('PrintButton').addEventListener('click', printReport);
    document.addEventListener('keydown', (e) => {
      if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'p') {
        e.preventDefault();
        printReport();
      }
    });
    window.addEventListener('beforeprint', () => fillPrintedReport(new Date()));
    $('SaveReport').addEventListener('click', () =>
      download('Отчет.txt', new TextEncoder().encode(reportText())),
    );
    $('SaveCsv').addEventListener('click', () => download('DVI.csv', core.catalogueCsv()));
    $('OpenCsv').addEventListener('click', () => $('OpenCsvFile').click());
    $('OpenCsvFile').addEventListener('change', () => {
      const file = $('OpenCsvFile').files[0];
      $('OpenCsvFile').value = '';
      if (file) page.csvOpened = openCsv(core, db, form, file);
    });
  }

  page.ready = main();
})();
