// The browser build's figures, as rows of the benchmark's table: a mission frame in wasm under
// Node and in Chromium against the native frame, page load to the title's first frame, and the
// CPU a still screen costs in Chromium.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const b = require('./browser.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => values.slice().sort((x, y) => x - y)[Math.floor(values.length / 2)];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-bench-'));
// Missions of `frames` frames one after another, each given up with Esc and left back to the
// menu: a mission lasts a few thousand frames before the attackers sink the ship.
const missions = 5;
const missionScript = (frames) => 'polls 5\ntap space\npolls 3\n' +
    `tap a\nframes ${frames}\ntap esc\npolls 3\ntap esc\npolls 3\ntap esc\npolls 3\n`.repeat(missions) + 'quit\n';
fs.writeFileSync(path.join(scratch, 'short.txt'), missionScript(10));
// Enough frames for the engines' optimising compilers to have taken over the wasm.
const frames = 3500 * missions;
fs.writeFileSync(path.join(scratch, 'long.txt'), missionScript(3510));

// The time of the frames, less the start and the first frames: the fastest of five runs.
function secondsFor(command, args) {
  const time = (script) => {
    const start = process.hrtime.bigint();
    execFileSync(command, [...args, '--headless', '--script', script], {cwd: scratch, stdio: 'ignore'});
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const runs = [];
  for (let i = 0; i < 5; ++i) runs.push(time('long.txt') - time('short.txt'));
  return Math.min(...runs) / frames;
}

// CPU ticks of a process and all its children, from /proc.
function treeTicks(pid) {
  let ticks = 0;
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  ticks += Number(fields[11]) + Number(fields[12]);
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    let children = '';
    try {
      children = fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8');
    } catch (e) {
      continue;
    }
    for (const child of children.trim().split(/\s+/).filter(Boolean)) {
      try {
        ticks += treeTicks(child);
      } catch (e) {
        // A child that ended meanwhile.
      }
    }
  }
  return ticks;
}

// A goal the figure misses is marked so, and a figure with none says it.
function marked(goal, value) {
  const [, kind, limit] = goal.match(/^(within|below) ([0-9.]+)$/) || [];
  if (!kind) return goal === 'as measured' ? 'no goal' : goal;
  const missed = kind === 'below' ? value >= Number(limit) : value > Number(limit);
  return missed ? `${goal} (missed)` : goal;
}

(async () => {
  const rows = [];
  let inChromium = 0, chromium = 0, putting = 0, working = 0;
  const native = secondsFor(path.join(b.nativeBuild, 'kestrum'), []);
  const node = secondsFor(process.execPath, [path.join(b.webBuild, 'kestrum.js')]);
  rows.push(['mission frame (City), headless: wasm under Node / native', node / native, 'within 3']);

  // The headless runner in a page: the same frames as under Node, in Chromium's engine.
  const runnerPage = (frames) => `<!doctype html><meta charset="utf-8"><script>
var Module = {arguments: ['--headless', '--script', '/script.txt'],
  preRun: [function() { Module.FS.writeFile('/script.txt', ${JSON.stringify(missionScript(frames))}); }],
  onExit: function() { window.ended = performance.now(); }};
</script><script src="kestrum.js"></script>`;
  const {server, url} = await b.serve({'short.html': runnerPage(10), 'long.html': runnerPage(3510)});
  const browser = await b.launch();
  try {
    const runner = await browser.newPage();
    const runs = [];
    for (let i = 0; i < 5; ++i) {
      const took = {};
      for (const name of ['short', 'long']) {
        await runner.goto(url + name + '.html');
        await runner.waitForFunction(() => window.ended, {timeout: 60000});
        took[name] = await runner.evaluate(() => window.ended);
      }
      runs.push((took.long - took.short) / 1000 / frames);
    }
    inChromium = Math.min(...runs);
    rows.push(['mission frame (City), headless: wasm in Chromium / native', inChromium / native, 'within 3']);
    await runner.close();

    // The page unpaced: a frame there is the game's frame, the picture put on the canvas and the
    // browser's turn.
    const {page} = await b.openPage(browser, url + 'index.html?fps=0');
    await b.waitForPresents(page, 1);
    await page.keyboard.press('KeyX');
    await sleep(300);
    await page.keyboard.press('KeyA');
    await sleep(1000);
    // Time out of the program: in the browser's waits, and in putting the picture on the canvas.
    await page.evaluate(() => {
      window.waiting = 0;
      window.presenting = 0;
      for (const name of ['waitFrame', 'waitKey', 'waitUntil', 'rest']) {
        const wait = korvanePage[name];
        korvanePage[name] = function(...args) {
          const start = performance.now();
          const wakeUp = args.pop();
          wait.call(this, ...args, (value) => {
            window.waiting += performance.now() - start;
            wakeUp(value);
          });
        };
      }
      const present = korvanePage.present;
      korvanePage.present = function(...args) {
        const start = performance.now();
        present.apply(this, args);
        window.presenting += performance.now() - start;
      };
    });
    const sample = () => page.evaluate(() => [korvanePage.frames, performance.now(), window.presenting, window.waiting]);
    const from = await sample();
    await sleep(3000);
    const to = await sample();
    const shown = to[0] - from[0];
    putting = (to[2] - from[2]) / 1000 / shown;
    working = ((to[1] - from[1]) - (to[3] - from[3])) / 1000 / shown;
    chromium = (to[1] - from[1]) / 1000 / shown;
    rows.push(['mission frame (City) in the page, unpaced: its work with the picture / native headless frame',
               working / native, 'as measured']);
    rows.push(['the same, with the rest of its empty keyboard poll (0.5 ms, as in the window) / native',
               chromium / native, 'as measured']);

    // The still menu: the renderer's main thread and the whole browser.
    await page.goto(url + 'index.html');
    await b.waitForPresents(page, 1);
    await page.keyboard.press('KeyX');
    await sleep(1000);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics
        .find((m) => m.name === 'TaskDuration').value;
    const pid = browser.process().pid;
    const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
    const startTask = await task(), startTicks = treeTicks(pid), startTime = Date.now();
    await sleep(5000);
    const seconds = (Date.now() - startTime) / 1000;
    rows.push(['still menu in Chromium: main thread busy / one core', (await task() - startTask) / seconds,
               'below 0.02']);
    rows.push(['still menu in Chromium: all its processes / one core',
               (treeTicks(pid) - startTicks) / ticksPerSecond / seconds, 'below 0.02']);

    // Page load to the title's first frame, from a local server: the median of seven loads.
    const loads = [];
    for (let i = 0; i < 7; ++i) {
      await page.goto(url + `index.html?load=${i}`);
      await b.waitForPresents(page, 1);
      loads.push(await page.evaluate(() => korvanePage.firstPresentAt));
    }
    rows.push(['page load to the title\'s first frame / 1 s', median(loads) / 1000, 'below 1']);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  console.log('| measure | ratio | goal |');
  console.log('|---|---|---|');
  for (const [what, value, goal] of rows) {
    console.log(`| ${what} | ${value.toFixed(3)} | ${marked(goal, Number(value.toFixed(3)))} |`);
  }
  console.log(`(native frame ${(native * 1e6).toFixed(1)} us, wasm under Node ${(node * 1e6).toFixed(1)} us, ` +
              `in Chromium ${(inChromium * 1e6).toFixed(1)} us; the page's frame ${(chromium * 1e6).toFixed(0)} us, its work ` +
              `${(working * 1e6).toFixed(0)} us, of which putImageData ${(putting * 1e6).toFixed(0)} us)`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
