'use strict';
// The page's side of the emulated PC: each Start makes a fresh machine (a new instance of the
// program's module), puts the sample block and the dropped tiles into its in-memory folder,
// and runs the program with the command tail; the canvas shows its screen and sends its keys.

// DOM key codes to make codes of scan code set 1 (US layout); extended keys carry the E0h
// prefix. Break codes are the make code with bit 7 set.
const MAKE = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
  Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C,
  Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
  KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A,
  BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20,
  KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D,
  KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
  Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
  CapsLock: 0x3A, F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41,
  F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
  Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C,
  Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
  NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
};
const EXTENDED = {
  NumpadEnter: 0x1C, ControlRight: 0x1D, NumpadDivide: 0x35, AltRight: 0x38, Home: 0x47,
  ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B, ArrowRight: 0x4D, End: 0x4F, ArrowDown: 0x50,
  PageDown: 0x51, Insert: 0x52, Delete: 0x53, MetaLeft: 0x5B, MetaRight: 0x5C,
  ContextMenu: 0x5D,
};
// The Pause key has no break code; with Ctrl held it is Ctrl-Break.
const PAUSE = [0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5];
const CTRL_BREAK = [0xE0, 0x46, 0xE0, 0xC6];

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
// The screen at the mode's own size, which is scaled onto the canvas and saved as PNG.
const scratch = document.createElement('canvas');
scratch.width = 1;
scratch.height = 1;

// The run shown now: its module, and a promise of its exit status.
let machine = null;
let ended = Promise.resolve(null);
// The last run's module, ended or not: its files stay readable.
let lastModule = null;
// Tiles the visitor gave, by name: they go into every run's folder after the sample block.
const dropped = new Map();

function sendKey(event, released) {
  if (!machine) return;
  // The host's pace keys, as in the native window; they never reach the emulated keyboard.
  if (event.ctrlKey && (event.code === 'F11' || event.code === 'F12')) {
    event.preventDefault();
    if (!released) machine._feruStepPace(event.code === 'F12' ? 1 : 0);
    showPace();
    return;
  }
  if (event.code === 'Pause') {
    event.preventDefault();
    if (released) return;
    for (const byte of event.ctrlKey ? CTRL_BREAK : PAUSE) machine._feruScanCode(byte);
    return;
  }
  const extended = event.code in EXTENDED;
  const code = extended ? EXTENDED[event.code] : MAKE[event.code];
  if (code === undefined) return;
  event.preventDefault();
  if (extended) machine._feruScanCode(0xE0);
  machine._feruScanCode(released ? code | 0x80 : code);
}
canvas.addEventListener('keydown', (e) => sendKey(e, false));
canvas.addEventListener('keyup', (e) => sendKey(e, true));

function drawFrame(module) {
  if (!module._feruScanFrame()) return;
  const width = module._feruFrameWidth();
  const height = module._feruFrameHeight();
  const at = module._feruFramePixels();
  // The module's memory is shared with its threads; ImageData wants a buffer of its own.
  const pixels = new Uint8ClampedArray(module.HEAPU8.slice(at, at + width * height * 4));
  if (scratch.width !== width || scratch.height !== height) {
    scratch.width = width;
    scratch.height = height;
  }
  scratch.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(scratch, 0, 0, canvas.width, canvas.height);
}

// Each refresh: the screen scanned out on this thread, drawn scaled to the 4:3 canvas.
function refresh(now) {
  if (machine && gentleColours.due(now)) drawFrame(machine);
  requestAnimationFrame(refresh);
}

function showPace() {
  const pace = machine ? machine.UTF8ToString(machine._feruPaceText()) : '';
  $('pace').textContent = pace ? 'Pace: ' + pace + '.' : '';
}
setInterval(showPace, 1000);

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + src));
    document.head.appendChild(script);
  });
}

// The sample block beside the page: sample/index.txt names its tiles.
let sampleTiles = null;
async function sampleBlock() {
  if (sampleTiles) return sampleTiles;
  const tiles = new Map();
  const list = await fetch('sample/index.txt');
  if (list.ok) {
    for (const name of (await list.text()).split(/\s+/).filter((n) => n)) {
      const tile = await fetch('sample/' + encodeURIComponent(name));
      if (tile.ok) tiles.set(name, new Uint8Array(await tile.arrayBuffer()));
    }
  }
  sampleTiles = tiles;
  return tiles;
}

// A tile's name as the folder holds it: the last part of what the browser gives, nothing that
// leaves the folder.
function tileName(name) {
  const base = name.split(/[\\/]/).pop();
  return base === '' || base === '.' || base === '..' ? null : base;
}

async function addTiles(files) {
  for (const file of files) {
    const name = tileName(file.name);
    if (name) dropped.set(name, new Uint8Array(await file.arrayBuffer()));
  }
  $('dropped').textContent = dropped.size ? 'Your tiles: ' + [...dropped.keys()].join(', ') : '';
}
$('tiles').addEventListener('change', (e) => addTiles(e.target.files));
canvas.addEventListener('dragover', (e) => {
  e.preventDefault();
  canvas.classList.add('dropping');
});
canvas.addEventListener('dragleave', () => canvas.classList.remove('dropping'));
canvas.addEventListener('drop', (e) => {
  e.preventDefault();
  canvas.classList.remove('dropping');
  addTiles(e.dataTransfer.files);
});

function toBytes(input) {
  return typeof input === 'string' ? new TextEncoder().encode(input) : new Uint8Array(input);
}

