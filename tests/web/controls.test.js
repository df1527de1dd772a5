// Playing the page without a keyboard, in headless Chromium: a gamepad through a stubbed
// navigator.getGamepads (the DevTools protocol has no gamepad of its own), the on-screen controls
// by the protocol's touch events on phone-sized screens upright and lying down, and keys and
// buttons of one's own from the page's storage. The canvas is held against the native programs'
// shots of the same keys.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const b = require('./browser.js');
const {expectCanvasIs, frozenScript} = b;

const s = b.session('korvane-controls-');
const nativeShots = (script) => s.nativeShots('kestrum', script);
const quietSpell = 250;
// The captured box's message, the part of the box the frame under it cannot show through; the
// missions here aim and fire, so the frames under the box differ from the native run's.
const boxText = {x1: 200, y1: 140, x2: 424, y2: 154};

// Opens the game with the clock frozen, a gamepad stub and stored choices as asked, at this
// screen size: a phone's has touch, a device scale of 3 and the mobile viewport.
async function open({phone = null, storage = {}, gamepad = false} = {}) {
  const page = await s.browser.newPage();
  await b.freezeClock(page);
  await page.evaluateOnNewDocument((stored, withPad) => {
    // The page's storage is set once for the tab; a reload keeps what the page stored since.
    if (!sessionStorage.getItem('korvane-test-storage')) {
      sessionStorage.setItem('korvane-test-storage', 'set');
      localStorage.clear();
      for (const [name, value] of Object.entries(stored)) localStorage.setItem(name, value);
    }
    if (withPad) {
      window.testPad = {index: 0, id: 'test pad', connected: true, mapping: 'standard',
        buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})), axes: [0, 0, 0, 0]};
      Object.defineProperty(navigator, 'getGamepads', {value: () => [window.testPad], configurable: true});
    }
  }, storage, gamepad);
  if (phone) {
    await page.setViewport({width: phone.width, height: phone.height, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true});
  } else {
    await page.setViewport({width: 800, height: 800, deviceScaleFactor: 1});
  }
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  await page.goto(s.url + 'index.html');
  await b.waitForPresents(page, 1);
  // A browser tells the page of a pad when it is first used, as here.
  if (gamepad) await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  return {page, messages, client: await page.target().createCDPSession()};
}

// Waits for a new picture after `act`, then a quiet spell.
async function settled(page, act) {
  const seen = await page.evaluate(() => korvanePage.presents);
  await act();
  await page.waitForFunction((n) => korvanePage.presents > n, {timeout: 5000}, seen);
  await new Promise((resolve) => setTimeout(resolve, quietSpell));
}

const frames = (n) => new Promise((resolve) => setTimeout(resolve, n * 20));

// ---- Gamepad --------------------------------------------------------------------------------

const standard = {a: 0, b: 1, x: 2, y: 3, leftshoulder: 4, rightshoulder: 5, back: 8, start: 9,
  dpup: 12, dpdown: 13, dpleft: 14, dpright: 15};

async function padButton(page, name, down) {
  await page.evaluate((i, d) => {
    testPad.buttons[i] = {pressed: d, value: d ? 1 : 0};
  }, standard[name], down);
}

// A press held for a few animation frames, so the page's once-a-frame poll sees it.
async function padTap(page, name, settle = true) {
  const act = async () => {
    await padButton(page, name, true);
    await frames(4);
    await padButton(page, name, false);
    await frames(4);
  };
  if (settle) await settled(page, act);
  else await act();
}

async function padStick(page, x, y) {
  await page.evaluate((ax, ay) => {
    testPad.axes[0] = ax;
    testPad.axes[1] = ay;
  }, x, y);
  await frames(4);
}

