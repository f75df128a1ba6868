// Stamps each picture named on the command line with the faded logo tiled
// over it, as tessaly-stamp does, and writes it to OUT_DIR in its own format:
//   node sharp-webp-batch.js LOGO OUT_DIR QUALITY PICTURE...
const sharp = require('sharp');
const path = require('path');

const [logo, outDir, quality, ...pictures] = process.argv.slice(2);
Promise.all(pictures.map((p) =>
  sharp(p)
    .composite([{ input: logo, tile: true, blend: 'over' }])
    .webp({ quality: Number(quality) })
    .toFile(path.join(outDir, path.basename(p)))))
  .catch((e) => { console.error(e.message); process.exit(1); });
