// The game and the intro in headless Chromium: the canvas against the native programs' headless
// shots of the same keys, the keys the page keeps from the browser, the speaker's WebAudio
// schedule, and "Load a world".
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {test} = require('node:test');
const b = require('./browser.js');
const {expectCanvasIs, frozenScript, loadWorld, worldNames} = b;

const s = b.session('korvane-web-');
const nativeShots = s.nativeShots;

async function open(pageName, {freeze = false} = {}) {
  const opened = await b.openPage(s.browser, s.url + pageName, {beforeLoad: freeze ? b.freezeClock : null});
  await b.waitForPresents(opened.page, 1);
  return opened;
}

const quietSpell = 250;

// Presses a key; with `settle`, waits until the canvas has shown a new picture after it and then
// a quiet spell has passed.
async function press(page, key, settle = true) {
  const seen = await page.evaluate(() => korvanePage.presents);
  await page.keyboard.press(key);
  if (!settle) return;
  await page.waitForFunction((n) => korvanePage.presents > n, {timeout: 5000}, seen);
  await new Promise((resolve) => setTimeout(resolve, quietSpell));
}

test('the title comes at once, its fixed parts the native ones, and nothing is fetched elsewhere', async () => {
  const {page, outside} = await open('index.html');
  const shots = nativeShots('kestrum', 'polls 50\nshot title.png\n');
  // Below the horizon the sea strokes build up at the pace of the polls.
  await expectCanvasIs(page, shots.title, 'title above the sea', {y2: 196});
  const timing = await page.evaluate(() => ({first: korvanePage.firstPresentAt}));
  assert.ok(timing.first > 0, 'the first picture was drawn');
  assert.deepEqual(outside, [], 'every request went to the page\'s own server');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the canvas has the focus');
  await page.close();
});

test('the menu and its settings, key by key, as the native menu', async () => {
  const {page} = await open('index.html');
  const shots = nativeShots('kestrum', 'polls 5\ntap x\npolls 2\nshot menu.png\n' +
      'tap m\npolls 1\ntap s\npolls 1\ntap p\npolls 1\ntap h\npolls 1\ntap u\npolls 1\ntap u\npolls 2\nshot settings.png\n');
  await press(page, 'KeyX');
  await expectCanvasIs(page, shots.menu, 'menu');
  for (const key of ['KeyM', 'KeyS', 'KeyP', 'KeyH', 'KeyU']) await press(page, key, false);
  await press(page, 'KeyU');
  await expectCanvasIs(page, shots.settings, 'menu after M S P H U U');
  await page.close();
});

test('a mission on the same clock: paused frame, help screen, captured box and picture, menu', async () => {
  const {page} = await open('index.html', {freeze: true});
  await press(page, 'KeyX');
  await press(page, 'KeyA', false);
  await page.waitForFunction(() => korvanePage.frames >= 20, {timeout: 10000});
  await press(page, 'KeyP');
  const paused = await page.evaluate(() => korvanePage.frames);
  const shots = nativeShots('kestrum', frozenScript + `polls 5\ntap x\npolls 3\ntap a\nframes ${paused}\n` +
      'tap p\npolls 3\nshot pause.png\ntap x\npolls 1\ntap f1\npolls 3\nshot help.png\n' +
      'tap x\npolls 1\ntap esc\npolls 3\nshot box.png\ntap esc\npolls 3\nshot captured.png\n' +
      'tap esc\npolls 3\nshot menu.png\n');
  await expectCanvasIs(page, shots.pause, `the paused frame ${paused}`);
  await press(page, 'KeyX', false);
  await press(page, 'F1');
  await expectCanvasIs(page, shots.help, 'the help screen', {x1: 90, y1: 62, x2: 501, y2: 273});
  await press(page, 'KeyX', false);
  await press(page, 'Escape');
  await expectCanvasIs(page, shots.box, 'the captured box', {x1: 198, y1: 135, x2: 426, y2: 171});
  await press(page, 'Escape');
  await expectCanvasIs(page, shots.captured, 'the captured picture above its sea', {y2: 190});
  await press(page, 'Escape');
  await expectCanvasIs(page, shots.menu, 'the menu again');
  await page.close();
});

