// Recording in the page: a session played in headless Chromium with ?record, its recording and
// Alt+S screenshots taken as the player's downloads, and the recording replayed by the native
// headless program, whose shots must be the page's own, pixel for pixel.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const b = require('./browser.js');

const s = b.session('korvane-recording-');

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let folders = 0;
const newFolder = (what) => {
  const folder = path.join(s.scratch, `${what}${++folders}`);
  fs.mkdirSync(folder);
  return folder;
};

// The page's downloads go to `folder`, where they come one after the other.
async function openRecording(folder, search = '?record', pageName = 'index.html') {
  const session = await s.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  const opened = await b.openPage(s.browser, s.url + pageName + search);
  await b.waitForPresents(opened.page, 1);
  return {...opened, downloads: new Downloads(folder)};
}

class Downloads {
  constructor(folder) {
    this.folder = folder;
    this.kept = fs.mkdirSync(path.join(folder, 'kept'), {recursive: true});
    this.count = 0;
  }

  // The next file to arrive whole: its name, and where it is kept (the browser may reuse a name
  // for the next download, as the recording's).
  async next(what, timeout = 15000) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      const names = fs.readdirSync(this.folder).filter((name) => name !== 'kept');
      if (names.length && !names.some((name) => name.endsWith('.crdownload'))) {
        assert.equal(names.length, 1, `one download at a time for ${what}: ${names}`);
        const kept = path.join(this.folder, 'kept', `${++this.count}-${names[0]}`);
        fs.renameSync(path.join(this.folder, names[0]), kept);
        return {name: names[0], file: kept};
      }
      await pause(50);
    }
    throw new Error(`no download for ${what}`);
  }
}

async function screenshot(page, downloads, what, program = 'kestrum') {
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('KeyS');
  await page.keyboard.up('AltLeft');
  const shot = await downloads.next(what);
  assert.match(shot.name, new RegExp(`^${program}-\\d{8}-\\d{6}(-\\d+)?\\.png$`), `${what}: the window's kind of name`);
  return shot;
}

async function hold(page, keys, ms) {
  for (const key of keys) await page.keyboard.down(key);
  await pause(ms);
  for (const key of keys.slice().reverse()) await page.keyboard.up(key);
}

// The native headless replay of a recording in a fresh folder, with the shipped world unless told.
function replay(recording, extra = ['--data', path.join(b.root, 'data')], program = 'kestrum') {
  const folder = newFolder('replay');
  try {
    b.runNative(program, recording, folder, extra);
  } catch (error) {
    error.message += `: status ${error.status}: ${error.stderr}`;
    throw error;
  }
  return folder;
}

function expectSamePixels(pageShot, replayShot, what) {
  const ours = b.readPng(pageShot), theirs = b.readPng(replayShot);
  assert.deepEqual([theirs.width, theirs.height], [640, 350], `${what}: the raw page`);
  assert.deepEqual([ours.width, ours.height], [640, 350], `${what}: the raw page`);
  let differ = 0;
  for (let i = 0; i < ours.pixels.length; ++i) differ += ours.pixels[i] !== theirs.pixels[i];
  assert.equal(differ, 0, `${what}: ${differ} pixels differ`);
}

const shotLines = (recording) => recording.split('\n').filter((line) => line.startsWith('shot ')).map((line) => line.slice(5));

