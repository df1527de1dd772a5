// The page's side of the browser backend: the canvas and its size, the keys caught for the game,
// the waits that give the browser its turn, the speaker in WebAudio and its volume, full screen,
// the "Load a world" button, the screenshots and recordings offered as downloads, and the
// program's end, after which any key starts it afresh. The program's calls come through library.js.
'use strict';

var korvanePage = (function() {
  var canvas = document.getElementById('canvas');
  var screen = document.getElementById('screen');
  var status = document.getElementById('status');
  var context = canvas.getContext('2d', {alpha: false});
  var image = null;
  var resized = true;

  var page = {
    keys: [],           // caught key events the program has not taken yet
    keyWaiters: [],     // waits that end at the next key event
    held: new Set(),    // the codes of the keys down, released when the page loses the focus
    audio: null,
    audioEnd: 0,        // the sample at which the tones queued so far end
    audioLog: [],       // every tone: the asked and the true frequency, start and length in samples
    presents: 0,        // pictures put on the canvas
    frames: 0,          // the program's finished frames shown by the latest of them
    firstPresentAt: -1, // page time of the first picture
    waits: 0,           // the times the program gave the browser its turn
    recording: '',      // the recording under way in the virtual file system, if any
    worldTaken: 0,      // how it took the latest world: 0 not recording, 1 renamed, 2 ended
    world: null,        // the files of the world loaded last, by name, for a fresh start
    ended: false,       // the program has ended; a key starts it afresh
    exitCode: -1,       // the status it ended with
    starts: 1,          // the times the program has been started in this page
  };

  // The room the picture has: the whole screen in full screen; in a wide window the height of
  // the window and the width the column beside it leaves; else the width of the window and most
  // of its height, with the controls and keys below.
  function room() {
    if (document.fullscreenElement === screen) return [window.innerWidth, window.innerHeight];
    var main = screen.parentElement;
    if (main && getComputedStyle(main).display === 'grid') {
      return [screen.getBoundingClientRect().width - 4, window.innerHeight - 4];
    }
    return [document.documentElement.clientWidth - 4, window.innerHeight * 0.8];
  }

  // The largest 4:3 box that fits the room, in device pixels.
  function fit() {
    var space = page.touchRoom ? page.touchRoom(document.fullscreenElement === screen) : room();
    var width = Math.max(160, Math.floor(Math.min(space[0], space[1] * 4 / 3)));
    var ratio = window.devicePixelRatio || 1;
    var deviceWidth = Math.round(width * ratio);
    var deviceHeight = Math.round(deviceWidth * 3 / 4);
    if (canvas.width !== deviceWidth || canvas.height !== deviceHeight) {
      canvas.width = deviceWidth;
      canvas.height = deviceHeight;
      image = null;
    }
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    resized = false;
  }

  page.canvasSize = function() {
    if (resized) fit();
    return [canvas.width, canvas.height];
  };
  page.wantsPresent = function() {
    return resized;
  };
  page.present = function(pixels, width, height, frames) {
    if (!image || image.width !== width || image.height !== height) {
      image = context.createImageData(width, height);
    }
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
    if (page.firstPresentAt < 0) page.firstPresentAt = performance.now();
    page.presents++;
    page.frames = frames;
  };

  // Every wait counts once: a still screen should hand the browser its turn for long spells.
  page.waitFrame = function(notBefore, wakeUp) {
    page.waits++;
    function frame(time) {
      if (time >= notBefore) wakeUp(time);
      else requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  };
  page.waitKey = function(milliseconds, wakeUp) {
    page.waits++;
    var timer = 0;
    function done() {
      clearTimeout(timer);
      var at = page.keyWaiters.indexOf(done);
      if (at >= 0) page.keyWaiters.splice(at, 1);
      wakeUp();
    }
    if (page.keys.length) milliseconds = 0;
    timer = setTimeout(done, Math.max(0, milliseconds));
    page.keyWaiters.push(done);
  };
  page.waitUntil = function(pageTime, wakeUp) {
    page.waits++;
    setTimeout(wakeUp, Math.max(0, pageTime - performance.now()));
  };
  // A message comes back at once, where a timer of 0 would wait at least 4 ms once nested.
  var restChannel = new MessageChannel();
  var resting = [];
  restChannel.port1.onmessage = function() {
    resting.shift()();
  };
  page.rest = function(wakeUp) {
    page.waits++;
    resting.push(wakeUp);
    restChannel.port2.postMessage(0);
  };

  // ---- Sound ----------------------------------------------------------------------------------
  var timerClock = 1193180;
  var highestAudible = 20000;
  // The window's speaker: a square wave at a fifth of full scale, faded in and out over 1.5 ms so
  // that a tone neither clicks on nor off; a tone that carries on from a sounding one goes on at
  // full level across the join.
  var fullLevel = 0.2;
  var rampSeconds = 0.0015;
  var sounding = null;  // the latest audible tone: its gain, where it ends and where its fade begins

  // Shapes a tone's level from `start` to `end` (seconds on the audio clock): up from silence
  // unless it follows the sounding tone sample for sample, whose fade it then takes back.
  function shapeTone(gain, start, end) {
    var level = gain.gain;
    var ramp = Math.min(rampSeconds, (end - start) / 2);
    // A fade that has begun is heard already; the next tone then comes in from silence.
    var joined = sounding && sounding.end === start && gain.context.currentTime < sounding.fadeFrom;
    level.value = 0;
    if (joined) {
      sounding.gain.gain.cancelScheduledValues(sounding.fadeFrom);
      sounding.gain.gain.setValueAtTime(fullLevel, sounding.fadeFrom);
      level.setValueAtTime(fullLevel, start);
    } else {
      level.setValueAtTime(0, start);
      level.linearRampToValueAtTime(fullLevel, start + ramp);
    }
    level.setValueAtTime(fullLevel, end - ramp);
    level.linearRampToValueAtTime(0, end);
    sounding = {gain: gain, end: end, fadeFrom: end - ramp};
  }

  function startAudio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!page.audio) {
      try {
        page.audio = new Context();
      } catch (e) {
        return;
      }
    }
    if (page.audio.state !== 'running') page.audio.resume();
  }

  // The tone at the speaker timer's own frequency, from the sample where the tones before it end,
  // so that a tune's notes meet sample for sample; the oscillator's square wave is band-limited.
  page.tone = function(frequency, seconds) {
    var audio = page.audio;
    // An OfflineAudioContext put here renders the tones instead (the browser tests read it back).
    var offline = window.OfflineAudioContext && audio instanceof OfflineAudioContext;
    if (!audio || (audio.state !== 'running' && !offline)) return -1;
    var divisor = Math.min(65535, Math.max(1, Math.round(timerClock / frequency)));
    var heard = timerClock / divisor;
    var rate = audio.sampleRate;
    var length = Math.round(seconds * rate);
    var earliest = Math.ceil((audio.currentTime + 0.02) * rate);
    var start = Math.max(page.audioEnd, earliest);
    page.audioEnd = start + length;
    page.audioLog.push({asked: frequency, frequency: heard, start: start, length: length, rate: rate});
    if (heard <= highestAudible && length > 0) {
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = heard;
      shapeTone(gain, start / rate, (start + length) / rate);
      oscillator.connect(gain).connect(volumeOutput(audio));
      oscillator.start(start / rate);
      oscillator.stop((start + length) / rate);
    } else {
      sounding = null;
    }
    return performance.now() + ((start + length) / rate - audio.currentTime) * 1000;
  };

  // ---- Volume ---------------------------------------------------------------------------------
  // The player's volume and mute, kept in the page's own storage between visits, as the window
  // keeps them in its settings file: every tone passes through one gain at that level, after
  // the tone's own level.
  var volumeStore = 'korvane.volume';
  var volumeStep = 10;
  page.volume = loadVolume();
  var volumeNode = null;

  function loadVolume() {
    var kept = null;
    try {
      kept = JSON.parse(window.localStorage.getItem(volumeStore));
    } catch (e) {
      kept = null;  // no storage, or something else under the name: the defaults
    }
    var level = kept && Number.isInteger(kept.level) && kept.level >= 0 && kept.level <= 100 ? kept.level : 100;
    return {level: level, muted: !!(kept && kept.muted === true)};
  }

  function volumeOutput(audio) {
    if (!volumeNode || volumeNode.context !== audio) {
      volumeNode = audio.createGain();
      volumeNode.gain.value = page.volume.muted ? 0 : page.volume.level / 100;
      volumeNode.connect(audio.destination);
    }
    return volumeNode;
  }

  // A change glides over a few milliseconds, so that a tone sounding through it does not click.
  page.setVolume = function(level, muted) {
    page.volume = {level: Math.max(0, Math.min(100, Math.round(level))), muted: !!muted};
    try {
      window.localStorage.setItem(volumeStore, JSON.stringify(page.volume));
    } catch (e) {
      // A page without storage still sets the volume for this visit.
    }
    if (volumeNode) {
      var gain = page.volume.muted ? 0 : page.volume.level / 100;
      volumeNode.gain.setTargetAtTime(gain, volumeNode.context.currentTime, 0.005);
    }
    showVolume();
    status.textContent = page.volume.muted ? 'Sound off.' : 'Volume ' + page.volume.level + '%.';
  };

  var volumeSlider = document.getElementById('volume');
  var muteButton = document.getElementById('mute');
  function showVolume() {
    if (volumeSlider) volumeSlider.value = page.volume.level;
    if (muteButton) {
      muteButton.setAttribute('aria-pressed', page.volume.muted ? 'true' : 'false');
      muteButton.textContent = page.volume.muted ? 'Sound on' : 'Mute';
    }
  }
  showVolume();
  if (volumeSlider) {
    volumeSlider.addEventListener('input', function() {
      page.setVolume(Number(volumeSlider.value), false);
    });
    volumeSlider.addEventListener('change', function() { canvas.focus(); });
  }
  if (muteButton) {
    muteButton.addEventListener('click', function() {
      page.setVolume(page.volume.level, !page.volume.muted);
      canvas.focus();
    });
  }

  // Alt+minus and Alt+plus (or the keypad's) turn the volume down and up, and end a mute;
  // Alt+M mutes: the game reads no Alt key but Alt+F10, so it never sees these.
  function volumeKey(event) {
    if (!event.altKey || event.ctrlKey || event.metaKey) return false;
    var step = {Minus: -volumeStep, NumpadSubtract: -volumeStep, Equal: volumeStep, NumpadAdd: volumeStep}[event.code];
    if (step === undefined && event.code !== 'KeyM') return false;
    event.preventDefault();
    if (step !== undefined) page.setVolume(page.volume.level + step, false);
    else if (!event.repeat) page.setVolume(page.volume.level, !page.volume.muted);
    return true;
  }

  // ---- Keys -----------------------------------------------------------------------------------
  // The browser keeps its own shortcuts with Ctrl or the system key, and F5, F11 and F12; every
  // other key goes to the game, which uses F1, Alt+F10, Shift+Tab, Esc, the arrows and Space.
  function forBrowser(event) {
    return event.metaKey || (event.ctrlKey && !event.altKey) ||
        ['F5', 'F11', 'F12'].indexOf(event.code) >= 0;
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0);
  }

  function deliver(event) {
    page.keys.push(event);
    var waiters = page.keyWaiters.slice();
    waiters.forEach(function(done) { done(); });
  }

  // The gamepads and the on-screen controls (gamepad.js, touch.js) hand their events in here.
  page.deliver = deliver;
  page.startAudio = startAudio;
  page.resize = function() { resized = true; };

  function keyDown(event) {
    startAudio();
    firstKeyTaken();
    if (event.altKey && !event.ctrlKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (volumeKey(event)) return;
    if (page.ended) {
      keyAfterTheEnd(event);
      return;
    }
    if (breaksIn(event)) {
      event.preventDefault();
      deliver({end: true, down: true, code: event.code, key: event.key, modifiers: modifiers(event)});
      return;
    }
    if (forBrowser(event)) return;
    event.preventDefault();
    // Alt+S is the page's screenshot, as in the window; the game never sees it.
    if (event.altKey && !event.ctrlKey && event.code === 'KeyS') {
      if (!event.repeat) deliver({shot: true, down: true, code: event.code, key: event.key, modifiers: modifiers(event)});
      return;
    }
    page.held.add(event.code);
    deliver({down: true, code: event.code, key: event.key, modifiers: modifiers(event)});
  }

  function keyUp(event) {
    if (!page.held.has(event.code)) return;
    if (page.ended) {
      page.held.delete(event.code);
      return;
    }
    event.preventDefault();
    page.held.delete(event.code);
    deliver({down: false, code: event.code, key: event.key, modifiers: modifiers(event)});
  }

  // A key let go while the page had no focus would otherwise stay down for the game.
  function releaseAll() {
    page.held.forEach(function(code) {
      deliver({down: false, code: code, key: '', modifiers: 0});
    });
    page.held.clear();
  }

  canvas.addEventListener('keydown', keyDown);
  canvas.addEventListener('keyup', keyUp);
  canvas.addEventListener('blur', releaseAll);
  canvas.addEventListener('mousedown', function() { canvas.focus(); });
  // Keys typed while nothing has the focus still reach the game, and give the canvas the focus.
  document.addEventListener('keydown', function(event) {
    if (event.target !== document.body) return;
    canvas.focus();
    keyDown(event);
  });

  // ---- Full screen, the world, messages ------------------------------------------------------
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screen.requestFullscreen) screen.requestFullscreen().catch(function() {});
  }
  document.addEventListener('fullscreenchange', function() {
    resized = true;
    canvas.focus();
  });
  window.addEventListener('resize', function() { resized = true; });

  var fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.addEventListener('click', function() {
    toggleFullscreen();
    canvas.focus();
  });

  var worldFiles = ['modes.kfs', 'options.kfs', 'escenari.kfs', 'vehic.kfs'];
  var worlds = 0;
  var worldFolder = null;
  // The game refuses a data file larger than this; one byte past it is enough to be refused.
  var worldFileLimit = 16 * 1024 * 1024;

  function removeWorld(folder) {
    Module.FS.readdir(folder).forEach(function(name) {
      if (name !== '.' && name !== '..') Module.FS.unlink(folder + '/' + name);
    });
    Module.FS.rmdir(folder);
  }

  // The four files into a fresh folder of the virtual file system, which the next missions read:
  // the game's own readers judge them there, with their own messages. The names are matched as
  // the native game matches them, letter case and all. The world before goes: a mission reads its
  // files whole at its start, so nothing is reading it.
  page.loadWorld = function(files) {
    var byName = {};
    Array.prototype.forEach.call(files, function(file) { byName[file.name] = file; });
    var missing = worldFiles.filter(function(name) { return !byName[name]; });
    if (missing.length || files.length !== worldFiles.length) {
      status.textContent = 'A world is the four files ' + worldFiles.join(', ') + '.';
      return Promise.resolve(false);
    }
    return Promise.all(worldFiles.map(function(name) {
      return byName[name].slice(0, worldFileLimit + 1).arrayBuffer();
    }))
        .then(function(contents) {
          page.world = {};
          worldFiles.forEach(function(name, i) { page.world[name] = new Uint8Array(contents[i]); });
          if (page.ended) {
            status.textContent = 'World loaded: press any key or "Play again" to play in it.';
            return true;
          }
          var folder = '/world' + ++worlds;
          Module.FS.mkdir(folder);
          worldFiles.forEach(function(name, i) {
            Module.FS.writeFile(folder + '/' + name, new Uint8Array(contents[i]));
          });
          // While the program waits, Asyncify's ccall answers only at the program's end, so the
          // program tells how the recording took the world through worldTaken.
          Module.ccall('web_use_world', null, ['string', 'string', 'string'],
                       [folder, page.recording, worldFiles.join('\n')]);
          if (worldFolder) removeWorld(worldFolder);
          worldFolder = folder;
          status.textContent = 'World loaded: the next mission takes place in it.' +
              (page.worldTaken === 1 ? ' The recording replays with it.' : '') +
              (page.worldTaken === 2 ? ' The recording ends here, as its missions were played in the world before: save it now.' : '');
          return true;
        });
  };
  var load = document.getElementById('load-world');
  var picker = document.getElementById('world-files');
  if (load && picker) {
    load.addEventListener('click', function() { picker.click(); });
    picker.addEventListener('change', function() {
      page.loadWorld(picker.files).then(function() {
        picker.value = '';
        canvas.focus();
      });
    });
  }

  // ---- Screenshots and recordings -----------------------------------------------------------
  function download(name, bytes, type) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
  }
  function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  page.shotSaved = function(path) {
    download(baseName(path), Module.FS.readFile(path), 'image/png');
  };

  // The recording as far as it goes: the recorder writes each input as it comes, so this is a
  // session that replays up to now.
  page.recordingText = function() {
    return page.recording ? Module.FS.readFile(page.recording, {encoding: 'utf8'}) : '';
  };
  page.saveRecording = function() {
    if (page.recording) download(baseName(page.recording), page.recordingText(), 'text/plain');
  };

  // Recording starts with the program, so the Record button loads the page afresh with ?record;
  // while recording, it saves what is recorded so far.
  var record = document.getElementById('record');
  page.startRecording = function(program) {
    var now = new Date();
    function two(n) { return (n < 10 ? '0' : '') + n; }
    page.recording = '/recordings/' + program + '-' + now.getFullYear() + two(now.getMonth() + 1) +
        two(now.getDate()) + '-' + two(now.getHours()) + two(now.getMinutes()) +
        two(now.getSeconds()) + '.txt';
    if (record) record.textContent = 'Save the recording';
    status.textContent = 'Recording ' + baseName(page.recording) + '.';
    return page.recording;
  };
  if (record) {
    record.addEventListener('click', function() {
      if (page.recording) {
        page.saveRecording();
      } else {
        var search = new URLSearchParams(location.search);
        search.set('record', '');
        location.search = search.toString();
      }
      canvas.focus();
    });
  }

  page.showMessage = function(text) {
    status.textContent = text;
  };

  // ---- The first key --------------------------------------------------------------------------
  // Browsers let a page sound only after the player's first key, so the page says that a key
  // starts the game and its sound until one comes.
  var firstKey = document.getElementById('first-key');
  function firstKeyTaken() {
    if (firstKey) firstKey.hidden = true;
  }

  // ---- The program's end and a fresh start ---------------------------------------------------
  // Ctrl+Break ends the program at once, as in the window.
  function breaksIn(event) {
    return event.ctrlKey && !event.altKey && (event.code === 'Pause' || event.key === 'Cancel');
  }

  var ending = document.getElementById('ending');
  var endingText = document.getElementById('ending-text');
  var playAgainButton = document.getElementById('play-again');

  // The farewell, a failure (its message stays on the canvas, its reason on the status line) or
  // Ctrl+Break: the page says that the program has ended, hands over the recording, and offers
  // to start it again.
  page.programEnded = function(code) {
    if (page.ended) return;
    page.ended = true;
    page.exitCode = code;
    var recorded = page.recording ? baseName(page.recording) : '';
    if (recorded) page.saveRecording();
    var program = /logo\.js$/.test(programScript()) ? 'The intro' : 'The game';
    var text = program + (code === 0 ? ' has ended.'
                                     : ' has stopped: the screen and the status line say why.');
    if (recorded) text += ' Its recording ' + recorded + ' is saved to your downloads.';
    text += ' Press any key or "Play again" to start it afresh' +
        (page.world ? ', in the world you loaded.' : '.');
    if (endingText) endingText.textContent = text;
    if (ending) ending.hidden = false;
    releaseAll();
  };

  function isModifier(code) {
    return /^(Shift|Control|Alt|Meta|OS|CapsLock|NumLock)/.test(code);
  }

  // Any key but the browser's own and a modifier alone starts the program again.
  function keyAfterTheEnd(event) {
    if (forBrowser(event) || isModifier(event.code) || event.repeat) return;
    event.preventDefault();
    page.playAgain();
  }

  // The program's script is the page's other one: kestrum.js or logo.js.
  function programScript() {
    var scripts = Array.prototype.filter.call(document.scripts, function(script) {
      return script.src && !/\/page\.js$/.test(script.src);
    });
    return scripts[scripts.length - 1].src;
  }

  // A fresh Module and the program's script run again give a fresh program: new memory, a new
  // file system holding the data files, and the world loaded last, if any. The script runs in a
  // scope of its own, as its first run's names in the page's scope keep their values (among them
  // the one that says the program has run already).
  function runProgram(module) {
    fetch(programScript())
        .then(function(response) { return response.text(); })
        .then(function(source) { new Function('Module', source)(module); });
  }

  page.playAgain = function() {
    if (!page.ended) return;
    page.ended = false;
    page.starts++;
    page.keys = [];
    page.keyWaiters = [];
    page.held.clear();
    page.frames = 0;
    page.worldTaken = 0;
    page.recording = '';
    sounding = null;
    if (record) record.textContent = 'Record';
    if (ending) ending.hidden = true;
    status.textContent = page.world ? 'Playing in the world you loaded.' : '';
    window.Module = korvaneModule();
    runProgram(window.Module);
    canvas.focus();
  };
  if (playAgainButton) playAgainButton.addEventListener('click', function() { page.playAgain(); });
  // The runtime ends the program by throwing its exit status out of the program's last wait:
  // that is the program's end, which the page has told already, not a fault of the page.
  window.addEventListener('error', function(event) {
    if (page.ended && event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });

  // The world loaded last goes into the fresh program's file system before it starts, and the
  // program reads its missions there.
  page.worldArguments = function() {
    return page.world ? ['--data', '/world'] : [];
  };
  page.writeWorld = function(fs) {
    if (!page.world) return;
    fs.mkdir('/world');
    worldFiles.forEach(function(name) { fs.writeFile('/world/' + name, page.world[name]); });
  };

  canvas.focus();
  return page;
})();