// Puts key events into the page's queue right after the picture of a frame, as the page's key
// handlers would: the game takes them at the next frame's keyboard read, however busy the machine.
// A script's commands after `polls N` in a mission act at the read of frame N, with N - 1 frames
// shown.
async function keysAtFrames(page, schedule) {
  await page.evaluate((plan) => {
    const present = korvanePage.present;
    const done = new Set();
    korvanePage.present = function(...args) {
      present.apply(this, args);
      const frame = korvanePage.frames;
      if (plan[frame] && !done.has(frame)) {
        done.add(frame);
        for (const [down, code, key, modifiers] of plan[frame]) {
          korvanePage.keys.push({down, code, key, modifiers});
        }
      }
    };
  }, schedule);
}

test('a completed mission frame by frame on the same clock: the box and the medal', async () => {
  const {page} = await open('index.html', {freeze: true});
  const alt = 4;
  await keysAtFrames(page, {
    1: [[true, 'AltLeft', 'Alt', alt], [true, 'F10', 'F10', alt], [false, 'F10', 'F10', alt],
        [false, 'AltLeft', 'Alt', 0], [true, 'KeyC', 'c', 0]],
    13: [[false, 'KeyC', 'c', 0], [true, 'ArrowDown', 'ArrowDown', 0]],
    17: [[false, 'ArrowDown', 'ArrowDown', 0], [true, 'Space', ' ', 0]],
    32: [[false, 'Space', ' ', 0]],
  });
  await keepFrames(page, [24]);
  await press(page, 'KeyX');
  await press(page, 'KeyA', false);
  // The last kill ends the mission before frame 32: its box waits for Esc, the frames stand.
  await page.waitForFunction(() => {
    if (korvanePage.frames !== window.lastFrames) {
      window.lastFrames = korvanePage.frames;
      window.lastFramesAt = performance.now();
    }
    return korvanePage.frames >= 32 || (korvanePage.frames > 0 && performance.now() - window.lastFramesAt > 1500);
  }, {timeout: 30000});
  const boxAt = await page.evaluate(() => korvanePage.frames);
  assert.ok(boxAt < 32, `the mission was completed, at frame ${boxAt}`);
  await page.evaluate(() => korvanePage.keys.push({down: false, code: 'Space', key: ' ', modifiers: 0}));
  const shots = nativeShots('kestrum', frozenScript + 'polls 5\ntap x\npolls 3\ntap a\npolls 2\n' +
      'tap alt+f10\npress c\npolls 12\nrelease c\npress down\npolls 4\nrelease down\n' +
      'press space\npolls 7\nshot firing.png\npolls 8\nrelease space\npolls 3\nshot box.png\ntap esc\n' +
      'frames 40\nshot medal.png\n');
  // A script's shot at a mission's poll N shows frame N - 1, the one on the shown page then.
  const firing = b.compareWithShot(await keptFrame(page, 24), shots.firing);
  assert.equal(firing.differ, 0, `the guns firing: ${firing.differ} pixels differ, first ${JSON.stringify(firing.first)}`);
  await expectCanvasIs(page, shots.box, 'the completed box', {x1: 198, y1: 135, x2: 426, y2: 186});
  await keepFrames(page, [boxAt + 40]);
  await page.keyboard.press('Escape');
  const {differ, first} = b.compareWithShot(await keptFrame(page, boxAt + 40), shots.medal);
  assert.equal(differ, 0, `the medal 40 frames on: ${differ} pixels differ, first ${JSON.stringify(first)}`);
  await page.close();
});

