// The browser backend's calls into the page (platform/web/web_host.h). The page's own script,
// page.js, keeps the state: the canvas, the caught keys, the audio clock.
mergeInto(LibraryManager.library, {
  web_has_page: function() {
    return Module.korvanePage ? 1 : 0;
  },
  web_canvas_size: function(width, height) {
    var size = Module.korvanePage.canvasSize();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
  },
  web_wants_present: function() {
    return Module.korvanePage.wantsPresent() ? 1 : 0;
  },
  web_present: function(pixels, width, height, frames) {
    Module.korvanePage.present(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height,
                               frames);
  },
  web_next_key: function(code, codeSize, key, keySize, modifiers) {
    var event = Module.korvanePage.keys.shift();
    if (!event) return 0;
    stringToUTF8(event.code, code, codeSize);
    stringToUTF8(event.key, key, keySize);
    HEAP32[modifiers >> 2] = event.modifiers;
    return event.kind || (event.end ? 10 : event.shot ? 3 : event.down ? 1 : 2);
  },
  web_ended: function(status) {
    Module.korvanePage.programEnded(status);
  },
  web_world_taken: function(taken) {
    Module.korvanePage.worldTaken = taken;
  },
  web_shot_saved: function(path) {
    Module.korvanePage.shotSaved(UTF8ToString(path));
  },
  web_now: function() {
    return performance.now();
  },
  web_wait_frame__deps: ['$Asyncify'],
  web_wait_frame: function(notBefore) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.korvanePage.waitFrame(notBefore, wakeUp);
    });
  },
  web_wait_key__deps: ['$Asyncify'],
  web_wait_key: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.korvanePage.waitKey(milliseconds, wakeUp);
    });
  },
  web_wait_until__deps: ['$Asyncify'],
  web_wait_until: function(pageTime) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.korvanePage.waitUntil(pageTime, wakeUp);
    });
  },
  web_rest__deps: ['$Asyncify'],
  web_rest: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.korvanePage.rest(wakeUp);
    });
  },
  web_tone: function(frequency, seconds) {
    return Module.korvanePage.tone(frequency, seconds);
  },
  web_local_time: function(year, month, day, seconds) {
    var now = new Date();
    HEAP32[year >> 2] = now.getFullYear();
    HEAP32[month >> 2] = now.getMonth() + 1;
    HEAP32[day >> 2] = now.getDate();
    HEAPF64[seconds >> 3] = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
        now.getMilliseconds() / 1000;
  },
});
