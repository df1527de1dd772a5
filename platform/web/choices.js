// The page's "Keys of one's own": the player's keys and controller buttons, kept in the page's
// storage and handed to the game at its start (page.js), which reads them as --keys and
// --buttons do and says under the picture what it cannot read.
'use strict';

(function() {
  var keys = document.getElementById('own-keys-text');
  var buttons = document.getElementById('own-buttons-text');
  var save = document.getElementById('own-keys-save');
  if (!keys || !buttons || !save) return;
  var stored = [['korvane-keys', keys], ['korvane-buttons', buttons]];
  try {
    stored.forEach(function(entry) { entry[1].value = localStorage.getItem(entry[0]) || ''; });
  } catch (e) {
    save.disabled = true;
    return;
  }
  // The game reads its choices when it starts, so keeping them starts it again.
  save.addEventListener('click', function() {
    stored.forEach(function(entry) {
      var value = entry[1].value.trim();
      if (value) localStorage.setItem(entry[0], value);
      else localStorage.removeItem(entry[0]);
    });
    location.reload();
  });
})();
