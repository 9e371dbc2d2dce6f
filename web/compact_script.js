// A script without its comments and with its white space shortened, for the
// single file (web/assemble.py), where page.js's comments would be a tenth of
// what a user downloads gzip-compressed. Run by node at build time:
//
//   node compact_script.js page.js page.compact.js
//
// Its tokens are acorn's (Debian's node-acorn, which Emscripten runs on too),
// written as they are: strings, template literals and regular expressions
// keep every character. Between two tokens, what held a line break (white
// space, a comment) becomes one line break, so that no automatic semicolon
// comes or goes; other white space or comments become one space. For example
//   "const a = 1; // one\n  /* two */ let b = a;"  becomes  "const a = 1;\nlet b = a;"
'use strict';

const fs = require('fs');
const acorn = (() => {
  try {
    return require('acorn');
  } catch (e) {
    return require('/usr/share/nodejs/acorn'); // where Debian keeps it, without NODE_PATH
  }
})();

function compact(source) {
  const options = { ecmaVersion: 'latest', sourceType: 'script', allowHashBang: true };
  acorn.parse(source, options); // refuses a script that is not one
  let out = '';
  let at = 0;
  for (const token of acorn.tokenizer(source, options)) {
    const gap = source.slice(at, token.start);
    if (/[\n\r\u2028\u2029]/.test(gap)) out += out ? '\n' : '';
    else if (gap) out += ' ';
    out += source.slice(token.start, token.end);
    at = token.end;
  }
  return out + '\n';
}

if (require.main === module) {
  const [input, output] = process.argv.slice(2);
  fs.writeFileSync(output, compact(fs.readFileSync(input, 'utf8')));
}

module.exports = { compact };
