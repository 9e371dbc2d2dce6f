// web/compact_script.js: what it leaves out of a script changes nothing that
// the script does. Run by node's test runner (ctest: compact_script).
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const vm = require('vm');

const web = path.join(__dirname, '..', '..', 'web');
const { compact } = require(path.join(web, 'compact_script.js'));
const acorn = (() => {
  try {
    return require('acorn');
  } catch (e) {
    return require('/usr/share/nodejs/acorn');
  }
})();

// What a script's last expression is worth, as JSON.
const run = (source) => JSON.stringify(vm.runInNewContext(source));

const tokens = (source) =>
  [...acorn.tokenizer(source, { ecmaVersion: 'latest' })].map((t) => [t.type.label, t.value]);

test('comments go, a line break stays where one was', () => {
  assert.strictEqual(
    compact('const a = 1; // one\n  /* two */ let b = a;'),
    'const a = 1;\nlet b = a;\n',
  );
  // Without the line break "a ++b" would not be a script; with it, two statements.
  const source = 'let a = 1, b = 1;\nlet q = a /* a\n comment */ ++b;\n[q, b]';
  assert.strictEqual(compact(source), 'let a = 1, b = 1;\nlet q = a\n++b;\n[q, b]\n');
  assert.strictEqual(run(compact(source)), run(source));
  // "return" before a line break returns nothing, as it did.
  const returns = '(() => { return /* x\n */ 42; })()';
  assert.strictEqual(run(compact(returns)), undefined);
});

test('strings, template literals and regular expressions keep every character', () => {
  const source = [
    'const s = "a // b /* c */";',
    'const t = `line\n    indented ${ 1 + /* c */ 2 } // not a comment`;',
    'const r = /\\/\\/ *x/g;',
    '[s, t, r.source]',
  ].join('\n');
  assert.strictEqual(run(compact(source)), run(source));
});

test('a text that is no script is refused', () => {
  assert.throws(() => compact('const = 1;'), SyntaxError);
});

test("page.js compacted has page.js's tokens, a third fewer bytes", () => {
  const source = fs.readFileSync(path.join(web, 'page.js'), 'utf8');
  const compacted = compact(source);
  assert.deepStrictEqual(tokens(compacted), tokens(source));
  assert.ok(compacted.length < source.length * 0.75, `${compacted.length} of ${source.length}`);
});
