// Draws the partners' and players' heads as SVG with DiceBear's lorelei style
// (artwork CC0), every feature fixed by the manifest so no seed decides a look.
//   node heads.mjs LOOKS.json OUT_DIR
// LOOKS.json: [{"id": "F_01", "options": {"hair": "variant15", ...}}, ...]
// Writes OUT_DIR/<id>.svg: a 980 x 980 head without background or clip mask.
import { createAvatar } from '@dicebear/core';
import * as lorelei from '@dicebear/lorelei';
import fs from 'fs';
import path from 'path';

const [looksFile, outDir] = process.argv.slice(2);
const looks = JSON.parse(fs.readFileSync(looksFile, 'utf8'));

// Everything left unset is switched off, so that only what the manifest
// names is drawn.
const base = {
  seed: 'heartline',
  clip: false,
  beardProbability: 0,
  earringsProbability: 0,
  frecklesProbability: 0,
  glassesProbability: 0,
  hairAccessoriesProbability: 0,
};

function asOptions(look) {
  const options = { ...base };
  for (const [key, value] of Object.entries(look)) {
    options[key] = Array.isArray(value) || typeof value !== 'string' ? value : [value];
  }
  for (const feature of ['beard', 'earrings', 'freckles', 'glasses', 'hairAccessories']) {
    if (look[feature]) options[feature + 'Probability'] = 100;
  }
  return options;
}

fs.mkdirSync(outDir, { recursive: true });
for (const { id, options } of looks) {
  const svg = createAvatar(lorelei, asOptions(options)).toString();
  fs.writeFileSync(path.join(outDir, id + '.svg'), svg);
}
