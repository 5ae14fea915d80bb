// Starts the game in the page: the program's options from the page's address,
// the boot pack before the program runs, the rest pack once the first frame is
// on screen. Packs are the file packager's data with its index beside it
// (NAME.data, NAME.json); their files go under /Resources.
//   index.html?script=PATH   play an input script (same site) on the fixed clock
//   index.html?verbose       the debug log in the console
'use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loadingBar = document.querySelector('#loading > div');
  const args = [];
  if (query.has('verbose')) args.push('--verbose');

  function fail(why) {
    console.error('contrio: ' + why);
    document.getElementById('loading').hidden = true;
    document.getElementById('failed').hidden = false;
  }

  // Fetches a pack's index and data, reporting bytes as they arrive; a dropped
  // connection is tried again, since the game cannot go on without its files.
  async function fetchPack(name, onProgress) {
    for (let attempt = 1; ; ++attempt) {
      try {
        // Both requests at once: the index is small, but waiting for it first costs a round trip.
        const [index, response] = await Promise.all([checked(fetch(name + '.json')).then((r) => r.json()), checked(fetch(name + '.data'))]);
        const total = index.remote_package_size;
        const data = new Uint8Array(total);
        const reader = response.body.getReader();
        let loaded = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          if (loaded + value.length > total) throw new Error(name + '.data is larger than its index says');
          data.set(value, loaded);
          loaded += value.length;
          onProgress(loaded, total);
        }
        if (loaded !== total) throw new Error(name + '.data ended at ' + loaded + ' of ' + total + ' bytes');
        return { index, data };
      } catch (error) {
        const wait = Math.min(30, 2 ** attempt);
        console.warn('contrio: ' + name + ' pack: ' + error.message + '; again in ' + wait + ' s');
        await new Promise((resolve) => setTimeout(resolve, wait * 1000));
      }
    }
  }
  async function checked(request) {
    const response = await request;
    if (!response.ok) throw new Error(response.url + ': HTTP ' + response.status);
    return response;
  }

  // The pack's files as read-only files of the in-memory file system; each one
  // keeps a view of the downloaded bytes, no copy. Each folder is made once: a
  // second FS.createPath of it costs a thrown error per level.
  const folders = new Set();
  function unpack(pack) {
    for (const file of pack.index.files) {
      const slash = file.filename.lastIndexOf('/');
      const folder = file.filename.slice(0, slash);
      if (!folders.has(folder)) {
        FS.createPath('/', folder, true, true);
        folders.add(folder);
      }
      FS.createDataFile(folder, file.filename.slice(slash + 1), pack.data.subarray(file.start, file.end), true, false, true);
    }
  }

  const bootPack = fetchPack('boot', (loaded, total) => { loadingBar.style.width = (100 * loaded / total) + '%'; });
  const restPack = { loaded: 0, total: 0, ready: false };

  function loadRestPack() {
    fetchPack('rest', (loaded, total) => { restPack.loaded = loaded; restPack.total = total; }).then((pack) => {
      unpack(pack);
      restPack.ready = true;
      if (Module.onContrioRestArrived) Module.onContrioRestArrived();
    });
  }

  const Module = window.Module = {
    canvas,
    arguments: args,
    contrioRestPack: restPack,
    contrioFirstFrameAt: null,
    contrioScriptExit: null,
    preRun: [() => {
      addRunDependency('boot-pack');
      bootPack.then((pack) => { unpack(pack); removeRunDependency('boot-pack'); }).catch((error) => fail(error.message));
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('stopped: ' + what),
    // Called by the program once its first frame is on screen.
    onContrioFirstFrame() {
      Module.contrioFirstFrameAt = performance.now();
      document.getElementById('loading').hidden = true;
      loadRestPack();
    },
    // Called by the program when an input script has ended.
    onContrioScriptDone(exitCode) { Module.contrioScriptExit = exitCode; },
  };

  const script = query.get('script');
  if (script !== null) {
    const url = new URL(script, location.href);
    if (url.origin !== location.origin) {
      fail('an input script is read from this site only: ' + script);
      Module.preRun.push(() => addRunDependency('refused-script'));  // the program never starts
      return;
    }
    args.push('--script', '/input/script.txt');
    const text = checked(fetch(url)).then((response) => response.text());
    Module.preRun.push(() => {
      addRunDependency('input-script');
      text.then((body) => {
        FS.mkdirTree('/input');
        FS.writeFile('/input/script.txt', body);
        removeRunDependency('input-script');
      }).catch((error) => fail('input script ' + script + ': ' + error.message));
    });
  }
})();
