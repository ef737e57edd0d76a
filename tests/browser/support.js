// What the browser tests share: the startscreen program, copies of the demo project, the
// browser, screenshots as pixels, and the check of a drawn screen against the `state` record.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { PNG } = require('pngjs');

const root = path.resolve(__dirname, '..', '..');
const binary = process.env.STARTSCREEN_BINARY || path.join(root, 'build', 'startscreen');
const demo = path.join(root, 'examples', 'demo');
const now = '2026-03-07 09:05:03';

// The colours the drawing uses for the control's surface and the screen around it.
const controlBackground = [0xd4, 0xd0, 0xc8];
const screenBackground = [0x20, 0x24, 0x2c];

// Chromium: the STARTSCREEN_CHROMIUM setting, or the first of the usual names on PATH.
function findChromium() {
  if (process.env.STARTSCREEN_CHROMIUM) return process.env.STARTSCREEN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

let scratch = null;
// The tests' own folder; the demo's stand-in programs note their starts in it (TMPDIR).
function scratchDir() {
  if (!scratch) {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'startscreen-browser-'));
    process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
  }
  return scratch;
}
const childEnv = (extra = {}) => ({ ...process.env, TMPDIR: scratchDir(), ...extra });

let copies = 0;
// A copy of the demo (or another example) whose Program.ini entries of [Project] are set as
// given (null removes one); the file is Windows-1252, so it is read and written as latin1.
function projectCopy(entries = {}, from = demo) {
  const dir = path.join(scratchDir(), `project-${++copies}`);
  fs.cpSync(from, dir, { recursive: true });
  const ini = path.join(dir, 'Parameter', 'Program.ini');
  let text = fs.readFileSync(ini, 'latin1');
  for (const [key, value] of Object.entries(entries)) {
    const line = new RegExp(`^${key}=.*\\r?\\n`, 'm');
    const replacement = value === null ? '' : `${key}=${value}\r\n`;
    text = line.test(text) ? text.replace(line, replacement) : text.replace(/\[Project\]\r?\n/, `$&${replacement}`);
  }
  fs.writeFileSync(ini, text, 'latin1');
  return dir;
}

function outputPath(name) {
  return path.join(scratchDir(), name);
}