test('a session recorded in the page replays natively with the very same shots', async () => {
  const folder = newFolder('downloads');
  const {page, downloads} = await openRecording(folder);
  assert.equal(await page.evaluate(() => document.getElementById('record').textContent), 'Save the recording');
  const shots = [];
  // The title's sea at a moment of no one's choosing.
  await pause(700);
  shots.push(await screenshot(page, downloads, 'the title'));
  await page.keyboard.press('KeyX');
  await pause(300);
  for (const key of ['KeyM', 'KeyS', 'KeyP', 'KeyH', 'KeyU', 'KeyU']) {
    await page.keyboard.press(key);
    await pause(60);
  }
  await pause(300);
  shots.push(await screenshot(page, downloads, 'the menu'));
  // The still menu on the canvas is the picture the page saved.
  const canvas = await b.canvasPixels(page);
  const menu = b.readPng(shots[1].file);
  assert.equal(b.compareWithShot(canvas, menu).differ, 0, 'the menu shot is what the canvas shows');

  // What is saved mid-session is a recording of the session so far.
  await page.click('#record');
  const saved = await downloads.next('the recording so far');
  assert.match(saved.name, /^kestrum-\d{8}-\d{6}\.txt$/);
  const prefix = fs.readFileSync(saved.file, 'utf8');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the canvas has the focus back');

  await page.keyboard.press('KeyA');
  await pause(400);
  await hold(page, ['ArrowDown'], 300);
  await hold(page, ['ArrowLeft', 'KeyC'], 400);
  shots.push(await screenshot(page, downloads, 'the mission'));
  await hold(page, ['Space'], 500);
  await hold(page, ['ArrowUp', 'Space'], 300);
  shots.push(await screenshot(page, downloads, 'the guns'));
  await page.keyboard.press('Escape');
  await pause(500);
  shots.push(await screenshot(page, downloads, 'the captured box'));
  await page.keyboard.press('Escape');
  await pause(1500);
  shots.push(await screenshot(page, downloads, 'the captured picture'));
  await page.keyboard.press('Escape');
  await pause(300);
  // E leaves the menu for the farewell, and a key there the game: at its end the page offers the
  // whole recording.
  await page.keyboard.press('KeyE');
  await pause(800);
  shots.push(await screenshot(page, downloads, 'the farewell'));
  await page.keyboard.press('Space');
  const ended = await downloads.next('the whole recording', 30000);
  assert.equal(ended.name, saved.name, 'the same recording');
  const whole = fs.readFileSync(ended.file, 'utf8');
  await page.close();

  const lines = whole.split('\n');
  assert.match(lines[0], /^# korvane recording: kestrum \S+ --fps 30 --data-hash [0-9a-f]{16}$/);
  assert.equal(lines[lines.length - 2], 'quit', 'the session ends where the game did');
  assert.ok(whole.startsWith(prefix), 'the recording so far is the start of the whole one');
  for (const line of ['press x', 'press a', 'press down', 'release down', 'press c', 'press space', 'press esc', 'press e',
    'press alt', 'release alt']) {
    assert.ok(lines.includes(line), `the recording has "${line}"`);
  }
  assert.ok(lines.some((line) => line.startsWith('clock ')), 'the mission\'s clock is recorded');
  assert.deepEqual(shotLines(whole), shots.map((shot) => shot.name), 'each Alt+S under its own name');

  const replayed = replay(whole);
  for (const shot of shots) expectSamePixels(shot.file, path.join(replayed, shot.name), shot.name);
  // The part saved mid-session plays up to where it was saved, its shots the same.
  const partly = replay(prefix);
  assert.deepEqual(shotLines(prefix), shots.slice(0, 2).map((shot) => shot.name));
  for (const shot of shots.slice(0, 2)) expectSamePixels(shot.file, path.join(partly, shot.name), `${shot.name} of the part`);
});

test('a world loaded before the first mission is the recording\'s; after one the recording ends', async () => {
  const world = newFolder('world');
  for (const name of ['modes.kfs', 'options.kfs', 'escenari.kfs', 'vehic.kfs']) {
    let text = fs.readFileSync(path.join(b.root, 'data', name), 'utf8');
    // The first post of Defense moved from bearing 95 to 5, out of the opening view.
    if (name === 'modes.kfs') text = text.replace('9, 95, 10, 70', '9, 5, 10, 70');
    fs.writeFileSync(path.join(world, name), text);
  }
  const folder = newFolder('downloads');
  const {page, downloads} = await openRecording(folder, '?fps=30&record');
  const before = (await page.evaluate(() => korvanePage.recordingText())).split('\n')[0];
  const picker = await page.$('#world-files');
  const names = ['modes.kfs', 'options.kfs', 'escenari.kfs', 'vehic.kfs'];
  await picker.uploadFile(...names.map((name) => path.join(world, name)));
  await page.waitForFunction(() => /replays with it/.test(document.getElementById('status').textContent));
  const after = (await page.evaluate(() => korvanePage.recordingText())).split('\n')[0];
  assert.notEqual(after, before, 'the recording names the new world');
  assert.equal(after.length, before.length);

  await page.keyboard.press('KeyX');
  await pause(300);
  await page.keyboard.press('KeyA');
  await pause(700);
  await page.keyboard.press('KeyP');
  await pause(300);
  const shot = await screenshot(page, downloads, 'the paused mission');
  // A second world now would mix two worlds in one session: the recording stops before it.
  await picker.uploadFile(...names.map((name) => path.join(world, name)));
  await page.waitForFunction(() => /recording ends here/.test(document.getElementById('status').textContent));
  await page.click('#record');
  const recording = fs.readFileSync((await downloads.next('the recording')).file, 'utf8');
  await page.close();
  assert.equal(recording.split('\n')[0], after);
  assert.ok(recording.endsWith('\nquit\n'), 'the recording ends at the second world');

  const replayed = replay(recording, ['--data', world]);
  expectSamePixels(shot.file, path.join(replayed, shot.name), 'the mission in the loaded world');
  assert.throws(() => replay(recording), (error) => /recorded with other data files/.test(error.stderr.toString()),
                'the shipped world is refused');
});

test('the intro recorded in the page replays natively: its banner on the recorded clock, date and ROM', async () => {
  const folder = newFolder('downloads');
  const {page, downloads} = await openRecording(folder, '?record', 'logo.html');
  await pause(500);
  const banner = await screenshot(page, downloads, 'the banner', 'logo');
  await page.keyboard.press('Space');
  await pause(900);
  const emblem = await screenshot(page, downloads, 'the emblem', 'logo');
  await page.keyboard.press('Space');
  const {name, file} = await downloads.next('the recording', 30000);
  assert.match(name, /^logo-\d{8}-\d{6}\.txt$/);
  await page.close();
  const recording = fs.readFileSync(file, 'utf8');
  const lines = recording.split('\n');
  assert.match(lines[0], /^# korvane recording: logo /);
  for (const kind of ['rom ', 'clock ', 'date ']) {
    assert.ok(lines.some((line) => line.startsWith(kind)), `the recording has ${kind}lines`);
  }
  const replayed = replay(recording, [], 'logo');
  for (const shot of [banner, emblem]) expectSamePixels(shot.file, path.join(replayed, shot.name), shot.name);
});
