// A script made small for the single file (web/assemble.py): the page's script
// and the module's JavaScript, which would otherwise be a fifth of what a user
// downloads gzip-compressed. Run by node at build time:
//
//   node compact_script.js page.js page.compact.js
//
// Terser (Debian's node-terser) compresses and renames what the script keeps
// to itself: its local names, never a property, so every name the page, the
// module and the browser share stays as written; comments go. For example
//   "const sum = (first, second) => first + second; window.dizPage = {sum};"
// becomes  "const sum=(s,m)=>s+m;window.dizPage={sum};"
'use strict';

const fs = require('fs');
const terser = require('terser'); // NODE_PATH=/usr/share/nodejs: where Debian keeps it

// The script compacted; rejects a text that is no script.
async function compact(source) {
  const result = await terser.minify(source, {
    ecma: 2020,
    compress: { passes: 2 },
    mangle: true,
    format: { comments: false },
  });
  return result.code + '\n';
}

if (require.main === module) {
  const [input, output] = process.argv.slice(2);
  compact(fs.readFileSync(input, 'utf8')).then(
    (code) => fs.writeFileSync(output, code),
    (error) => {
      console.error(`compact_script.js: ${input}: ${error.message}`);
      process.exit(1);
    },
  );
}

module.exports = { compact };
