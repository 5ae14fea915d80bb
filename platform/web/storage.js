// The writable folder on the browser's storage (IndexedDB, through IDBFS):
// read in before the program starts, written back whenever the program asks
// (after each file it writes there and each store flush) and when the page is
// hidden or goes away. Reading or writing that fails (no storage in a private
// window, a full quota) marks the storage untrusted until a write-back
// succeeds; meanwhile the program counts its writes as failed.
//
// A write-back lands a few milliseconds after the program asked for it, so a
// tab closed at once would lose it. Each write is therefore also copied,
// synchronously, into localStorage ("contrio.mirror:<file>" = "<generation>
// <length> <base64>"), which the browser keeps when the tab dies the moment
// after. (Chromium commits localStorage to disk when the tab goes, or some
// seconds after the write: a browser that crashes with the tab still open can
// lose a copy that young, by which time IndexedDB has the write.) Each
// write-back stores the generation it started at beside the files
// (.copy-generation) and then drops the copies it covers. At start-up a copy
// newer than that generation replaces its file, an older one is dropped, a
// damaged one is set aside under "contrio.mirror-damaged:<file>". A write
// counts as stored when the copy took it, or else when IndexedDB is loaded and
// the previous write-back succeeded.
Module.contrioStorage = {
  folder: '/data', loaded: false, failed: false, running: false, again: false,
  generation: 0,   // of the latest write the copy has seen
  seen: {},        // file -> the bytes last compared
  copied: {},      // file -> generation of its localStorage copy
  uncopied: {},    // file -> generation of a change the copy could not take
  logged: {}       // what has been logged once already
};

