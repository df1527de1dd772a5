// The page around the program in headless Chromium: what it says before the first key, how it
// lays itself out in a desktop window, the level and ramps of its sound, and what it does when
// the program ends (the farewell, a failure, Ctrl+Break): it says so, hands over the recording
// and starts the program afresh at a key, in the world loaded last.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const b = require('./browser.js');
const {freezeClock, frozenScript} = b;

const s = b.session('korvane-page-');

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function open(pageName = 'index.html', options = {}) {
  const opened = await b.openPage(s.browser, s.url + pageName, options);
  await b.waitForPresents(opened.page, 1);
  return opened;
}

// Presses a key and waits until the canvas has shown a picture after it and a quiet spell.
async function press(page, key) {
  const seen = await page.evaluate(() => korvanePage.presents);
  await page.keyboard.press(key);
  await page.waitForFunction((n) => korvanePage.presents > n, {timeout: 5000}, seen);
  await pause(250);
}

const text = (page, id) => page.evaluate((i) => {
  const element = document.getElementById(i);
  return element && !element.hidden ? element.textContent : null;
}, id);

async function loadWorld(page, folder) {
  await b.loadWorld(page, folder);
  await page.waitForFunction(() => /World loaded/.test(document.getElementById('status').textContent));
}

const ended = (page) => page.waitForFunction(() => korvanePage.ended, {timeout: 10000});
// The game's message is on the screen and the status line; the game holds it until a key.
const failed = async (page) => {
  await page.waitForFunction(() => /^kestrum: /.test(document.getElementById('status').textContent),
                             {timeout: 10000});
  await pause(300);
};

// The ways the program ends, each from the title: `end` brings the program to its end.
const endings = [
  {
    what: 'the farewell',
    end: async (page) => {
      await press(page, 'KeyX');
      await press(page, 'KeyE');
      await pause(500);
      await page.keyboard.press('Space');
    },
    says: /^The game has ended\./,
  },
  {
    what: 'Ctrl+Break',
    end: async (page) => {
      await press(page, 'KeyX');
      await page.keyboard.down('Control');
      await page.keyboard.press('Pause');
      await page.keyboard.up('Control');
    },
    says: /^The game has ended\./,
  },
  {
    what: 'a failure of a bad world',
    world: () => s.makeWorld({'vehic.kfs': 'BM 0,0\n'}),
    end: async (page) => {
      await press(page, 'KeyX');
      await press(page, 'KeyA');
      await failed(page);
      await page.keyboard.press('Space');
    },
    says: /^The game has stopped: the screen and the status line say why\./,
  },
];

for (const ending of endings) {
  test(`after ${ending.what} the page says the game has ended and a key starts it afresh`, async () => {
    const {page} = await open();
    const folder = ending.world ? ending.world() : null;
    if (folder) await loadWorld(page, folder);
    assert.equal(await text(page, 'ending'), null, 'no word of an end while the game runs');
    await ending.end(page);
    await ended(page);
    const said = await text(page, 'ending-text');
    assert.match(said, ending.says);
    assert.match(said, /Press any key or "Play again" to start it afresh/);
    if (folder) {
      // The failure's message stays on the canvas, its file and reason on the status line.
      const native = s.nativeFailure(folder);
      assert.match(native, /^kestrum: vehic\.kfs: /);
      assert.equal(await text(page, 'status'), native);
      const held = await b.canvasPixels(page);
      await pause(500);
      assert.deepEqual((await b.canvasPixels(page)).data, held.data, 'the message stays on the canvas');
    }
    // A modifier alone does not start the game again; another key does, from its title.
    await page.keyboard.press('Shift');
    await pause(200);
    assert.equal(await page.evaluate(() => korvanePage.starts), 1);
    const presents = await page.evaluate(() => korvanePage.presents);
    await page.keyboard.press('KeyQ');
    await page.waitForFunction((n) => korvanePage.presents > n && !korvanePage.ended, {timeout: 10000}, presents);
    assert.equal(await page.evaluate(() => korvanePage.starts), 2);
    assert.equal(await text(page, 'ending'), null, 'the word of the end is gone');
    const shots = s.nativeShots('kestrum', 'polls 50\nshot title.png\n');
    await pause(300);
    const {differ} = b.compareWithShot(await b.canvasPixels(page), shots.title, {y2: 196});
    assert.equal(differ, 0, 'the title again');
    // And the game plays: the menu comes at a key.
    const menu = s.nativeShots('kestrum', 'polls 5\ntap x\npolls 2\nshot menu.png\n');
    await press(page, 'KeyX');
    assert.equal(b.compareWithShot(await b.canvasPixels(page), menu.menu).differ, 0, 'the menu');
    await page.close();
  });
}

