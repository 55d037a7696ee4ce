'use strict';
// The page's side of the emulated PC: each Start makes a fresh machine (a new instance of the
// program's module, from the files that feru-fetch.js keeps), puts the sample block and the
// dropped tiles into its in-memory folder, and runs the program with the command tail; the
// canvas shows its screen (its keys are feru-keys.js's).

const $ = (id) => document.getElementById(id);
const stage = $('stage');
const canvas = $('screen');
// The canvas holds the screen at the mode's own size (320×200, 360×480, 640×400 ...): each frame
// is put onto it as it is, saved as PNG as it is, and only shown scaled (screenSize, layout).
const context = canvas.getContext('2d');

// The run shown now: its module, and a promise of its exit status.
let machine = null;
let ended = Promise.resolve(null);
// The last run's module, ended or not: its files stay readable.
let lastModule = null;
// Tiles the visitor gave, by name: they go into every run's folder after the sample block.
const dropped = new Map();

// Draws the module's screen when it has a frame not drawn yet; whether it had.
function drawFrame(module) {
  if (!module._feruScanFrame()) return false;
  const width = module._feruFrameWidth();
  const height = module._feruFrameHeight();
  const at = module._feruFramePixels();
  // The module's memory is shared with its threads; ImageData wants a buffer of its own.
  const pixels = new Uint8ClampedArray(module.HEAPU8.slice(at, at + width * height * 4));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    layout();
  }
  context.putImageData(new ImageData(pixels, width, height), 0, 0);
  // There is a screen to save from the first frame on, and it stays after the run.
  $('save').disabled = false;
  return true;
}

// The size (device pixels) the screen of a mode `width` wide is shown at in a room of
// roomWidth × roomHeight device pixels, `ratio` device pixels to a CSS pixel. The 4:3 box that
// fits the room; its columns the largest whole number k of device pixels with k·width within
// the box's width, so that every column is as wide as every other, and the height the shown
// width's 3/4, rounded (its rows then whole where that is a multiple of the mode's height,
// nearest neighbour otherwise: 4:3 comes first there). Even columns come before size where a
// device pixel can be seen; where it is too fine to see (a ratio of 2 or more) and whole columns
// would leave more than a quarter of the box empty, as a 640×400 text screen on a phone would,
// the screen fills the box, nearest neighbour both ways, as it does in a room too narrow even
// for k = 1.
function screenSize(width, roomWidth, roomHeight, ratio) {
  const box = Math.max(1, Math.min(roomWidth, Math.floor(roomHeight * 4 / 3)));
  const columns = Math.floor(box / width);
  const whole = columns >= 1 && (ratio < 2 || columns * width * 4 >= box * 3);
  const shown = whole ? columns * width : box;
  return {width: shown, height: Math.max(1, Math.round(shown * 3 / 4))};
}

// Shows the canvas at screenSize in the room it has: the stage's width, and at most the
// window's height (in full screen the stage's height less the keys below the screen). Sizes
// are worked out in device pixels and set in CSS pixels; again whenever the room, the device
// pixel ratio, full screen or the mode changes. image-rendering: pixelated does the rest.
let shownRatio = null;
function layout() {
  const ratio = window.devicePixelRatio || 1;
  shownRatio = ratio;
  const roomWidth = stage.getBoundingClientRect().width;
  let roomHeight = document.documentElement.clientHeight;
  const full = document.fullscreenElement === stage;
  if (full) {
    const keys = $('keys');
    const style = getComputedStyle(keys);
    roomHeight = stage.clientHeight - keys.getBoundingClientRect().height -
        parseFloat(style.marginTop) - parseFloat(style.marginBottom);
  }
  // A hair below a whole device pixel, as fractional ratios give, counts as that pixel.
  const device = (css) => Math.floor(css * ratio + 0.01);
  if (device(roomWidth) < 1 || device(roomHeight) < 1) return;  // not laid out (hidden)
  const size = screenSize(canvas.width, device(roomWidth), device(roomHeight), ratio);
  const width = size.width / ratio + 'px';
  const height = size.height / ratio + 'px';
  // In full screen, centred in the room on whole device pixels (the keys follow it).
  const top = Math.floor((device(roomHeight) - size.height) / 2) / ratio;
  const left = Math.floor((device(roomWidth) - size.width) / 2) / ratio;
  const margin = full ? top + 'px 0px 0px ' + left + 'px' : '';
  if (canvas.style.width !== width) canvas.style.width = width;
  if (canvas.style.height !== height) canvas.style.height = height;
  if (canvas.style.margin !== margin) canvas.style.margin = margin;
}
new ResizeObserver(() => layout()).observe(stage);
window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
layout();