test('a gamepad plays the title, the menu, a mission with its pause, help and Esc, as the keys do', async () => {
  const {page} = await open({gamepad: true});
  await padTap(page, 'a');  // any button ends the title
  for (const name of ['x', 'y', 'leftshoulder', 'rightshoulder']) await padTap(page, name, false);
  await padTap(page, 'back');
  const settingsScript = 'polls 5\ntap space\npolls 3\ntap m\npolls 1\ntap s\npolls 1\ntap p\npolls 1\n' +
      'tap h\npolls 1\ntap u\npolls 2\n';
  const menu = nativeShots(settingsScript + 'shot menu.png\n');
  await expectCanvasIs(page, menu.menu, 'the menu after X, Y, the shoulders and Back');
  await padTap(page, 'a', false);  // accept
  await page.waitForFunction(() => korvanePage.frames >= 20, {timeout: 10000});
  await padTap(page, 'start');  // pause
  const paused = await page.evaluate(() => korvanePage.frames);
  const shots = nativeShots(frozenScript + settingsScript + `tap a\nframes ${paused}\n` +
      'tap p\npolls 3\nshot pause.png\ntap esc\npolls 1\ntap f1\npolls 3\nshot help.png\n' +
      'tap left\npolls 1\ntap esc\npolls 3\nshot box.png\ntap esc\npolls 3\nshot captured.png\n' +
      'tap esc\npolls 3\nshot menu.png\n');
  await expectCanvasIs(page, shots.pause, `the paused frame ${paused}`);
  await padTap(page, 'b', false);  // B, the mission's Esc, only ends the pause
  await padTap(page, 'back');      // help
  await expectCanvasIs(page, shots.help, 'the help screen', {x1: 90, y1: 62, x2: 501, y2: 273});
  await padStick(page, -1, 0);  // the stick past half way is an arrow, any key for the help
  await padStick(page, 0.2, 0);
  await frames(4);
  await settled(page, () => padTap(page, 'b', false));
  await expectCanvasIs(page, shots.box, 'the captured box', boxText);
  await padTap(page, 'b');
  await expectCanvasIs(page, shots.captured, 'the captured picture above its sea', {y2: 190});
  await padTap(page, 'b');
  await expectCanvasIs(page, shots.menu, 'the menu again');
  await page.close();
});

// ---- Keys and buttons of one's own -----------------------------------------------------------

test('keys and buttons of one\'s own from the page\'s storage, and a choice that cannot be read', async () => {
  const {page} = await open({gamepad: true,
    storage: {'korvane-keys': 'q=m,m=q', 'korvane-buttons': 'x=z/s'}});
  await settled(page, () => page.keyboard.press('KeyX'));
  await page.keyboard.press('KeyQ');  // gives M: the mode
  await page.keyboard.press('KeyM');  // gives Q: nothing on the menu
  await padTap(page, 'x');            // gives S on the menu: the stage
  const shots = nativeShots('polls 5\ntap x\npolls 3\ntap m\npolls 1\ntap q\npolls 1\ntap s\npolls 2\nshot menu.png\n');
  await expectCanvasIs(page, shots.menu, 'the menu after Q, M and X of one\'s own');
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '',
               'good choices are taken without a word');
  await page.close();

  const bad = await open({storage: {'korvane-keys': 'q=mm'}});
  await bad.page.waitForFunction(() => /--keys/.test(document.getElementById('status').textContent));
  assert.equal(await bad.page.evaluate(() => document.getElementById('status').textContent),
               'kestrum: --keys: \'mm\' is no key (keys are named as in key scripts); using the usual keys');
  await settled(bad.page, () => bad.page.keyboard.press('KeyQ'));
  await bad.page.keyboard.press('KeyM');
  await new Promise((resolve) => setTimeout(resolve, quietSpell));
  const usual = nativeShots('polls 5\ntap q\npolls 3\ntap m\npolls 2\nshot menu.png\n');
  await expectCanvasIs(bad.page, usual.menu, 'the usual keys play on');
  await bad.page.close();
});

test('the page\'s form keeps keys of one\'s own and starts the game again with them', async () => {
  const {page} = await open();
  await page.evaluate(() => { document.getElementById('own-keys').open = true; });
  await page.type('#own-keys-text', 'z=c,c=z');
  await Promise.all([page.waitForNavigation(), page.click('#own-keys-save')]);
  assert.equal(await page.evaluate(() => localStorage.getItem('korvane-keys')), 'z=c,c=z');
  assert.equal(await page.evaluate(() => document.getElementById('own-keys-text').value), 'z=c,c=z');
  assert.deepEqual(await page.evaluate(() => korvaneChoices()), ['--keys', 'z=c,c=z']);
  await page.close();
});

// ---- Touch ----------------------------------------------------------------------------------

const portrait = {width: 390, height: 844};
const landscape = {width: 844, height: 390};

async function touchControls(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('.touch-key')).map((button) => {
    const r = button.getBoundingClientRect();
    return {name: button.getAttribute('aria-label'), key: button.dataset.key || '',
      x: r.left, y: r.top, width: r.width, height: r.height};
  }));
}

