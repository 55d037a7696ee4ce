// Runs a web build's program under node, for checks beside the native build: the FERU_
// settings from node's environment, the tiles (*.30S) of the current folder copied into the
// in-memory file system, the keys read from the file that WEB_KEYS names (as a redirected
// standard input, one byte a poll), and the snapshot (FERU_SNAPSHOT=PREFIX) copied out to
// PREFIX.png and PREFIX.json when the program ends.
const hostFs = require('fs');
const keys = process.env.WEB_KEYS ? Array.from(hostFs.readFileSync(process.env.WEB_KEYS)) : [];
const snapshot = process.env.FERU_SNAPSHOT;
Module['stdin'] = () => (keys.length ? keys.shift() : null);
Module['preRun'] = [function () {
  for (const name in process.env) {
    if (name.startsWith('FERU_') || name === 'TZ') ENV[name] = process.env[name];
  }
  if (snapshot) ENV['FERU_SNAPSHOT'] = 'snapshot';
  for (const name of hostFs.readdirSync('.')) {
    if (name.toUpperCase().endsWith('.30S')) FS.writeFile(name, hostFs.readFileSync(name));
  }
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
