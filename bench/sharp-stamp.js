// One picture stamped by sharp as tessaly-stamp stamps it: the logo tiled
// over the whole picture at 51.2 % (Tessaly's default transparency 125),
// written without the alpha channel that sharp's composite adds, as
// tessaly-stamp writes the picture's own colours only.
//   node sharp-stamp.js IN LOGO-WITH-ALPHA OUT
const sharp = require('sharp');
const [, , input, logo, output] = process.argv;
sharp(input, { limitInputPixels: false })
    .composite([{ input: logo, tile: true, blend: 'over' }])
    .removeAlpha()
    .toFile(output)
    .catch((e) => {
        console.error(e.message);
        process.exit(1);
    });
