// Runs a web build's program under node, for checks beside the native build: the FERU_
// settings, TZ and FAKETIME from node's environment, the tiles (*.30S) of the current folder
// copied into the in-memory file system, the keys from the file that WEB_KEYS names (standard
// input redirected from a copy of it there, one byte a poll), and the snapshot
// (FERU_SNAPSHOT=PREFIX) copied out to PREFIX.png and PREFIX.json when the program ends.
const hostFs = require('fs');
const keys = process.env.WEB_KEYS ? hostFs.readFileSync(process.env.WEB_KEYS) : new Uint8Array();
const snapshot = process.env.FERU_SNAPSHOT;
// The program's .wasm, read from beside its .js: this emscripten would otherwise fetch() it by
// its path, which node's fetch takes for a bad URL. The threads get the compiled module from
// the main one, and have no file name of their own here.
if (!Module['ENVIRONMENT_IS_PTHREAD']) {
  Module['wasmBinary'] = hostFs.readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
Module['preRun'] = [function () {
  for (const name in process.env) {
    if (name.startsWith('FERU_') || name === 'TZ' || name === 'FAKETIME') {
      ENV[name] = process.env[name];
    }
  }
  if (snapshot) ENV['FERU_SNAPSHOT'] = 'snapshot';
  for (const name of hostFs.readdirSync('.')) {
    if (name.toUpperCase().endsWith('.30S')) FS.writeFile(name, hostFs.readFileSync(name));
  }
  FS.writeFile('/keys', keys);
  if (!FS.init.initialized) FS.init();  // the standard streams, opened now
  FS.close(FS.getStream(0));
  FS.open('/keys', 'r');
}];
Module['onExit'] = function () {
  if (!snapshot) return;
  for (const kind of ['.png', '.json']) {
    try {
      hostFs.writeFileSync(snapshot + kind, FS.readFile('snapshot' + kind));
    } catch (error) {
      console.error('no snapshot' + kind);
    }
  }
};
