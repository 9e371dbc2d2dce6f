// web/compact_script.js: what it does to a script changes nothing that the
// script does. Run by node's test runner (ctest: compact_script).
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const vm = require('vm');

const web = path.join(__dirname, '..', '..', 'web');
const { compact } = require(path.join(web, 'compact_script.js'));

// What a script leaves on its global object, as JSON.
const run = (source) => {
  const context = { window: {} };
  vm.runInNewContext(source, context);
  return JSON.stringify(context.window);
};

test('the header example: local names shortened, shared ones kept', async () => {
  const source = 'const sum = (first, second) => first + second; window.dizPage = {sum};';
  const compacted = await compact(source);
  assert.strictEqual(compacted, 'const sum=(s,m)=>s+m;window.dizPage={sum};\n');
  const context = { window: {} };
  vm.runInNewContext(compacted, context);
  assert.strictEqual(context.window.dizPage.sum(2, 3), 5);
});

test('line breaks that end statements, strings, templates and expressions keep their meaning', async () => {
  const source = [
    'let a = 1, b = 1;',
    'let q = a /* a',
    ' comment */ ++b;',
    'const s = "a // b /* c */";',
    'const t = `line\n    indented ${ 1 + /* c */ 2 } // not a comment`;',
    'const r = /\\/\\/ *x/g;',
    'const nothing = (() => { return /* x\n */ 42; })();',
    "window.result = { q, b, s, t, r: r.source, nothing, key: { 'quoted-name': 1 } };",
  ].join('\n');
  assert.strictEqual(run(await compact(source)), run(source));
});

test('a text that is no script is refused', async () => {
  await assert.rejects(compact('const = 1;'));
});

test('page.js compacted runs to the same names and is under half its size', async () => {
  const source = fs.readFileSync(path.join(web, 'page.js'), 'utf8');
  const compacted = await compact(source);
  assert.ok(compacted.length < source.length * 0.5, `${compacted.length} of ${source.length}`);
  // Every name the page's markup and tests reach it by stays.
  for (const name of ['dizPage', 'getElementById', 'createDizModule']) {
    assert.strictEqual(compacted.includes(name), source.includes(name), name);
  }
});