// Each refresh: the screen scanned out on this thread and put onto the canvas, when it has
// changed since the last frame drawn; a still screen costs a look at a counter. A new device pixel
// ratio (zoom, another monitor, an emulated one) is looked for here too: a media query's change
// event does not come for every such change.
function refresh(now) {
  if ((window.devicePixelRatio || 1) !== shownRatio) layout();
  if (machine && gentleColours.due(now) && drawFrame(machine)) gentleColours.shown(now);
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

// A run being made ready, from Start's press until its program runs (a promise of that):
// meanwhile no other run may begin, and a Stop is kept for it.
let starting = null;
let stopAsked = false;

function setRunning(running) {
  $('start').disabled = running || starting !== null;
  $('stop').disabled = !running && starting === null;
}

// Starts a run; gives a promise of its exit status. options: program, tail, adapter, speed,
// clock (a frozen wall clock), input (a redirected standard input: its bytes are the keys, a
// byte a key poll, as natively from a file), env (further settings). Refused while another
// run is being started.
async function start(options) {
  if (starting) throw new Error('a run is being started already');
  stopAsked = false;
  starting = begin(options);
  setRunning(machine !== null);
  try {
    await starting;
  } finally {
    starting = null;
    setRunning(machine !== null);
  }
  return ended;
}

// Ends the run shown, loads and runs the next: the program runs when this has resolved.
async function begin(options) {
  await endRun();
  const program = options.program || 'FERU-3';
  if (program !== 'FERU-3' && program !== 'FERU-2') throw new Error('no program ' + program);
  const factory = 'create' + program.replace('-', '_');
  const [files, block] = await feruFetch.forRun(program);
  if (!window[factory]) {
    const source = URL.createObjectURL(files.main);
    await loadScript(source).finally(() => URL.revokeObjectURL(source));
  }
  // A tile given replaces the sample's of the same name, whatever the case: DOS knows none.
  const given = new Set([...dropped.keys()].map((name) => name.toUpperCase()));
  const sample = [...block].filter(([name]) => !given.has(name.toUpperCase()));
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
  let refuse;
  const refused = new Promise((_, reject) => { refuse = reject; });
  const module = await Promise.race([refused, window[factory]({
    ...feruFetch.moduleSettings(files, refuse),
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
  })]).catch((error) => {
    exited(null);
    throw error;
  });
  machine = module;
  lastModule = module;
  // A Stop while the run was made ready: the machine is off before the program starts.
  if (stopAsked) module._feruPowerOff();
  canvas.focus();
  const tail = (options.tail || '').trim();
  module.callMain(tail ? tail.split(/\s+/) : []);
  showPace();
}

async function endRun() {
  if (machine) machine._feruPowerOff();
  await ended;
}

// Stops the run shown, or the one being started, as closing the window does natively; waits
// for its end.
async function stop() {
  if (starting) {
    stopAsked = true;
    await starting.catch(() => {});
  }
  await endRun();
}

function controls() {
  return {program: $('program').value, tail: $('tail').value, adapter: $('adapter').value,
          speed: $('speed').value};
}

$('start').addEventListener('click', () => {
  if (!starting) {
    start(linkRun || controls()).catch((error) => { $('messages').textContent = String(error); });
  }
});
$('stop').addEventListener('click', () => stop());
$('save').addEventListener('click', () => {
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = ($('program').value || 'FERU') + '-screen.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
});
$('full').addEventListener('click', () => {
  stage.requestFullscreen().then(() => canvas.focus(), () => {});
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