// The layout a player's thumbs meet: the picture large and whole, every control a real button
// with a name, at least 48 CSS pixels across, never over the picture, and nothing to scroll.
async function expectPhoneLayout(page, size) {
  const layout = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const root = document.scrollingElement;
    return {canvas: {x: r.left, y: r.top, width: r.width, height: r.height},
      touch: document.body.classList.contains('touch'),
      selects: getComputedStyle(document.body).userSelect,
      touchAction: getComputedStyle(document.body).touchAction,
      menuKept: !document.body.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true})),
      scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
      innerWidth: window.innerWidth, innerHeight: window.innerHeight};
  });
  const what = `${size.width}x${size.height}`;
  assert.ok(layout.touch, `${what}: the touch controls are shown`);
  assert.equal(layout.innerWidth, size.width, `${what}: the page is not zoomed out`);
  assert.equal(layout.selects, 'none', `${what}: nothing is selected under a thumb`);
  assert.equal(layout.touchAction, 'none', `${what}: a finger neither scrolls nor zooms the page`);
  assert.ok(layout.menuKept, `${what}: a long press opens no context menu`);
  assert.ok(layout.scrollWidth <= layout.innerWidth && layout.scrollHeight <= layout.innerHeight,
            `${what}: nothing to scroll (${layout.scrollWidth}x${layout.scrollHeight})`);
  const c = layout.canvas;
  assert.ok(Math.abs(c.width / c.height - 4 / 3) < 0.01, `${what}: the picture at 4:3`);
  if (size.height > size.width) {
    assert.ok(c.width >= 0.9 * size.width, `${what}: the picture is ${c.width} wide`);
  } else {
    assert.ok(c.height >= 0.95 * size.height, `${what}: the picture is ${c.height} high`);
  }
  assert.ok(c.x >= 0 && c.y >= 0 && c.x + c.width <= size.width + 0.5 && c.y + c.height <= size.height + 0.5,
            `${what}: the whole picture is on the screen`);
  const controls = await touchControls(page);
  const keys = new Set(controls.map((control) => control.key));
  for (const key of ['up', 'down', 'left', 'right', 'space', 'z', 'c', 'f1', 'p', 'esc',
    'm', 's', 'h', 'u', 'r', 'a', 'e']) {
    assert.ok(keys.has(key), `${what}: a control for ${key}`);
  }
  for (const control of controls) {
    assert.ok(control.name, `${what}: every control has a name`);
    assert.ok(control.width >= 48 && control.height >= 48,
              `${what}: ${control.name} is ${control.width}x${control.height}`);
    const over = control.x < c.x + c.width && control.x + control.width > c.x &&
        control.y < c.y + c.height && control.y + control.height > c.y;
    assert.ok(!over, `${what}: ${control.name} is not over the picture`);
    assert.ok(control.x >= 0 && control.y >= 0 && control.x + control.width <= size.width + 0.5 &&
              control.y + control.height <= size.height + 0.5, `${what}: ${control.name} is on the screen`);
  }
  return controls;
}

function centre(control) {
  return {x: control.x + control.width / 2, y: control.y + control.height / 2};
}

// Fingers on the screen by the DevTools protocol: each event lists every finger then on the
// screen, so a finger missing from it has been lifted; touchEnd lifts the last ones.
async function touches(client, type, points) {
  await client.send('Input.dispatchTouchEvent', {type,
    touchPoints: points.map(({x, y, id}) => ({x, y, id, radiusX: 4, radiusY: 4, force: 1}))});
}

async function tap(page, client, control, settle = true) {
  const act = async () => {
    const at = {...centre(control), id: 1};
    await touches(client, 'touchStart', [at]);
    await frames(3);
    await touches(client, 'touchEnd', []);
    await frames(3);
  };
  if (settle) await settled(page, act);
  else await act();
}

function named(controls, name) {
  const control = controls.find((c) => c.name === name);
  assert.ok(control, `a control named ${name}`);
  return control;
}