test('the intro\'s page says so when the intro has ended and a key shows it again', async () => {
  const {page} = await open('logo.html');
  // Each wait of the intro ends at a key.
  for (let i = 0; i < 40 && !(await page.evaluate(() => korvanePage.ended)); ++i) {
    await page.keyboard.press('Space');
    await pause(300);
  }
  await ended(page);
  assert.match(await text(page, 'ending-text'), /^The intro has ended\. Press any key/);
  const presents = await page.evaluate(() => korvanePage.presents);
  await page.keyboard.press('KeyQ');
  await page.waitForFunction((n) => korvanePage.presents > n && !korvanePage.ended, {timeout: 10000}, presents);
  assert.equal(await page.evaluate(() => korvanePage.starts), 2);
  await page.close();
});

test('"Play again" starts the game afresh in the world loaded after a bad one', async () => {
  const {page} = await open('index.html', {beforeLoad: freezeClock});
  await loadWorld(page, s.makeWorld({'vehic.kfs': 'BM 0,0\n'}));
  await press(page, 'KeyX');
  await press(page, 'KeyA');
  await failed(page);
  await page.keyboard.press('Space');
  await ended(page);
  // The first post of Defense moved from bearing 95 to 5, out of the opening view.
  const modes = fs.readFileSync(path.join(b.root, 'data/modes.kfs'), 'utf8').replace('9, 95, 10, 70', '9, 5, 10, 70');
  const good = s.makeWorld({'modes.kfs': modes});
  await loadWorld(page, good);
  assert.match(await text(page, 'status'), /press any key or "Play again" to play in it/);
  await page.click('#play-again');
  await page.waitForFunction(() => !korvanePage.ended && korvanePage.presents > 0);
  await pause(300);
  await press(page, 'KeyX');
  await press(page, 'KeyA');
  await page.waitForFunction(() => korvanePage.frames >= 10, {timeout: 10000});
  await press(page, 'KeyP');
  const paused = await page.evaluate(() => korvanePage.frames);
  const script = frozenScript +
      `polls 5\ntap x\npolls 3\ntap a\nframes ${paused}\ntap p\npolls 3\nshot pause.png\n`;
  const own = s.nativeShots('kestrum', script, ['--data', good]);
  const shipped = s.nativeShots('kestrum', script);
  const canvas = await b.canvasPixels(page);
  assert.notEqual(b.compareWithShot(canvas, shipped.pause).differ, 0, 'the shipped world looks otherwise');
  const {differ, first} = b.compareWithShot(canvas, own.pause);
  assert.equal(differ, 0, `the paused frame in the loaded world: first ${JSON.stringify(first)}`);
  assert.equal(await text(page, 'ending'), null);
  await page.close();
});

