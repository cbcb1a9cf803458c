// Writes unicodeCaseTables.cpp from the running Node.js engine's Unicode data.
// Usage: node generateUnicodeCaseTables.js [output file]
const hex = n => '0x' + n.toString(16).toUpperCase().padStart(4, '0');
const rangesOf = (re) => {
  const out = []; let start = -1;
  for (let c = 0; c <= 0x110000; c++) {
    const hit = c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff) && re.test(String.fromCodePoint(c));
    if (hit && start < 0) start = c;
    if (!hit && start >= 0) { out.push([start, c - 1]); start = -1; }
  }
  return out;
};
const single = [];
for (let c = 0; c <= 0x10ffff; c++) {
  if (c >= 0xd800 && c <= 0xdfff) continue;
  const s = String.fromCodePoint(c), l = s.toLowerCase();
  if (l === s) continue;
  const cps = [...l].map(x => x.codePointAt(0));
  if (cps.length === 1) single.push([c, cps[0] - c]);
}
const lower = [];
for (let i = 0; i < single.length;) {
  const [start, delta] = single[i];
  let end = start, stride = 1, j = i + 1;
  if (j < single.length && single[j][1] === delta && single[j][0] - start <= 2) {
    stride = single[j][0] - start;
    while (j < single.length && single[j][1] === delta && single[j][0] - end === stride) end = single[j++][0];
  }
  lower.push(`{${hex(start)}, ${hex(end)}, ${delta}, ${stride}}`);
  i = j;
}
const pack = (items, perLine) => {
  const lines = [];
  for (let i = 0; i < items.length; i += perLine) lines.push('    ' + items.slice(i, i + perLine).join(', ') + ',');
  return lines.join('\n');
};
const pairs = r => r.map(([a, b]) => `{${hex(a)}, ${hex(b)}}`);
const out = `// Generated from the Unicode ${process.versions.unicode} character database as JavaScript engines
// apply it (String.prototype.toLowerCase, the Cased and Case_Ignorable properties),
// so that secrets lower-cased here match those lower-cased by other installations.
// Do not edit by hand; regenerate with Node.js by walking every code point.
#include "security/unicodeCaseTables.h"

namespace taktwerk::unicodeTables {

const LowerRange LOWER_RANGES[] = {
${pack(lower, 4)}
};
const std::size_t LOWER_RANGE_COUNT = sizeof(LOWER_RANGES) / sizeof(LOWER_RANGES[0]);

const CodeRange CASED_RANGES[] = {
${pack(pairs(rangesOf(/^\p{Cased}$/u)), 5)}
};
const std::size_t CASED_RANGE_COUNT = sizeof(CASED_RANGES) / sizeof(CASED_RANGES[0]);

const CodeRange CASE_IGNORABLE_RANGES[] = {
${pack(pairs(rangesOf(/^\p{Case_Ignorable}$/u)), 5)}
};
const std::size_t CASE_IGNORABLE_RANGE_COUNT = sizeof(CASE_IGNORABLE_RANGES) / sizeof(CASE_IGNORABLE_RANGES[0]);

} // namespace taktwerk::unicodeTables
`;
require('fs').writeFileSync(process.argv[2] || "unicodeCaseTables.cpp", out);