test('a whole session by touch alone on a phone held upright, the canvas the native shots', async () => {
  const {page, client} = await open({phone: portrait});
  let controls = await expectPhoneLayout(page, portrait);
  await page.evaluate(() => {
    window.delivered = [];
    const deliver = korvanePage.deliver;
    korvanePage.deliver = (event) => {
      if (event.kind === 7 || event.kind === 8) delivered.push([event.kind === 7, event.code]);
      deliver(event);
    };
  });
  await tap(page, client, named(controls, 'Shoot (Space)'));  // any key ends the title
  for (const name of ['Mode (M)', 'Stage (S)', 'Sun position (P)', 'Hull (H)']) {
    await tap(page, client, named(controls, name), false);
  }
  await tap(page, client, named(controls, 'Ammunition (U)'));
  const settingsScript = 'polls 5\ntap space\npolls 3\ntap m\npolls 1\ntap s\npolls 1\ntap p\npolls 1\n' +
      'tap h\npolls 1\ntap u\npolls 2\n';
  await expectCanvasIs(page, nativeShots(settingsScript + 'shot menu.png\n').menu,
                       'the menu after M, S, P, H and U by touch');
  await tap(page, client, named(controls, 'Accept (A)'), false);
  await page.waitForFunction(() => korvanePage.frames >= 20, {timeout: 10000});
  await tap(page, client, named(controls, 'Pause (P)'));
  const paused = await page.evaluate(() => korvanePage.frames);
  const shots = nativeShots(frozenScript + settingsScript + `tap a\nframes ${paused}\n` +
      'tap p\npolls 3\nshot pause.png\ntap up\npolls 1\ntap f1\npolls 3\nshot help.png\n' +
      'tap esc\npolls 1\ntap esc\npolls 3\nshot box.png\ntap esc\npolls 3\nshot captured.png\n' +
      'tap esc\npolls 3\nshot menu.png\n');
  await expectCanvasIs(page, shots.pause, `the paused frame ${paused}`);

  // Two fingers: the aim held up while the other thumb fires, then both lifted (the protocol
  // lifts every finger at once).
  const up = {...centre(named(controls, 'Move aim up')), id: 1};
  const fire = {...centre(named(controls, 'Shoot (Space)')), id: 2};
  await touches(client, 'touchStart', [up]);
  await frames(5);
  await touches(client, 'touchStart', [up, fire]);
  await frames(10);
  const held = await page.evaluate(() => ({delivered: delivered.slice(-2)}));
  assert.deepEqual(held.delivered, [[true, 'up'], [true, 'space']], 'the arrow is still down when firing');
  await touches(client, 'touchEnd', []);
  await frames(5);
  const lifted = (await page.evaluate(() => delivered)).slice(-2).map(([down, key]) => [down, key]).sort();
  assert.deepEqual(lifted, [[false, 'space'], [false, 'up']], 'both let go');

  await tap(page, client, named(controls, 'Help screen (F1)'));
  await expectCanvasIs(page, shots.help, 'the help screen', {x1: 90, y1: 62, x2: 501, y2: 273});
  await tap(page, client, named(controls, 'Esc: exit to main menu'), false);
  await tap(page, client, named(controls, 'Esc: exit to main menu'));
  await expectCanvasIs(page, shots.box, 'the captured box', boxText);
  await tap(page, client, named(controls, 'Esc: exit to main menu'));
  await expectCanvasIs(page, shots.captured, 'the captured picture above its sea', {y2: 190});
  await tap(page, client, named(controls, 'Esc: exit to main menu'));
  await expectCanvasIs(page, shots.menu, 'the menu again');
  await tap(page, client, named(controls, 'Exit (E)'));  // the farewell
  controls = await expectPhoneLayout(page, portrait);
  await tap(page, client, named(controls, 'Shoot (Space)'), false);
  await page.waitForFunction(() => korvanePage.ended === true, {timeout: 10000});
  assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]),
                   [0, 0, 1], 'the page never scrolled or zoomed');
  await page.close();
});

test('lying down the controls stand beside the picture, and a touch takes the title to the menu', async () => {
  const {page, client} = await open({phone: landscape});
  const controls = await expectPhoneLayout(page, landscape);
  const canvas = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  for (const name of ['Move aim up', 'Mode (M)']) {
    assert.ok(named(controls, name).x + named(controls, name).width <= canvas.left, `${name} at the left`);
  }
  for (const name of ['Shoot (Space)', 'Esc: exit to main menu']) {
    assert.ok(named(controls, name).x >= canvas.right, `${name} at the right`);
  }
  await tap(page, client, named(controls, 'Move aim left'));
  await expectCanvasIs(page, nativeShots('polls 5\ntap left\npolls 2\nshot menu.png\n').menu, 'the menu');
  // Full screen takes the controls along with the picture.
  await settled(page, () => tap(page, client, named(controls, 'Full screen'), false));
  assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true,
               'the page is full screen');
  await expectPhoneLayout(page, landscape);
  await page.close();
});