test('a recording under way ends with the game and is offered for saving', async () => {
  const folder = path.join(s.scratch, 'downloads');
  fs.mkdirSync(folder);
  const session = await s.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  const {page} = await open('index.html?record');
  await press(page, 'KeyX');
  await press(page, 'KeyE');
  await pause(500);
  await page.keyboard.press('Space');
  await ended(page);
  const name = await page.evaluate(() => korvanePage.recording.replace(/.*\//, ''));
  assert.match(await text(page, 'ending-text'), new RegExp(`Its recording ${name.replace(/[.]/g, '\\.')} is saved`));
  const file = path.join(folder, name);
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await pause(50);
  assert.ok(fs.existsSync(file), 'the recording was downloaded');
  assert.match(fs.readFileSync(file, 'utf8'), /^# korvane recording: kestrum/);
  await page.close();
});

test('before the first key the page says that a key starts the game and its sound', async () => {
  const {page} = await open();
  assert.equal(await text(page, 'first-key'), 'Press any key to start the game and its sound.');
  await press(page, 'KeyX');
  assert.equal(await text(page, 'first-key'), null, 'gone once a key has come');
  await page.close();
});

// A desktop screen at its usual sizes, the page on the whole screen and in a browser window whose
// bars take 111 pixels: the canvas, its buttons and the keys all in view, the keys beside the
// canvas, the canvas as large as the height allows; before the first key and after the end too,
// when the page has its most to say.
const desktops = [{width: 1366, height: 768}, {width: 1920, height: 1080},
                  {width: 1366, height: 657}, {width: 1920, height: 969}];
for (const size of desktops) {
  test(`at ${size.width}x${size.height} the whole page fits the window, the keys beside the canvas`, async () => {
    const {page} = await open('index.html', size);
    await expectFits(page, size);
    await press(page, 'KeyX');
    await press(page, 'KeyE');
    await pause(500);
    await page.keyboard.press('Space');
    await ended(page);
    await expectFits(page, size);
    await page.close();
  });
}

async function expectFits(page, size) {
  const layout = await page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    };
    return {
      scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
      canvas: box('canvas'), keys: box('keys'), note: box('world-note'),
      buttons: ['fullscreen', 'record', 'load-world', 'play-again'].map(box).filter((r) => r.right > 0),
    };
  });
  assert.ok(layout.scrollWidth <= size.width, `no sideways scrolling: ${layout.scrollWidth}`);
  assert.ok(layout.scrollHeight <= size.height, `no scrolling down: ${layout.scrollHeight}`);
  for (const [what, r] of [['canvas', layout.canvas], ['keys', layout.keys], ['note', layout.note],
                           ...layout.buttons.map((r, i) => [`button ${i}`, r])]) {
    assert.ok(r.left >= 0 && r.top >= 0 && r.right <= size.width && r.bottom <= size.height,
              `${what} in view: ${JSON.stringify(r)}`);
  }
  assert.ok(layout.keys.left >= layout.canvas.right, 'the keys beside the canvas');
  assert.ok(layout.canvas.bottom - layout.canvas.top >= 0.85 * size.height,
            `the canvas takes the window's height: ${JSON.stringify(layout.canvas)}`);
}

test('the page\'s tones have the window\'s level and its short ramps, and join at full level', async () => {
  const {page} = await open('logo.html');
  await b.startOfflineChime(page);
  const {log, peaks} = await page.evaluate(async () => {
    const samples = (await korvanePage.audio.startRendering()).getChannelData(0);
    const peak = (from, to) => {
      let p = 0;
      for (let i = Math.max(0, from); i < to; ++i) p = Math.max(p, Math.abs(samples[i]));
      return p;
    };
    const log = korvanePage.audioLog;
    const first = log[0], second = log[1], end = second.start + second.length;
    return {log, peaks: {
      whole: peak(first.start, end),
      firstSample: Math.abs(samples[first.start]),
      halfMillisecond: peak(first.start, first.start + 24),
      settled: peak(first.start + 120, first.start + 240),
      join: peak(second.start - 48, second.start + 48),
      lastSample: Math.abs(samples[end - 1]),
      fading: peak(end - 24, end),
    }};
  });
  assert.equal(log[1].start, log[0].start + log[0].length, 'the chime\'s two notes meet');
  // The window's speaker plays at 0.2 of full scale.
  assert.ok(Math.abs(peaks.whole - 0.2) < 0.02, `level ${peaks.whole}`);
  assert.ok(peaks.firstSample < 0.02, `no jump from silence: ${peaks.firstSample}`);
  assert.ok(peaks.halfMillisecond < peaks.whole / 2, `still ramping at 0.5 ms: ${peaks.halfMillisecond}`);
  assert.ok(peaks.settled > peaks.whole * 0.9, `full level by 2.5 ms: ${peaks.settled}`);
  assert.ok(peaks.join > peaks.whole * 0.9, `full level across the join: ${peaks.join}`);
  assert.ok(peaks.lastSample < 0.02, `no jump to silence: ${peaks.lastSample}`);
  assert.ok(peaks.fading < peaks.whole / 2, `fading in the last 0.5 ms: ${peaks.fading}`);
  await page.close();
});
