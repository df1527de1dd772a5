// What the browser tests share: a server for build-web/ on 127.0.0.1, Debian's Chromium
// headless through puppeteer-core, the native programs' headless shots to compare with, a clock
// that stands still and worlds of one's own.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {execFileSync} = require('child_process');
const {before, after} = require('node:test');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const webBuild = process.env.KORVANE_WEB_BUILD || path.join(root, 'build-web');
const nativeBuild = process.env.KORVANE_BUILD || path.join(root, 'build');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.kfs': 'text/plain',
};

// Serves the web build's own files (and the given extra pages) and nothing else, on a free port
// of the loopback address.
function serve(extra = {}) {
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
      if (extra[name]) {
        response.writeHead(200, {'Content-Type': types[path.extname(name)]});
        response.end(extra[name]);
        return;
      }
      const file = path.join(webBuild, path.normalize(name));
      if (!file.startsWith(webBuild + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(fs.readFileSync(file));
    });
    server.listen(0, '127.0.0.1', () => resolve({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

async function launch() {
  // The sound is muted, and still scheduled; it starts at the first key, as a player's would.
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--disable-gpu', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless: true, args});
}

// Opens a page of the web build at a fixed size, failing the test on any request that leaves
// the local server.
async function openPage(browser, url, {width = 800, height = 800, beforeLoad = null} = {}) {
  const page = await browser.newPage();
  if (beforeLoad) await beforeLoad(page);
  await page.setViewport({width, height, deviceScaleFactor: 1});
  const outside = [];
  page.on('request', (request) => {
    if (!request.url().startsWith(url.replace(/[^/]*$/, '')) && !request.url().startsWith('data:')) {
      outside.push(request.url());
    }
  });
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  await page.goto(url);
  return {page, outside, messages};
}

// The program's picture on the canvas: its size and RGBA bytes.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return {width: canvas.width, height: canvas.height, data: Array.from(data)};
  });
}

// Waits until the page has shown `count` pictures in all.
async function waitForPresents(page, count, timeout = 10000) {
  await page.waitForFunction((n) => korvanePage.presents >= n, {timeout}, count);
}

// A native headless run of a key script; its shots land in `folder`.
function runNative(program, script, folder, extra = []) {
  fs.mkdirSync(folder, {recursive: true});
  fs.writeFileSync(path.join(folder, 'script.txt'), script);
  execFileSync(path.join(nativeBuild, program), ['--headless', '--script', 'script.txt', ...extra],
      {cwd: folder, stdio: 'pipe'});
}

// The 640x350 palette-index PNG shots the programs write, as 0xRRGGBB a pixel.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, depth = 0, type = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  if (type !== 3 || !palette) throw new Error(`${file}: not a palette PNG`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = Math.ceil(width * depth / 8);
  const pixels = new Uint32Array(width * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i > 0 ? row[i - 1] : 0, up = previous[i], corner = i > 0 ? previous[i - 1] : 0;
      if (filter === 1) row[i] = (row[i] + left) & 255;
      else if (filter === 2) row[i] = (row[i] + up) & 255;
      else if (filter === 3) row[i] = (row[i] + ((left + up) >> 1)) & 255;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        row[i] = (row[i] + (pa <= pb && pa <= pc ? left : pb <= pc ? up : corner)) & 255;
      }
    }
    for (let x = 0; x < width; ++x) {
      const bit = x * depth;
      const index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      pixels[y * width + x] = palette[3 * index] << 16 | palette[3 * index + 1] << 8 | palette[3 * index + 2];
    }
    previous = row;
  }
  return {width, height, pixels};
}

// The window's scaling: the source pixel whose area holds the centre of an output pixel.
function sourcePixel(output, outputSize, sourceSize) {
  return Math.floor((2 * output + 1) * sourceSize / (2 * outputSize));
}

// Compares the canvas with a native shot scaled the window's way, over the source rectangle
// [x1, x2) x [y1, y2) (the whole page by default); returns the number of pixels that differ and
// the first of them.
function compareWithShot(canvas, shot, {x1 = 0, y1 = 0, x2 = shot.width, y2 = shot.height} = {}) {
  let differ = 0, first = null;
  for (let y = 0; y < canvas.height; ++y) {
    const sy = sourcePixel(y, canvas.height, shot.height);
    if (sy < y1 || sy >= y2) continue;
    for (let x = 0; x < canvas.width; ++x) {
      const sx = sourcePixel(x, canvas.width, shot.width);
      if (sx < x1 || sx >= x2) continue;
      const at = 4 * (y * canvas.width + x);
      const rgb = canvas.data[at] << 16 | canvas.data[at + 1] << 8 | canvas.data[at + 2];
      if (rgb !== shot.pixels[sy * shot.width + sx]) {
        if (!first) first = {x: sx, y: sy, canvas: rgb.toString(16), shot: shot.pixels[sy * shot.width + sx].toString(16)};
        ++differ;
      }
    }
  }
  return {differ, first};
}