test('a sunk ship frame by frame on the same clock: the box and the wreck', async () => {
  const {page} = await open('index.html', {freeze: true});
  // Unit C is brought over the ship with C and held there with a tap of Z every 40 frames.
  const plan = {11: [[false, 'KeyC', 'c', 0]]};
  for (let k = 0; k < 15; ++k) {
    plan[50 + 40 * k] = [[true, 'KeyZ', 'z', 0]];
    plan[51 + 40 * k] = [[false, 'KeyZ', 'z', 0]];
  }
  await press(page, 'KeyX');
  await keysAtFrames(page, plan);
  // C goes down with the tap of A that starts the mission, as the script has it, all at once.
  await page.evaluate(() => korvanePage.keys.push({down: true, code: 'KeyC', key: 'c', modifiers: 0},
                                                  {down: true, code: 'KeyA', key: 'a', modifiers: 0},
                                                  {down: false, code: 'KeyA', key: 'a', modifiers: 0}));
  await page.waitForFunction(() => {
    if (korvanePage.frames !== window.lastFrames) {
      window.lastFrames = korvanePage.frames;
      window.lastFramesAt = performance.now();
    }
    return korvanePage.frames > 0 && performance.now() - window.lastFramesAt > 1500;
  }, {timeout: 90000});
  let script = frozenScript + 'polls 5\ntap x\npolls 3\ntap a\npress c\npolls 12\nrelease c\n';
  for (let k = 0; k < 15; ++k) script += 'polls 39\npress z\npolls 1\nrelease z\n';
  script += 'polls 200\nshot box.png\ntap esc\npolls 3\nshot sunk.png\n';
  const shots = nativeShots('kestrum', script);
  await expectCanvasIs(page, shots.box, 'the sunk box', {x1: 200, y1: 135, x2: 426, y2: 171});
  // Twenty explosions sound first, each a tone of two ticks; then the wreck stands over a sea
  // that builds up stroke by stroke.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => korvanePage.audioLog.length >= 20, {timeout: 20000});
  await new Promise((resolve) => setTimeout(resolve, 3000));
  await expectCanvasIs(page, shots.sunk, 'the wreck above its sea', {y2: 196});
  const explosions = await page.evaluate(() => korvanePage.audioLog.map((tone) => [tone.asked, tone.length / tone.rate]));
  assert.equal(explosions.length, 20, 'twenty explosions');
  for (const [frequency, seconds] of explosions) {
    assert.equal(frequency, 30000);
    assert.ok(Math.abs(seconds - 2 / 18.2) < 1e-4);
  }
  await page.close();
});

test('a still screen draws nothing and hands the browser its turn in long spells', async () => {
  const {page} = await open('index.html');
  await press(page, 'KeyX');
  const start = await page.evaluate(() => ({waits: korvanePage.waits, presents: korvanePage.presents}));
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const end = await page.evaluate(() => ({waits: korvanePage.waits, presents: korvanePage.presents}));
  assert.equal(end.presents, start.presents, 'the menu is not drawn again');
  // Each wait of the still menu lasts up to a tenth of a second, or until a key.
  assert.ok(end.waits - start.waits <= 30, `${end.waits - start.waits} waits in 2 s`);
  await page.close();
});

test('the game\'s keys stay with the game and Alt+Enter shows it full screen', async () => {
  const {page} = await open('index.html');
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (e) => seen.push([e.code, e.shiftKey, e.altKey, e.defaultPrevented]));
  });
  const before = page.url();
  await press(page, 'KeyX');
  for (const key of ['Escape', 'F1', 'Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']) {
    await page.keyboard.press(key);
  }
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await page.keyboard.down('Alt');
  await page.keyboard.press('F10');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await new Promise((resolve) => setTimeout(resolve, 300));
  const seen = await page.evaluate(() => seen);
  for (const [code, , , prevented] of seen) {
    if (code.startsWith('Shift') || code.startsWith('Alt')) continue;
    assert.ok(prevented, `${code} is kept from the browser`);
  }
  assert.equal(page.url(), before, 'still the same page');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'focus stays on the canvas');
  assert.equal(await page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id),
               'screen', 'Alt+Enter made the picture full screen');
  await page.close();
});

test('the intro\'s banner on the same clock, and its chime in WebAudio at the timer\'s frequencies', async () => {
  const {page} = await open('logo.html', {freeze: true});
  const shots = nativeShots('logo', frozenScript + 'shot ident.png\n', ['--sound-log', 'sound.log']);
  await expectCanvasIs(page, shots.ident, 'the banner');
  const asked = nativeShots('logo', frozenScript + 'tap space\npolls 2000\n', ['--sound-log', 'sound.log'])['sound.log']
      .trim().split('\n').map((line) => line.split(' ').map(Number));
  assert.ok(asked.length >= 2, 'the native intro sounds its chime');
  // The first key lets the page start its audio, as browsers ask.
  await page.keyboard.press('Space');
  await page.waitForFunction((n) => korvanePage.audioLog.length >= n, {timeout: 20000}, asked.length);
  const log = await page.evaluate(() => korvanePage.audioLog);
  for (let i = 0; i < asked.length; ++i) {
    const [frequency, ticks] = asked[i];
    const tone = log[i];
    assert.equal(tone.asked, frequency);
    assert.equal(tone.frequency, 1193180 / Math.round(1193180 / frequency), 'the timer\'s own frequency');
    assert.equal(tone.length, Math.round(ticks / 18.2 * tone.rate), 'whole samples of the asked length');
    if (i > 0) assert.equal(tone.start, log[i - 1].start + log[i - 1].length, 'right after the one before');
  }
  await page.close();
});

