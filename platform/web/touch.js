// The page's on-screen controls for touch screens: the game's keys as buttons for the thumbs,
// below the picture when the screen stands upright and beside it when it lies, shown on a device
// whose pointer is coarse or at the first touch. Each control holds its key while a finger is on
// it, so an arrow can be held while another finger fires.
'use strict';

(function(page) {
  if (!page) return;

  // The controls in their groups: the menu's letters, the aim, and the mission's other keys.
  // Each sends a key of the game by its key script name, untouched by the player's own keys.
  var groups = [
    {id: 'touch-menu', label: 'Menu', controls: [
      {key: 'm', text: 'M', name: 'Mode (M)', word: 'Mode'},
      {key: 's', text: 'S', name: 'Stage (S)', word: 'Stage'},
      {key: 'p', text: 'P', name: 'Sun position (P)', word: 'Sun'},
      {key: 'h', text: 'H', name: 'Hull (H)', word: 'Hull'},
      {key: 'u', text: 'U', name: 'Ammunition (U)', word: 'Ammo'},
      {key: 'r', text: 'R', name: 'Random settings (R)', word: 'Random'},
      {key: 'a', text: 'A', name: 'Accept (A)', word: 'Accept'},
      {key: 'e', text: 'E', name: 'Exit (E)', word: 'Exit'},
    ]},
    {id: 'touch-aim', label: 'Aim', controls: [
      {key: 'up', text: '\u2191', name: 'Move aim up', place: 'up'},
      {key: 'left', text: '\u2190', name: 'Move aim left', place: 'left'},
      {key: 'right', text: '\u2192', name: 'Move aim right', place: 'right'},
      {key: 'down', text: '\u2193', name: 'Move aim down', place: 'down'},
    ]},
    {id: 'touch-act', label: 'Mission', controls: [
      {key: 'space', text: 'Fire', name: 'Shoot (Space)', place: 'fire'},
      {key: 'z', text: '\u21ba Z', name: 'Rotate left (Z)'},
      {key: 'c', text: 'C \u21bb', name: 'Rotate right (C)'},
      {key: 'f1', text: 'Help', name: 'Help screen (F1)'},
      {key: 'p', text: 'Pause', name: 'Pause (P)'},
      {key: 'esc', text: 'Esc', name: 'Esc: exit to main menu'},
      {fullScreen: true, text: 'Full', name: 'Full screen'},
    ]},
  ];

  // Room left for the picture, in CSS pixels: the controls take a band below it upright and a
  // column on each side lying down.
  var sideColumn = 160;
  var belowBand = 380;
  function touchRoom(full) {
    var width = window.innerWidth, height = window.innerHeight;
    if (full) return [width, height];
    if (height >= width) return [width, Math.max(120, height - belowBand)];
    return [Math.max(160, width - 2 * sideColumn), height];
  }

  function send(key, down) {
    page.deliver({kind: down ? 7 : 8, code: key, key: '', modifiers: 0});
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    }
  }

  // A key is down while any finger is on its control; a click without a finger on it (an
  // assistive tool, a keyboard) taps the key.
  function makeControl(control) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'touch-key';
    if (control.place) button.classList.add('touch-' + control.place);
    button.textContent = control.text;
    // The menu's letters carry the word of their setting under them, as the menu shows it.
    if (control.word) {
      var word = document.createElement('small');
      word.textContent = control.word;
      button.appendChild(word);
    }
    button.setAttribute('aria-label', control.name);
    if (control.key) button.dataset.key = control.key;
    var fingers = new Set();
    var touched = false;
    function lift(event) {
      if (!fingers.delete(event.pointerId)) return;
      if (fingers.size === 0) {
        button.classList.remove('held');
        send(control.key, false);
      }
    }
    button.addEventListener('pointerdown', function(event) {
      event.preventDefault();
      touched = true;
      page.startAudio();
      if (control.fullScreen) return;
      if (button.setPointerCapture) {
        try { button.setPointerCapture(event.pointerId); } catch (e) { /* already gone */ }
      }
      if (fingers.size === 0) {
        button.classList.add('held');
        send(control.key, true);
      }
      fingers.add(event.pointerId);
    });
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(type) {
      button.addEventListener(type, lift);
    });
    button.addEventListener('click', function(event) {
      event.preventDefault();
      if (control.fullScreen) {
        toggleFullScreen();
        return;
      }
      if (touched) {
        touched = false;
        return;
      }
      send(control.key, true);
      send(control.key, false);
    });
    return button;
  }

  var shown = false;
  function show() {
    if (shown) return;
    shown = true;
    document.body.classList.add('touch');
    var main = document.querySelector('main');
    groups.forEach(function(group) {
      var box = document.createElement('div');
      box.id = group.id;
      box.className = 'touch-group';
      box.setAttribute('role', 'group');
      box.setAttribute('aria-label', group.label);
      group.controls.forEach(function(control) { box.appendChild(makeControl(control)); });
      main.appendChild(box);
    });
    page.touchRoom = touchRoom;
    page.resize();
  }

  // Nothing of the page scrolls, zooms, selects or opens a menu under a thumb while playing.
  document.addEventListener('contextmenu', function(event) {
    if (shown) event.preventDefault();
  });
  document.addEventListener('touchmove', function(event) {
    if (shown) event.preventDefault();
  }, {passive: false});

  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) show();
  window.addEventListener('touchstart', show, {passive: true});
  page.showTouchControls = show;
})(window.korvanePage);
