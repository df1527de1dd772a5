// The page's game controllers: the Gamepad API, polled once an animation frame while a pad is
// there, its buttons and left stick handed to the program, which gives them the keys of the
// window's mapping.
'use strict';

(function(page) {
  if (!page) return;
  // The standard gamepad's button numbers as the names of the program's mapping; the triggers
  // (6 and 7) give no key.
  var buttonNames = ['a', 'b', 'x', 'y', 'leftshoulder', 'rightshoulder', null, null, 'back',
    'start', 'leftstick', 'rightstick', 'dpup', 'dpdown', 'dpleft', 'dpright', 'guide'];
  // What each pad sent last: its buttons down and its stick's two axes.
  var seen = {};

  function pressed(button) {
    return typeof button === 'object' ? button.pressed : button >= 0.5;
  }

  function send(event) {
    page.deliver(event);
  }

  function pollPad(pad) {
    var last = seen[pad.index];
    if (!last) {
      last = seen[pad.index] = {buttons: [], axes: [0, 0]};
      page.startAudio();
    }
    for (var i = 0; i < buttonNames.length && i < pad.buttons.length; ++i) {
      if (!buttonNames[i]) continue;
      var down = pressed(pad.buttons[i]);
      if (down === !!last.buttons[i]) continue;
      last.buttons[i] = down;
      if (down) page.startAudio();
      send({kind: down ? 4 : 5, code: buttonNames[i], key: '', modifiers: pad.index});
    }
    ['leftx', 'lefty'].forEach(function(name, axis) {
      var value = pad.axes.length > axis ? Math.max(-1, Math.min(1, pad.axes[axis])) : 0;
      if (value === last.axes[axis]) return;
      last.axes[axis] = value;
      // Four places are finer than any stick; the program reads plain decimals only.
      send({kind: 6, code: name, key: value.toFixed(4), modifiers: pad.index});
    });
  }

  function poll() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var present = {};
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || pad.connected === false) continue;
      present[pad.index] = true;
      pollPad(pad);
    }
    // A pad unplugged lets go of what it held.
    Object.keys(seen).forEach(function(index) {
      if (present[index]) return;
      delete seen[index];
      send({kind: 9, code: '', key: '', modifiers: Number(index)});
    });
    schedule();
  }

  // Once a frame while a pad is there; until then a look now and then is enough, so a still
  // screen keeps the processor as idle as without a pad.
  var waiting = 0;
  function schedule() {
    if (Object.keys(seen).length) {
      requestAnimationFrame(poll);
    } else {
      waiting = setTimeout(poll, 250);
    }
  }
  window.addEventListener('gamepadconnected', function() {
    if (Object.keys(seen).length) return;
    clearTimeout(waiting);
    poll();
  });

  schedule();
})(window.korvanePage);