// Keeps the canvas as it stands right after the pictures of these frames.
async function keepFrames(page, frames) {
  await page.evaluate((wanted) => {
    window.kept = {};
    const present = korvanePage.present;
    korvanePage.present = function(...args) {
      present.apply(this, args);
      if (wanted.includes(korvanePage.frames) && !window.kept[korvanePage.frames]) {
        const canvas = document.getElementById('canvas');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        window.kept[korvanePage.frames] = {width: canvas.width, height: canvas.height, data: Array.from(data)};
      }
    };
  }, frames);
}

async function keptFrame(page, frame) {
  await page.waitForFunction((n) => window.kept[n], {timeout: 30000}, frame);
  return page.evaluate((n) => window.kept[n], frame);
}

test('the intro\'s emblem frame by frame, as the native intro\'s', async () => {
  const {page} = await open('logo.html', {freeze: true});
  const shots = nativeShots('logo', frozenScript + 'tap space\nframes 1\nshot first.png\nframes 59\n' +
      'shot turning.png\n');
  await keepFrames(page, [1, 60]);
  await page.keyboard.press('Space');
  for (const [frame, shot, what] of [[1, shots.first, 'the first frame of the emblem'],
                                     [60, shots.turning, 'the emblem 60 frames on']]) {
    const {differ, first} = b.compareWithShot(await keptFrame(page, frame), shot);
    assert.equal(differ, 0, `${what}: ${differ} pixels differ, first ${JSON.stringify(first)}`);
  }
  await page.close();
});

test('the chime rendered through an OfflineAudioContext: each tone at its frequency and length', async () => {
  const {page} = await open('logo.html');
  const rate = await b.startOfflineChime(page);
  const {log, crossings, loud} = await page.evaluate(async () => {
    const samples = (await korvanePage.audio.startRendering()).getChannelData(0);
    const log = korvanePage.audioLog;
    // Sign changes and sound within each tone's samples, and sound outside all of them.
    const crossings = log.map((tone) => {
      let count = 0;
      for (let i = tone.start + 1; i < tone.start + tone.length; ++i) {
        if ((samples[i - 1] < 0) !== (samples[i] < 0)) ++count;
      }
      return count;
    });
    const end = log[log.length - 1].start + log[log.length - 1].length;
    let outside = 0;
    for (let i = 0; i < samples.length; ++i) {
      if ((i < log[0].start || i >= end + 64) && Math.abs(samples[i]) > 1e-3) ++outside;
    }
    return {log, crossings, loud: outside};
  });
  assert.equal(loud, 0, 'silence before the first tone and after the last');
  for (let i = 0; i < log.length; ++i) {
    const heard = crossings[i] / 2 / (log[i].length / rate);
    assert.ok(Math.abs(heard - log[i].frequency) < log[i].frequency * 0.01,
              `tone ${i}: ${heard.toFixed(1)} Hz rendered for ${log[i].frequency.toFixed(1)} Hz`);
  }
  await page.close();
});

const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);

const fixtures = path.join(b.root, 'tests/mission/fixtures');
const badWorlds = [
  {what: 'a vehicle file that ends too early', folder: () => s.makeWorld({'vehic.kfs': 'BM 0,0\n'})},
  {what: 'a mode that asks for no kills', folder: () => path.join(fixtures, 'no_kills')},
  {what: 'a thousand million stage lines', folder: () => path.join(fixtures, 'endless_stages')},
];

