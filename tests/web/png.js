// A PNG's pixels as R,G,B rows, decoded here (8-bit RGB or RGBA, not interlaced: what the
// browsers' screenshots are), so that both browsers' screenshots are read the same way.
'use strict';

const zlib = require('node:zlib');

function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  const none = Buffer.alloc(stride);
  // One loop for each filter: a screenshot at density 3 has some twenty million bytes.
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : none;
    switch (filter) {
      case 0:
        line.copy(out);
        break;
      case 1:
        for (let i = 0; i < stride; ++i) out[i] = (line[i] + (i >= channels ? out[i - channels] : 0)) & 0xff;
        break;
      case 2:
        for (let i = 0; i < stride; ++i) out[i] = (line[i] + up[i]) & 0xff;
        break;
      case 3:
        for (let i = 0; i < stride; ++i) out[i] = (line[i] + (((i >= channels ? out[i - channels] : 0) + up[i]) >> 1)) & 0xff;
        break;
      case 4:
        for (let i = 0; i < stride; ++i) {
          const a = i >= channels ? out[i - channels] : 0;
          const b = up[i];
          const c = i >= channels ? up[i - channels] : 0;
          const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          out[i] = (line[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 0xff;
        }
        break;
      default: throw new Error(`PNG filter ${filter}`);
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += channels) {
    rgb[i] = rows[j];
    rgb[i + 1] = rows[j + 1];
    rgb[i + 2] = rows[j + 2];
  }
  return { width, height, rgb };
}

module.exports = { decodePng };
