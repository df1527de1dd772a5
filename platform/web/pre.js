// Before the program starts. Under Node the program sees the machine's own files, as the native
// program does: each folder of the root is mounted at its own place, and the current directory
// is Node's. In a page the data files are already in /korvane.
if (typeof process === 'object' && process.versions && process.versions.node && !Module.korvanePage) {
  // Node's fetch takes no file names; the program's wasm lies beside its script.
  Module.wasmBinary = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
  Module.preRun = (Module.preRun || []).concat(function() {
    var host = require('fs');
    host.readdirSync('/').forEach(function(name) {
      var path = '/' + name;
      if (name === 'dev') return;
      try {
        if (!host.statSync(path).isDirectory()) return;
      } catch (e) {
        return;
      }
      try {
        FS.mkdir(path);
      } catch (e) {
      }
      FS.mount(NODEFS, {root: path}, path);
    });
    FS.chdir(process.cwd());
  });
}