(function () {
  var storage = Module.contrioStorage;
  var copyPrefix = 'contrio.mirror:';
  var damagedPrefix = 'contrio.mirror-damaged:';
  var generationFile = '.copy-generation';
  // The store and the grades files after every ending are 30 KiB; anything far
  // larger is not the player's progress and stays with IndexedDB alone.
  var largestCopy = 256 * 1024;

  function warnOnce(what, message) {
    if (storage.logged[what]) return;
    storage.logged[what] = true;
    console.warn('contrio: ' + message);
  }

  function localStore() {
    try {
      var local = window.localStorage;
      if (local) {
        local.length;
        return local;
      }
      warnOnce('unavailable', 'localStorage is unavailable; progress is stored through IndexedDB alone');
    } catch (error) {
      warnOnce('unavailable', 'localStorage is unavailable (' + error + '); progress is stored through IndexedDB alone');
    }
    return null;
  }

  function path(name) { return storage.folder + '/' + name; }

  // Journals and temporaries are halves of a write; the copy holds whole files.
  function isPartOfAWrite(name) {
    return name === generationFile || name.indexOf('.tmp.') >= 0 || /-(journal|wal|shm)$/.test(name);
  }

  function folderFiles() {
    var files = {};
    FS.readdir(storage.folder).forEach(function (name) {
      if (name === '.' || name === '..' || isPartOfAWrite(name)) return;
      if (FS.isFile(FS.stat(path(name)).mode)) files[name] = true;
    });
    return files;
  }

  function exists(file) {
    try { FS.stat(file); return true; } catch (error) { return false; }
  }

  function sameBytes(a, b) {
    if (!a || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  // The copy's bytes and generation, or the reason it cannot be used.
  function parseCopy(name, value) {
    var parts = /^(\S*) (\S*) (.*)$/.exec(value);
    if (!parts) return { damage: 'not "generation length base64"' };
    if (name === '' || name === '.' || name === '..' || name.indexOf('/') >= 0 || isPartOfAWrite(name)) {
      return { damage: 'not a file of the folder' };
    }
    if (!/^\d{1,15}$/.test(parts[1])) return { damage: 'its generation "' + parts[1].slice(0, 20) + '" is no number' };
    if (!/^\d{1,9}$/.test(parts[2])) return { damage: 'its length "' + parts[2].slice(0, 20) + '" is no number' };
    var text;
    try {
      if (parts[3].length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(parts[3])) throw new Error();
      text = atob(parts[3]);
    } catch (error) {
      return { damage: 'bad base64' };
    }
    if (text.length !== Number(parts[2])) return { damage: 'it holds ' + text.length + ' bytes, not ' + parts[2] };
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return { generation: Number(parts[1]), bytes: bytes };
  }

  function setAside(local, key, name, reason) {
    var value = local.getItem(key);
    local.removeItem(key);
    var kept = true;
    try { local.setItem(damagedPrefix + name, value); } catch (error) { kept = false; }
    console.warn('contrio: the localStorage copy of ' + name + ' is damaged (' + reason + '); ' +
                 (kept ? 'set aside as ' + damagedPrefix + name : 'dropped, there is no room to keep it'));
  }

  // The generation IndexedDB's copy was written at: 0 for none, Infinity when
  // unreadable (then IndexedDB's files stand).
  function loadedGeneration() {
    if (!exists(path(generationFile))) return 0;
    var text = FS.readFile(path(generationFile), { encoding: 'utf8' });
    if (/^\d{1,15}$/.test(text)) return Number(text);
    console.warn('contrio: ' + path(generationFile) + ' holds "' + text.slice(0, 20) + '", no generation; ' +
                 'the files from IndexedDB are kept over their localStorage copies');
    return Infinity;
  }

  // After IndexedDB is read (or failed to be): copies newer than it replace
  // their files. Without IndexedDB every sound copy is the newest there is,
  // and none is dropped.
  function takeNewerCopies() {
    var local = localStore();
    var stored = storage.loaded ? loadedGeneration() : Infinity;
    var newest = isFinite(stored) ? stored : 0;
    if (local) {
      var keys = [];
      for (var i = 0; i < local.length; ++i) {
        var key = local.key(i);
        if (key !== null && key.indexOf(copyPrefix) === 0) keys.push(key);
      }
      keys.forEach(function (key) {
        var name = key.slice(copyPrefix.length);
        var copy = parseCopy(name, local.getItem(key));
        if (copy.damage) return setAside(local, key, name, copy.damage);
        newest = Math.max(newest, copy.generation);
        if (storage.loaded && copy.generation <= stored) return local.removeItem(key);
        try {
          FS.writeFile(path(name), copy.bytes);
        } catch (error) {
          return setAside(local, key, name, 'it cannot be written to the folder: ' + error);
        }
        // A journal beside the file belongs to the older copy it came with.
        ['-journal', '-wal', '-shm'].forEach(function (suffix) {
          if (exists(path(name + suffix))) FS.unlink(path(name + suffix));
        });
        storage.copied[name] = copy.generation;
        console.log('contrio: ' + name + ' taken from its localStorage copy (generation ' + copy.generation +
                    ', IndexedDB\'s ' + (storage.loaded ? stored : 'unreadable') + ')');
      });
    }
    storage.generation = newest;
    var files = folderFiles();
    for (var file in files) storage.seen[file] = FS.readFile(path(file));
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    function loaded(error) {
      if (error) console.warn('contrio: saved progress could not be read from the browser\'s storage: ' + error);
      storage.loaded = !error;
      storage.failed = !!error;
      takeNewerCopies();
    }
    FS.mkdir(storage.folder);
    // IDBFS stops the whole program on a page without IndexedDB; the game runs on without it.
    if (typeof indexedDB === 'undefined' || !indexedDB) return loaded('IndexedDB is unavailable');
    FS.mount(IDBFS, {}, storage.folder);
    addRunDependency('contrio-storage');
    FS.syncfs(true, function (error) {
      loaded(error);
      removeRunDependency('contrio-storage');
    });
  });

  // Copies every file that changed since the last call into localStorage
  // under a new generation; files gone from the folder lose their copies.
  function copyChanges() {
    var local = localStore();
    var generation = ++storage.generation;
    var files = folderFiles();
    for (var name in files) {
      // A file with a journal beside it is mid-transaction; its commit calls again.
      if (exists(path(name + '-journal'))) continue;
      var bytes = FS.readFile(path(name));
      if (sameBytes(storage.seen[name], bytes) && !storage.uncopied[name]) continue;
      storage.seen[name] = bytes;
      if (local && bytes.length > largestCopy) {
        warnOnce('large:' + name, name + ' (' + bytes.length + ' bytes) is too large for its localStorage copy; ' +
                 'it is stored through IndexedDB alone');
      } else if (local) {
        try {
          local.setItem(copyPrefix + name, generation + ' ' + bytes.length + ' ' + toBase64(bytes));
          storage.copied[name] = generation;
          delete storage.uncopied[name];
          delete storage.logged['full:' + name];
          continue;
        } catch (error) {
          warnOnce('full:' + name, 'localStorage cannot take the copy of ' + name + ' (' + error +
                   '); progress is stored through IndexedDB alone until it can');
        }
      }
      storage.uncopied[name] = generation;
    }
    for (var gone in storage.seen) {
      if (files[gone]) continue;
      delete storage.seen[gone];
      delete storage.uncopied[gone];
      delete storage.copied[gone];
      if (local) local.removeItem(copyPrefix + gone);
    }
  }

  // IndexedDB now holds everything written up to `generation`.
  function dropCopiesUpTo(generation) {
    var local = localStore();
    for (var name in storage.copied) {
      var copied = storage.copied[name];
      if (copied > generation) continue;
      delete storage.copied[name];
      // Another tab of the game may have put a copy of its own there since.
      var value = local && local.getItem(copyPrefix + name);
      if (value && value.indexOf(copied + ' ') === 0) local.removeItem(copyPrefix + name);
    }
    for (var file in storage.uncopied) {
      if (storage.uncopied[file] <= generation) delete storage.uncopied[file];
    }
  }

  function startWriteBack() {
    storage.running = true;
    var generation = storage.generation;
    FS.writeFile(path(generationFile), String(generation));
    FS.syncfs(false, function (error) {
      storage.running = false;
      if (error && !storage.failed) console.warn('contrio: progress could not be written to the browser\'s storage: ' + error);
      storage.failed = !!error;
      if (!error) dropCopiesUpTo(generation);
      if (storage.again) {
        storage.again = false;
        startWriteBack();
      }
    });
  }

  // Copies the changes and starts a write-back (or one more after the one
  // running); 1 when every write so far is stored.
  Module.contrioWriteBack = function () {
    // Without IndexedDB's files the folder is not the player's whole progress:
    // nothing of it may stand in for theirs, in either storage.
    if (!storage.loaded) return 0;
    copyChanges();
    if (storage.running) storage.again = true;
    else startWriteBack();
    return Object.keys(storage.uncopied).length === 0 || !storage.failed ? 1 : 0;
  };
})();
