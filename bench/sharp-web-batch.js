// Stamps each picture named on the command line with the faded logo tiled
// over it, as tessaly-stamp does, and writes it to OUT_DIR as WebP, AVIF or
// JPEG at the settings bench/web-compare.sh and bench/output-compare.sh give
// tessaly-stamp, without the alpha channel that sharp's composite adds (AVIF
// would carry it as a second picture):
//   node sharp-web-batch.js LOGO OUT_DIR webp|avif|jpeg QUALITY PICTURE...
const sharp = require('sharp');
const path = require('path');

const [logo, outDir, format, quality, ...pictures] = process.argv.slice(2);
const settings = {
  webp: { quality: Number(quality) },
  jpeg: { quality: Number(quality) },
  // effort 3 is aom's speed 6 (9 - effort), libheif's default.
  avif: { quality: Number(quality), effort: 3, chromaSubsampling: '4:2:0' },
};
Promise.all(pictures.map((p) =>
  sharp(p)
    .composite([{ input: logo, tile: true, blend: 'over' }])
    .removeAlpha()
    .toFormat(format, settings[format])
    .toFile(path.join(outDir, path.basename(p)))))
  .catch((e) => { console.error(e.message); process.exit(1); });
