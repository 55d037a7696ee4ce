'use strict';
// What a run needs from the server, fetched once a visit and all at once: the program's script,
// its threads' script and its WebAssembly (compiled as it arrives), and the sample block as one
// compressed file. Every later run of the program is made from what is kept here, its threads
// too, so that a second Start fetches nothing. The progress is shown while anything is fetched.

const feruFetch = (() => {
  const BLOCK = 'sample-block.gz';
  // The block as cmake/pack_tiles.py writes it, inside gzip: this line, then for each tile a
  // line "NAME SIZE" and SIZE bytes.
  const MAGIC = 'FERU-TILES 1\n';
  const UNPACKED_CAP = 16 << 20;  // bytes: far beyond the sample's 1.2 MB
  const TILES_CAP = 1024;
  const HEADER_CAP = 80;  // a tile's line: a name of 64 characters at most and its size
  const KB = 1000;

  const $ = (id) => document.getElementById(id);

  // The fetches of the Start being made ready (active), as their bytes arrive: {received,
  // total} (total 0: not told). One that outlasts its Start, which failed, shows no more.
  let active = false;
  const downloads = new Set();
  let fetching = [];  // what they are, as the progress names them
  let spoken = '';

  function kilobytes(bytes) {
    return Math.round(bytes / KB).toLocaleString('en');
  }

  function showProgress() {
    const bar = $('fetch-progress');
    let received = 0;
    let total = 0;
    let told = true;
    for (const download of downloads) {
      received += download.received;
      total += download.total;
      told = told && download.total > 0;
    }
    if (told && total > 0) {
      bar.max = total;
      bar.value = Math.min(received, total);
    } else {
      bar.removeAttribute('value');  // an indeterminate bar: the size is not known
    }
    // The text, which a screen reader announces, changes in tenths only.
    const tenths = told && total > 0 ? Math.floor(10 * Math.min(received, total) / total) : -1;
    const text = 'Fetching ' + fetching.join(' and ') + ': ' +
        (tenths >= 0 ? kilobytes(tenths * total / 10) + ' of ' + kilobytes(total) + ' kB'
                     : kilobytes(received) + ' kB');
    if (text !== spoken) $('fetch-text').textContent = spoken = text;
    $('fetching').hidden = false;
  }

  function hideProgress() {
    active = false;
    downloads.clear();
    fetching = [];
    spoken = '';
    $('fetching').hidden = true;
    $('fetch-text').textContent = '';
  }

  // A file of the site whose bytes count towards the progress as they are read.
  async function fetched(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw new Error('cannot fetch ' + name + ': ' + error.message);
    }
    if (!response.ok) {
      throw new Error('cannot fetch ' + name + ': ' + response.status + ' ' +
                      response.statusText);
    }
    const length = Number(response.headers.get('Content-Length'));
    const download = {received: 0, total: Number.isSafeInteger(length) ? length : 0};
    if (active) {
      downloads.add(download);
      showProgress();
    }
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        download.received += chunk.byteLength;
        if (downloads.has(download)) showProgress();
        controller.enqueue(chunk);
      },
    }));
    return new Response(counted, {headers: response.headers});
  }

  // A file's bytes, whole: a connection lost half-way is a failed fetch too.
  async function bytesOf(name) {
    const response = await fetched(name);
    try {
      return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      throw new Error('cannot fetch ' + name + ': ' + error.message);
    }
  }

  async function script(name) {
    return new Blob([await bytesOf(name)], {type: 'text/javascript'});
  }

  async function compiled(name) {
    const response = await fetched(name);
    try {
      // Streaming wants the WebAssembly type, which a static host may not give.
      if ((response.headers.get('Content-Type') || '').startsWith('application/wasm')) {
        return await WebAssembly.compileStreaming(response);
      }
      return await WebAssembly.compile(await response.arrayBuffer());
    } catch (error) {
      throw new Error('cannot compile ' + name + ': ' + error.message);
    }
  }

  // The tiles of a block (the bytes inside its gzip), by name; refuses a block that is not as
  // pack_tiles.py writes it, or names a tile that leaves the folder (feru-page.js's tileName
  // is the rule, as for the visitor's tiles).
  function tilesOf(bytes) {
    const damaged = (why) => new Error('the sample block (' + BLOCK + ') is damaged: ' + why);
    const text = (from, to) => String.fromCharCode(...bytes.subarray(from, to));
    if (text(0, MAGIC.length) !== MAGIC) throw damaged('it does not begin with ' + MAGIC.trim());
    const tiles = new Map();
    const names = new Set();
    let at = MAGIC.length;
    while (at < bytes.length) {
      const which = 'tile ' + (tiles.size + 1);
      if (tiles.size === TILES_CAP) throw damaged('more than ' + TILES_CAP + ' tiles');
      const end = bytes.subarray(at, at + HEADER_CAP).indexOf(10);
      if (end < 0) throw damaged(which + ' has no line of its name and size');
      const header = /^([!-~]{1,64}) (0|[1-9][0-9]{0,8})$/.exec(text(at, at + end));
      if (!header) throw damaged(which + '\'s line is not its name and size');
      const [, name, digits] = header;
      if (tileName(name) !== name) throw damaged(which + '\'s name is not a plain file name');
      if (names.has(name.toUpperCase())) throw damaged(name + ' is there twice');
      at += end + 1;
      const size = Number(digits);
      if (size > bytes.length - at) {
        throw damaged(name + ' should have ' + size + ' bytes, but ' + (bytes.length - at) +
                      ' are left');
      }
      names.add(name.toUpperCase());
      tiles.set(name, bytes.slice(at, at + size));
      at += size;
    }
    if (tiles.size === 0) throw damaged('it holds no tiles');
    return tiles;
  }

  // The tiles of a block's packed bytes. A host that sent it gzip-encoded has had the browser
  // unpack it already: what does not begin as gzip does is taken as it is.
  async function unpack(packed) {
    if (packed[0] !== 0x1f || packed[1] !== 0x8b) return tilesOf(packed);
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'))
        .getReader();
    const parts = [];
    let size = 0;
    try {
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        size += value.byteLength;
        if (size > UNPACKED_CAP) {
          reader.cancel();
          throw new RangeError('more than ' + kilobytes(UNPACKED_CAP) + ' kB unpacked');
        }
        parts.push(value);
      }
    } catch (error) {
      throw new Error('the sample block (' + BLOCK + ') is damaged: ' + error.message);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.byteLength;
    }
    return tilesOf(bytes);
  }

  // Each a promise, kept from the first fetch; one that failed is fetched again next time.
  const programs = new Map();
  let block = null;

  function kept(promise, forget) {
    promise.catch(forget);
    return promise;
  }

  function programFiles(program) {
    if (!programs.has(program)) {
      fetching.push(program);
      programs.set(program, kept(Promise.all(
          [script(program + '.js'), script(program + '.worker.js'), compiled(program + '.wasm')])
          .then(([main, worker, wasm]) => ({main, worker: URL.createObjectURL(worker), wasm})),
      () => programs.delete(program)));
    }
    return programs.get(program);
  }

  function sampleBlock() {
    if (!block) {
      fetching.push('the sample block');
      block = kept(bytesOf(BLOCK).then(unpack), () => { block = null; });
    }
    return block;
  }

  // What a run of the program needs, fetched in parallel where not kept already: its files
  // and the sample block's tiles.
  async function forRun(program) {
    active = true;
    try {
      return await Promise.all([programFiles(program), sampleBlock()]);
    } finally {
      hideProgress();
    }
  }

  // The factory's settings that make a new run of the program from its kept files: the
  // compiled module for the page's thread and, through emscripten's pool, for the program's
  // threads, which load the kept scripts. refuse(error) is told when the module cannot be
  // instantiated.
  function moduleSettings(files, refuse) {
    return {
      mainScriptUrlOrBlob: files.main,
      locateFile: (path) => (path.endsWith('.worker.js') ? files.worker : path),
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(files.wasm, imports).then(
            (instance) => receive(instance, files.wasm),
            (error) => refuse(new Error('cannot instantiate the program: ' + error.message)));
        return {};
      },
    };
  }

  return {forRun, moduleSettings, unpack};
})();
