// The writable folder on the browser's storage (IndexedDB, through IDBFS):
// read in before the program starts, written back whenever the program asks
// (after each file it writes there and each store flush) and when the page is
// hidden or goes away. Reading or writing that fails (no storage in a private
// window, a full quota) marks the storage untrusted until a write-back
// succeeds; meanwhile the program counts its writes as failed.
Module.contrioStorage = { folder: '/data', loaded: false, failed: false, running: false, again: false };
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = Module.contrioStorage;
  FS.mkdir(storage.folder);
  FS.mount(IDBFS, {}, storage.folder);
  addRunDependency('contrio-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('contrio: saved progress could not be read from the browser\'s storage: ' + error);
    storage.loaded = !error;
    storage.failed = !!error;
    removeRunDependency('contrio-storage');
  });
});

// Starts a write-back, or one more after the one running; 1 while the storage can be trusted.
Module.contrioWriteBack = function () {
  var storage = Module.contrioStorage;
  if (!storage.loaded) return 0;
  if (storage.running) {
    storage.again = true;
    return storage.failed ? 0 : 1;
  }
  storage.running = true;
  FS.syncfs(false, function (error) {
    storage.running = false;
    if (error && !storage.failed) console.warn('contrio: progress could not be written to the browser\'s storage: ' + error);
    storage.failed = !!error;
    if (storage.again) {
      storage.again = false;
      Module.contrioWriteBack();
    }
  });
  return storage.failed ? 0 : 1;
};