// A wall clock for the run that stands still, as libfaketime's FAKETIME gives it natively:
// "YYYY-MM-DD hh:mm:ss" (or with a T between), local time.
function frozenClock(clock) {
  if (clock === undefined || clock === null || clock === '') return null;
  const match = /^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2}:\d{2})$/.exec(String(clock));
  if (!match) throw new Error('not a time as YYYY-MM-DD hh:mm:ss: ' + clock);
  return match[1] + ' ' + match[2];
}

function setRunning(running) {
  $('start').disabled = false;
  $('stop').disabled = !running;
}

// Starts a run; gives a promise of its exit status. options: program, tail, adapter, speed,
// clock (a frozen wall clock), input (a redirected standard input: its bytes are the keys, a
// byte a key poll, as natively from a file), env (further settings).
async function start(options) {
  await stop();
  const program = options.program || 'FERU-3';
  if (program !== 'FERU-3' && program !== 'FERU-2') throw new Error('no program ' + program);
  const factory = 'create' + program.replace('-', '_');
  if (!window[factory]) await loadScript(program + '.js');
  // A tile given replaces the sample's of the same name, whatever the case: DOS knows none.
  const given = new Set([...dropped.keys()].map((name) => name.toUpperCase()));
  const sample = [...(await sampleBlock())].filter(([name]) => !given.has(name.toUpperCase()));
  const tiles = new Map([...sample, ...dropped]);
  const clock = frozenClock(options.clock);
  // The controls show the run, however it was started.
  $('program').value = program;
  $('tail').value = options.tail || '';
  if (options.adapter) $('adapter').value = options.adapter;
  if (options.speed) $('speed').value = options.speed;
  $('messages').textContent = '';
  $('final').textContent = '';
  const messages = [];
  let exited;
  ended = new Promise((resolve) => { exited = resolve; });
  const module = await window[factory]({
    print: (text) => messages.push(text),
    printErr: (text) => messages.push(text),
    onExit: (status) => {
      drawFrame(module);
      if (machine === module) machine = null;
      $('final').textContent = module.UTF8ToString(module._feruFinalText());
      $('messages').textContent = messages.concat('exit status ' + status).join('\n');
      setRunning(false);
      showPace();
      exited(status);
    },
    onAbort: (what) => {
      if (machine === module) machine = null;
      $('messages').textContent = messages.concat('stopped: ' + what).join('\n');
      setRunning(false);
      exited(null);
    },
    // The C library copies the environment when the module's constructors run, before the
    // factory's promise resolves: settings made later are not seen.
    preRun: [(m) => {
      m.ENV.FERU_VIDEO = 'window';
      m.ENV.FERU_ADAPTER = options.adapter || 'vga';
      if (options.speed) m.ENV.FERU_SPEED = options.speed;
      if (clock !== null) m.ENV.FAKETIME = clock;
      for (const [name, value] of Object.entries(options.env || {})) m.ENV[name] = value;
      for (const [name, bytes] of tiles) m.FS.writeFile(name, bytes);
      if (options.input !== undefined) {
        // Standard input becomes a file of the keys: the program sees it redirected.
        m.FS.writeFile('/keys', toBytes(options.input));
        if (!m.FS.init.initialized) m.FS.init();  // the standard streams, opened now
        m.FS.close(m.FS.getStream(0));
        m.FS.open('/keys', 'r');
      }
    }],
  });
  machine = module;
  lastModule = module;
  setRunning(true);
  canvas.focus();
  const tail = (options.tail || '').trim();
  module.callMain(tail ? tail.split(/\s+/) : []);
  showPace();
  return ended;
}

// Stops the run shown, as closing the window does natively; waits for its end.
async function stop() {
  if (machine) machine._feruPowerOff();
  await ended;
}

function controls() {
  return {program: $('program').value, tail: $('tail').value, adapter: $('adapter').value,
          speed: $('speed').value};
}

$('start').addEventListener('click', () => {
  start(linkRun || controls()).catch((error) => {
    $('messages').textContent = String(error);
  });
});
$('stop').addEventListener('click', () => stop());
$('save').addEventListener('click', () => {
  scratch.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = ($('program').value || 'FERU') + '-screen.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
});
$('full').addEventListener('click', () => {
  canvas.requestFullscreen().then(() => canvas.focus(), () => {});
});

// For scripts and tests: the page's own start and stop, and the run shown.
window.feru = {start, stop, get lastModule() { return lastModule; }};

// Without cross-origin isolation the machine's threads cannot share its memory:
// isolation.js, run before this script, sets it up or says why not.

// ?program=FERU-2&tail=33089.30S&adapter=ega&speed=486&clock=2026-01-01T12:00:00 fills the
// controls and says what Start will run; nothing runs, and so nothing flashes, before the
// visitor has read the warning beside Start and pressed it.
const query = new URLSearchParams(location.search);
for (const name of ['program', 'tail', 'adapter', 'speed']) {
  if (query.has(name)) $(name).value = query.get(name);
}
// The link's run, as the link gives it (a value the program does not know is its to refuse),
// until the visitor changes a control.
let linkRun = null;
if (query.has('program')) {
  const given = (name) => query.get(name) || undefined;
  linkRun = {program: given('program'), tail: given('tail'), adapter: given('adapter'),
             speed: given('speed'), clock: given('clock')};
  const shown = [['program', linkRun.program], ['tile name', linkRun.tail],
                 ['adapter', linkRun.adapter], ['pace', linkRun.speed],
                 ['clock standing at', linkRun.clock]];
  $('link-run').textContent = 'The link asks for ' +
      shown.filter(([, value]) => value).map(([what, value]) => what + ' ' + value).join(', ') +
      '. Press Start to run it.';
}
for (const name of ['program', 'tail', 'adapter', 'speed']) {
  $(name).addEventListener('change', () => {
    linkRun = null;
    $('link-run').textContent = '';
  });
}
requestAnimationFrame(refresh);
