// The page's volume: its keys, which the game never sees, its control, the page's storage that
// keeps it for the next visit, and the level the tones really sound at.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const b = require('./browser.js');

const s = b.session('korvane-volume-');

async function open(pageName) {
  const opened = await b.openPage(s.browser, s.url + pageName);
  await b.waitForPresents(opened.page, 1);
  return opened;
}

const stored = (page) => page.evaluate(() => localStorage.getItem('korvane.volume'));
const shown = (page) => page.evaluate(() => ({
  volume: korvanePage.volume,
  slider: document.getElementById('volume').value,
  mute: document.getElementById('mute').getAttribute('aria-pressed'),
  status: document.getElementById('status').textContent,
}));

async function altKey(page, code) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(code);
  await page.keyboard.up('Alt');
}

test('the volume keys and the control set the volume, the game never sees them, the next visit has it', async () => {
  const {page} = await open('index.html');
  await page.evaluate(() => localStorage.removeItem('korvane.volume'));
  // Every key the page hands to the game, by its code.
  await page.evaluate(() => {
    window.delivered = [];
    const push = korvanePage.keys.push;
    korvanePage.keys.push = function(event) {
      window.delivered.push(event.code);
      return push.apply(this, arguments);
    };
  });
  const steps = [
    {keys: ['Minus'], volume: {level: 90, muted: false}, status: 'Volume 90%.'},
    {keys: ['NumpadSubtract', 'Minus'], volume: {level: 70, muted: false}, status: 'Volume 70%.'},
    {keys: ['KeyM'], volume: {level: 70, muted: true}, status: 'Sound off.'},
    {keys: ['Equal'], volume: {level: 80, muted: false}, status: 'Volume 80%.'},
    {keys: ['NumpadAdd', 'Equal', 'Equal'], volume: {level: 100, muted: false}, status: 'Volume 100%.'},
    {keys: ['Minus', 'KeyM'], volume: {level: 90, muted: true}, status: 'Sound off.'},
  ];
  for (const step of steps) {
    for (const code of step.keys) await altKey(page, code);
    const now = await shown(page);
    assert.deepEqual(now.volume, step.volume, step.keys.join(' '));
    assert.equal(now.slider, String(step.volume.level));
    assert.equal(now.mute, String(step.volume.muted));
    assert.equal(now.status, step.status);
    assert.deepEqual(JSON.parse(await stored(page)), step.volume);
  }
  const delivered = await page.evaluate(() => window.delivered);
  assert.deepEqual(delivered.filter((code) => !code.startsWith('Alt')), [],
                   'only the Alt keys themselves reach the game');

  // The control: the slider, then the button.
  await page.evaluate(() => {
    const slider = document.getElementById('volume');
    slider.value = '30';
    slider.dispatchEvent(new Event('input'));
  });
  assert.deepEqual((await shown(page)).volume, {level: 30, muted: false}, 'the slider ends the mute');
  await page.click('#mute');
  assert.deepEqual((await shown(page)).volume, {level: 30, muted: true});
  await page.close();

  const again = (await open('logo.html')).page;
  const next = await shown(again);
  assert.deepEqual(next.volume, {level: 30, muted: true}, 'the next visit has it, the intro too');
  assert.equal(next.slider, '30');
  assert.equal(next.mute, 'true');
  await again.close();
});

test('a stored volume the page cannot take gives the defaults', async () => {
  for (const kept of ['{"level": 500}', '{"level": 55}', 'not json', '{"level": -10, "muted": "yes"}', '7']) {
    const {page} = await open('index.html');
    await page.evaluate((text) => localStorage.setItem('korvane.volume', text), kept);
    await page.reload();
    await b.waitForPresents(page, 1);
    const expected = kept === '{"level": 55}' ? {level: 55, muted: false} : {level: 100, muted: false};
    assert.deepEqual((await shown(page)).volume, expected, kept);
    await page.evaluate(() => localStorage.removeItem('korvane.volume'));
    await page.close();
  }
});

// The loudest sample of the intro's chime rendered at a volume, and how many tones it logged.
async function chimeAt(volume) {
  const {page} = await open('logo.html');
  await b.startOfflineChime(page, volume);
  const result = await page.evaluate(async () => {
    const samples = (await korvanePage.audio.startRendering()).getChannelData(0);
    let peak = 0;
    for (const sample of samples) peak = Math.max(peak, Math.abs(sample));
    return {peak, tones: korvanePage.audioLog.length};
  });
  await page.evaluate(() => localStorage.removeItem('korvane.volume'));
  await page.close();
  return result;
}

test('the tones sound at the volume\'s share of their level, and not at all when muted', async () => {
  const full = await chimeAt({level: 100, muted: false});
  const half = await chimeAt({level: 50, muted: false});
  const muted = await chimeAt({level: 50, muted: true});
  assert.ok(full.peak > 0.1, `the chime sounds (${full.peak})`);
  assert.ok(Math.abs(half.peak / full.peak - 0.5) < 0.01, `half the level at 50 (${half.peak} of ${full.peak})`);
  assert.equal(muted.peak, 0, 'silence when muted');
  assert.equal(muted.tones, full.tones, 'the tones keep their time when muted');
});
