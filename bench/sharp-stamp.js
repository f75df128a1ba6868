// One picture stamped by sharp as tessaly-stamp stamps it: the logo tiled
// over the whole picture at 51.2 % (Tessaly's default transparency 125).
//   node sharp-stamp.js IN LOGO-WITH-ALPHA OUT
const sharp = require('sharp');
const [, , input, logo, output] = process.argv;
sharp(input, { limitInputPixels: false })
    .composite([{ input: logo, tile: true, blend: 'over' }])
    .toFile(output)
    .catch((e) => {
        console.error(e.message);
        process.exit(1);
    });