async function expectCanvasIs(page, shot, what, region) {
  const canvas = await canvasPixels(page);
  const {differ, first} = compareWithShot(canvas, shot, region);
  assert.equal(differ, 0, `${what}: ${differ} pixels differ, first ${JSON.stringify(first)}`);
}

// The page's clock stands at this moment, and so does a native script's with these commands: the
// mission's random numbers, seeded from the clock, and the intro's banner come out the same.
const frozen = {year: 1994, month: 3, day: 7, hours: 12, minutes: 34, seconds: 56};
const frozenScript = 'clock 12:34:56\ndate 03-07-1994\n';

async function freezeClock(page) {
  await page.evaluateOnNewDocument((t) => {
    const Real = Date;
    const at = new Real(t.year, t.month - 1, t.day, t.hours, t.minutes, t.seconds).getTime();
    window.Date = class extends Real {
      constructor(...args) {
        if (args.length) super(...args);
        else super(at);
      }
      static now() {
        return at;
      }
    };
  }, frozen);
}

const worldNames = ['modes.kfs', 'options.kfs', 'escenari.kfs', 'vehic.kfs'];

// A test file's server, browser and scratch folder (named after `scratchPrefix`), there from
// before its first test to after its last, and what it makes in that folder: the native runs'
// shots and worlds of its own.
function session(scratchPrefix) {
  let runs = 0;
  const s = {
    server: null, url: null, browser: null, scratch: null,
    // A new folder for a native run.
    runFolder: () => path.join(s.scratch, `run${++runs}`),
    // The native program's shots of a script, by name, and its sound logs, by file name.
    nativeShots(program, script, extra = []) {
      const folder = s.runFolder();
      runNative(program, script, folder, extra);
      const shots = {};
      for (const name of fs.readdirSync(folder)) {
        if (name.endsWith('.png')) shots[name.slice(0, -4)] = readPng(path.join(folder, name));
        if (name.endsWith('.log')) shots[name] = fs.readFileSync(path.join(folder, name), 'utf8');
      }
      return shots;
    },
    // The native program's message for a world, on its way into a mission: its standard error.
    nativeFailure(world) {
      try {
        runNative('kestrum', 'polls 5\ntap x\npolls 3\ntap a\npolls 5\n', s.runFolder(), ['--data', world]);
      } catch (e) {
        return e.stderr.toString().trim();
      }
      return '';
    },
    // A world folder: the shipped files, with some replaced.
    makeWorld(changes) {
      const folder = fs.mkdtempSync(path.join(s.scratch, 'world-'));
      for (const name of worldNames) {
        const text = changes[name] !== undefined ? changes[name]
                                                 : fs.readFileSync(path.join(root, 'data', name), 'utf8');
        fs.writeFileSync(path.join(folder, name), text);
      }
      return folder;
    },
  };
  before(async () => {
    ({server: s.server, url: s.url} = await serve());
    s.browser = await launch();
    s.scratch = fs.mkdtempSync(path.join(os.tmpdir(), scratchPrefix));
  });
  after(async () => {
    if (s.browser) await s.browser.close();
    if (s.server) s.server.close();
    if (s.scratch) fs.rmSync(s.scratch, {recursive: true, force: true});
  });
  return s;
}

// Starts the intro's chime (a Space on logo.html) into an offline audio context of six seconds,
// at the volume given if any, and waits until its first two tones are scheduled; the page's
// korvanePage.audio then renders them. Returns the context's samples a second.
async function startOfflineChime(page, volume = null) {
  const rate = 48000;
  await page.evaluate((r, v) => {
    if (v) korvanePage.setVolume(v.level, v.muted);
    korvanePage.audio = new OfflineAudioContext(1, r * 6, r);
  }, rate, volume);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => korvanePage.audioLog.length >= 2, {timeout: 20000});
  return rate;
}

// Gives the page's "Load a world" these files of a folder.
async function loadWorld(page, folder, names = worldNames) {
  const picker = await page.$('#world-files');
  await picker.uploadFile(...names.map((name) => path.join(folder, name)));
}

module.exports = {root, webBuild, nativeBuild, serve, launch, openPage, canvasPixels, waitForPresents,
  runNative, readPng, compareWithShot, chromiumPath, expectCanvasIs, frozen, frozenScript, freezeClock,
  worldNames, session, loadWorld, startOfflineChime};