for (const world of badWorlds) {
  test(`"Load a world" with ${world.what}: the game's own message, on the console too`, async () => {
    const {page, messages} = await open('index.html');
    const folder = world.folder();
    await loadWorld(page, folder);
    await page.waitForFunction(() => /World loaded/.test(document.getElementById('status').textContent));
    await press(page, 'KeyX');
    await press(page, 'KeyA');
    const native = s.nativeFailure(folder);
    assert.match(native, /^kestrum: [a-z]+\.kfs: /, 'the native program fails too');
    assert.equal(await statusText(page), native);
    assert.ok(messages.includes(native), 'the message is on the console');
    await page.close();
  });
}

test('"Load a world" takes a world of one\'s own for the next mission, and only all four files', async () => {
  const {page} = await open('index.html', {freeze: true});
  // The first post of Defense moved from bearing 95 to 5, out of the opening view.
  const modes = fs.readFileSync(path.join(b.root, 'data/modes.kfs'), 'utf8').replace('9, 95, 10, 70', '9, 5, 10, 70');
  assert.notEqual(modes, fs.readFileSync(path.join(b.root, 'data/modes.kfs'), 'utf8'));
  const folder = s.makeWorld({'modes.kfs': modes});
  await loadWorld(page, folder, worldNames.slice(0, 3));
  await page.waitForFunction(() => /four files/.test(document.getElementById('status').textContent));
  await loadWorld(page, folder);
  await page.waitForFunction(() => /World loaded/.test(document.getElementById('status').textContent));
  await press(page, 'KeyX');
  await press(page, 'KeyA', false);
  await page.waitForFunction(() => korvanePage.frames >= 10, {timeout: 10000});
  await press(page, 'KeyP');
  const paused = await page.evaluate(() => korvanePage.frames);
  const script = frozenScript + `polls 5\ntap x\npolls 3\ntap a\nframes ${paused}\ntap p\npolls 3\nshot pause.png\n`;
  const own = nativeShots('kestrum', script, ['--data', folder]);
  const shipped = nativeShots('kestrum', script);
  assert.notEqual(b.compareWithShot(await b.canvasPixels(page), shipped.pause).differ, 0,
                  'the shipped world looks otherwise');
  await expectCanvasIs(page, own.pause, 'the paused frame in the loaded world');
  await page.close();
});

test('"Load a world" matches the names as the game does, and keeps only the latest world', async () => {
  const {page} = await open('index.html', {freeze: true});
  const shipped = s.makeWorld({});
  const capitals = fs.mkdtempSync(path.join(s.scratch, 'capitals-'));
  for (const name of worldNames) {
    fs.copyFileSync(path.join(shipped, name), path.join(capitals, name.toUpperCase()));
  }
  await loadWorld(page, capitals, worldNames.map((name) => name.toUpperCase()));
  await page.waitForFunction(() => /four files/.test(document.getElementById('status').textContent));
  const worldFolders = () => page.evaluate(
      () => Module.FS.readdir('/').filter((name) => /^world/.test(name)).sort());
  assert.deepEqual(await worldFolders(), [], 'MODES.KFS is not modes.kfs');
  // A file past the game's limit is refused by the game; the page keeps no more of it than that.
  const limit = 16 * 1024 * 1024;
  const big = s.makeWorld({'vehic.kfs': 'x'.repeat(limit + 4096)});
  const worlds = [shipped, big, shipped];
  for (let i = 0; i < worlds.length; ++i) {
    await loadWorld(page, worlds[i]);
    await page.waitForFunction((n) => Module.FS.readdir('/').includes(`world${n}`), {}, i + 1);
    assert.deepEqual(await worldFolders(), [`world${i + 1}`], `only world ${i + 1} is kept`);
    if (worlds[i] === big) {
      const size = await page.evaluate((n) => Module.FS.stat(`/world${n}/vehic.kfs`).size, i + 1);
      assert.equal(size, limit + 1);
    }
  }
  await page.close();
});

test('the whole download is under 1 MB gzipped', () => {
  let total = 0;
  for (const name of ['index.html', 'page.js', 'korvane.css', 'kestrum.js', 'kestrum.wasm']) {
    total += zlib.gzipSync(fs.readFileSync(path.join(b.webBuild, name)), {level: 9}).length;
  }
  assert.ok(total < 1024 * 1024, `${total} bytes`);
});