// Runs `startscreen preview` and returns the SVG file's path.
function preview(project, args = [], env = {}) {
  const file = outputPath(`preview-${++copies}.svg`);
  execFileSync(binary, ['preview', project, '-o', file, '--now', now, ...args], {
    env: childEnv(env),
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return file;
}

// The control's `state` record after `show` and `wait:atMs`, from a run of its own.
function stateAfter(project, { atMs = 0, screen = '1280x1024' } = {}) {
  const trace = outputPath(`trace-${++copies}.jsonl`);
  const events = ['show'];
  if (atMs > 0) events.push(`wait:${atMs}`);
  events.push('state');
  const run = spawnSync(binary, ['run', project, '--events', events.join(','), '--screen', screen, '--now', now,
    '--trace', trace], { env: childEnv(), stdio: ['ignore', 'ignore', 'inherit'] });
  if (run.status !== 0 && run.status !== 3) throw new Error(`startscreen run failed with ${run.status}`);
  const states = fs.readFileSync(trace, 'utf8').trim().split('\n').map(JSON.parse).filter((r) => r.event === 'state');
  return states[states.length - 1];
}

// The browser, with the flags of a quiet, offline headless run.
async function launch() {
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Opens a file in a new page; returns the page, its console errors and its requests to
// anywhere but the file itself and data URIs.
async function open(browser, file, viewport) {
  const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
  const errors = [];
  const requests = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('request', (r) => { if (!r.url().startsWith('data:') && r.url() !== `file://${file}`) requests.push(r.url()); });
  await page.goto(`file://${file}`, { waitUntil: 'load' });
  return { page, errors, requests };
}

// The size of an SVG file's picture.
function svgSize(file) {
  const head = fs.readFileSync(file, 'utf8').slice(0, 600);
  const m = /<svg[^>]* width="(\d+)" height="(\d+)"/.exec(head);
  return { width: +m[1], height: +m[2] };
}

// A screenshot as pixels: at(x, y) is [r, g, b].
async function screenshot(page) {
  const png = PNG.sync.read(await page.screenshot({ type: 'png' }));
  return {
    width: png.width,
    height: png.height,
    at(x, y) {
      const i = (png.width * Math.floor(y) + Math.floor(x)) * 4;
      return [png.data[i], png.data[i + 1], png.data[i + 2]];
    },
  };
}

// The picture a drawn image shows: the data URI of the symbol its <use> refers to.
function pictureHref(use) {
  const xlink = 'http://www.w3.org/1999/xlink';
  const ref = use.getAttribute('href') || use.getAttributeNS(xlink, 'href') || '';
  const image = ref.startsWith('#') ? document.getElementById(ref.slice(1))?.querySelector('image') : null;
  return image ? image.getAttribute('href') || image.getAttributeNS(xlink, 'href') : null;
}

// Every drawn image of the page refers to a picture that decodes with a size; `count` is the
// images drawn, `embedded` the pictures the page carries (each once).
async function brokenImages(page) {
  return page.evaluate(async (hrefOf) => {
    const pictureHref = new Function(`return (${hrefOf})`)();
    const broken = [];
    const uses = [...document.querySelectorAll('use[data-object]')];
    for (const use of uses) {
      const probe = new Image();
      probe.src = pictureHref(use) || '';
      try {
        await probe.decode();
        if (!probe.naturalWidth || !probe.naturalHeight) broken.push(use.dataset.object);
      } catch {
        broken.push(use.dataset.object || '(unnamed)');
      }
    }
    return { count: uses.length, embedded: document.querySelectorAll('image').length, broken };
  }, pictureHref.toString());
}

// A Windows bitmap's pixels (1, 4, 8, 24 or 32 bits per pixel, uncompressed): at(x, y) from the
// top left is [r, g, b].
function decodeBmp(bytes) {
  if (bytes.toString('latin1', 0, 2) !== 'BM') throw new Error('not a bitmap');
  const offset = bytes.readUInt32LE(10);
  const header = bytes.readUInt32LE(14);
  const width = bytes.readInt32LE(18);
  const rawHeight = bytes.readInt32LE(22);
  const bits = bytes.readUInt16LE(28);
  const height = Math.abs(rawHeight);
  const colours = bits <= 8 ? (bytes.readUInt32LE(46) || 1 << bits) : 0;
  const palette = [];
  for (let i = 0; i < colours; i++) {
    const p = 14 + header + 4 * i;
    palette.push([bytes[p + 2], bytes[p + 1], bytes[p]]);
  }
  const rowBytes = Math.floor((width * bits + 31) / 32) * 4;
  return {
    width,
    height,
    at(x, y) {
      const row = rawHeight > 0 ? height - 1 - y : y;
      const start = offset + row * rowBytes;
      if (bits === 24 || bits === 32) {
        const p = start + x * (bits / 8);
        return [bytes[p + 2], bytes[p + 1], bytes[p]];
      }
      const bit = x * bits;
      const byte = bytes[start + (bit >> 3)];
      const index = (byte >> (8 - bits - (bit & 7))) & ((1 << bits) - 1);
      return palette[index];
    },
  };
}

const near = (a, b, tolerance = 6) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
const dark = (c) => c[0] < 90 && c[1] < 90 && c[2] < 90;

// The pixel rectangle of a state object at `tpp` twips per pixel.
function rectOf(o, tpp) {
  return { x: o.left / tpp, y: o.top / tpp, w: o.width / tpp, h: o.height / tpp };
}
const inside = (r, x, y, margin = 0) =>
  x >= r.x - margin && x < r.x + r.w + margin && y >= r.y - margin && y < r.y + r.h + margin;

// Checks a drawn screen (its top left at `left`, `top` of the screenshot, `width` x `height`
// pixels) against a `state` record; `pictureBytes(name, object)` gives the bytes of a
// picture. Returns the list of what is wrong, empty when the drawing matches.
function checkScreen(shot, { left = 0, top = 0, width, height }, state, pictureBytes, tpp = 15) {
  const faults = [];
  const objects = state.objects;
  const control = rectOf(objects.UserControl, tpp);
  const screenRect = { x: 0, y: 0, w: width, h: height };
  const pixel = (x, y) => shot.at(left + x, top + y);
  const names = ['CopyRightInd', 'Logo(0)', 'Logo(1)', 'Kelmar', 'DesignLabel', 'DesignImage', 'VersionInd',
    'ServicePackInd'];
  // What leaves pixels: visible images with a picture, visible labels with a text.
  const drawn = names.filter((n) => objects[n].visible && (n.startsWith('Logo') || n === 'Kelmar' || n === 'DesignImage'
    ? objects[n].picture !== null : objects[n].text !== ''));
  const onScreen = (x, y) => inside(screenRect, x, y, -1) && inside(control, x, y, -3);
  const covered = (x, y, except, margin) =>
    drawn.some((n) => n !== except && inside(rectOf(objects[n], tpp), x, y, margin));

  for (const name of drawn) {
    const o = objects[name];
    const r = rectOf(o, tpp);
    if (o.picture !== undefined) {
      // The picture, stretched to the frame: each sample shows the colours of the picture
      // around the place it maps to; the ring just outside shows no picture.
      const bmp = decodeBmp(pictureBytes(o.picture, name));
      const sx = bmp.width / r.w, sy = bmp.height / r.h;
      const reach = Math.ceil(Math.max(sx, sy)) + 1;
      const probes = [];
      for (const fx of [0, 0.25, 0.5, 0.75, 1]) for (const fy of [0, 0.25, 0.5, 0.75, 1]) probes.push([fx, fy]);
      for (const [fx, fy] of probes) {
        const x = Math.min(Math.max(r.x + fx * r.w, r.x + 2), r.x + r.w - 3);
        const y = Math.min(Math.max(r.y + fy * r.h, r.y + 2), r.y + r.h - 3);
        if (!onScreen(x, y) || covered(x, y, name, 0)) continue;
        const px = Math.floor(x) + 0.5, py = Math.floor(y) + 0.5;
        const u = (px - r.x) * sx, v = (py - r.y) * sy;
        const lo = [255, 255, 255], hi = [0, 0, 0];
        for (let j = Math.max(0, Math.floor(v) - reach); j <= Math.min(bmp.height - 1, Math.floor(v) + reach); j++)
          for (let i = Math.max(0, Math.floor(u) - reach); i <= Math.min(bmp.width - 1, Math.floor(u) + reach); i++) {
            const c = bmp.at(i, j);
            for (let k = 0; k < 3; k++) { lo[k] = Math.min(lo[k], c[k]); hi[k] = Math.max(hi[k], c[k]); }
          }
        const got = pixel(px, py);
        if (!got.every((v2, k) => v2 >= lo[k] - 6 && v2 <= hi[k] + 6))
          faults.push(`${name}: pixel ${Math.floor(px)},${Math.floor(py)} is ${got}, the picture has ${lo}..${hi} there`);
      }
      for (const [x, y] of ring(r, 3)) {
        if (!onScreen(x, y) || covered(x, y, name, 2)) continue;
        if (!near(pixel(x, y), controlBackground)) faults.push(`${name}: pixel ${x},${y} outside the frame is ${pixel(x, y)}`);
      }
    } else {
      // A label: dark text inside its frame, none around it.
      let inner = 0;
      for (let y = Math.ceil(r.y); y < r.y + r.h; y++)
        for (let x = Math.ceil(r.x); x < r.x + r.w; x++) if (onScreen(x, y) && dark(pixel(x, y))) inner++;
      const seen = Math.min(r.x + r.w, width, control.x + control.w) > Math.max(r.x, 0) &&
        Math.min(r.y + r.h, height, control.y + control.h) > Math.max(r.y, 0);
      if (inner === 0 && seen) faults.push(`${name}: no text inside ${JSON.stringify(r)}`);
      for (let d = 3; d <= 24; d += 3)
        for (const [x, y] of ring(r, d, 2)) {
          if (!onScreen(x, y) || covered(x, y, name, 2)) continue;
          if (dark(pixel(x, y))) faults.push(`${name}: text pixel ${x},${y} outside the frame`);
        }
    }
  }
  // The control's surface where nothing is; the screen beyond the control.
  for (let y = 4; y < height - 4; y += 12)
    for (let x = 4; x < width - 4; x += 12) {
      if (!inside(control, x, y, 0)) {
        if (!inside(control, x, y, 3) && !near(pixel(x, y), screenBackground)) faults.push(`screen: pixel ${x},${y} is ${pixel(x, y)}`);
        continue;
      }
      if (!onScreen(x, y) || covered(x, y, null, 3)) continue;
      if (!near(pixel(x, y), controlBackground)) faults.push(`surface: pixel ${x},${y} is ${pixel(x, y)}`);
    }
  return faults;
}

// Points on the outline of `r` grown by `d` pixels, every `step` pixels.
function ring(r, d, step = 4) {
  const points = [];
  const x0 = Math.floor(r.x - d), x1 = Math.ceil(r.x + r.w + d - 1), y0 = Math.floor(r.y - d), y1 = Math.ceil(r.y + r.h + d - 1);
  for (let x = x0; x <= x1; x += step) points.push([x, y0], [x, y1]);
  for (let y = y0; y <= y1; y += step) points.push([x0, y], [x1, y]);
  return points;
}

module.exports = {
  childEnv, binary, demo, root, now, findChromium, projectCopy, preview, stateAfter, launch, open, svgSize, screenshot,
  brokenImages, pictureHref, decodeBmp, checkScreen, outputPath, controlBackground, dark,
};