// ?fps=N paces the animated screens at N frames a second (0: as fast as they go), as --fps does;
// ?record records the session in the virtual file system, as --record does.
function korvaneArguments() {
  var search = new URLSearchParams(location.search);
  var fps = search.get('fps');
  var options = fps !== null && /^[0-9]+$/.test(fps) ? ['--fps', fps] : [];
  options.push.apply(options, korvaneChoices());
  if (search.has('record')) {
    var program = /logo\.html$/.test(location.pathname) ? 'logo' : 'kestrum';
    options.push('--record', korvanePage.startRecording(program));
  }
  return options;
}

// The player's own keys and controller buttons, kept in the page's storage (choices.js sets
// them), go to the program as --keys and --buttons, which read them and say what they cannot.
function korvaneChoices() {
  var options = [];
  try {
    [['korvane-keys', '--keys'], ['korvane-buttons', '--buttons']].forEach(function(choice) {
      var value = localStorage.getItem(choice[0]);
      if (value) options.push(choice[1], value);
    });
  } catch (e) {
    // A page without storage plays with the defaults.
  }
  return options;
}

// The program's Module: made afresh for every start of the program in the page.
function korvaneModule() {
  return {
    korvanePage: korvanePage,
    arguments: korvaneArguments().concat(korvanePage.worldArguments()),
    preRun: [function() {
      Module.FS.mkdir('/recordings');
      korvanePage.writeWorld(Module.FS);
    }],
    print: function(text) { console.log(text); },
    // The program's messages (a bad data file among them) go to the console and under the
    // canvas; the canvas shows them too, as the game prints them there.
    printErr: function(text) {
      console.error(text);
      korvanePage.showMessage(text);
    },
    // At the program's end the recording is complete and offered at once.
    onExit: function(code) {
      korvanePage.programEnded(code);
    },
    onAbort: function() {
      korvanePage.programEnded(1);
    },
  };
}

var Module = korvaneModule();
