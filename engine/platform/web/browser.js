// Runs before the program (emscripten --pre-js): the data folder from
// IndexedDB, the sound unlock and the back key. See Browser.h.
(function () {
  var dataDir = '/data';  // engine::web::kDataDir

  // The data folder: mounted from IndexedDB and read in before main() runs.
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('snip-data');
    FS.syncfs(true, function (error) {
      if (error) err('data: cannot read the saved data from IndexedDB (' + error + '); starting afresh');
      removeRunDependency('snip-data');
    });
  });

  // Written back after every save; one copy at a time, and one more after it
  // when saves came in meanwhile.
  var copying = false, again = false;
  Module.snipPersist = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) err('data: cannot write the data to IndexedDB (' + error + ')');
      if (Module.snipPersisted) Module.snipPersisted(error);
      if (again) { again = false; Module.snipPersist(); }
    });
  };
  // The log and anything else written since the last save, when the tab goes.
  addEventListener('pagehide', function () { Module.snipPersist(); });

  // Sound: browsers start audio suspended until a gesture. Every audio
  // context the program makes is resumed on the first touch, click or key
  // (touchend, not touchstart: a touch counts as a gesture when it ends).
  var contexts = [];
  var Context = self.AudioContext || self.webkitAudioContext;
  if (Context) {
    var Tracked = function (options) {
      var context = new Context(options);
      contexts.push(context);
      return context;
    };
    Tracked.prototype = Context.prototype;
    self.AudioContext = Tracked;
    if (self.webkitAudioContext) self.webkitAudioContext = Tracked;
  }
  var unlock = function () {
    contexts.forEach(function (c) { if (c.state !== 'running') c.resume(); });
  };
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    addEventListener(type, unlock, { capture: true, passive: true });
  });

  // The back key: the browser's back navigation (a phone's back button or
  // gesture) comes to the game as Escape, and the page stays.
  if (self.history && history.pushState) {
    history.pushState({ snip: true }, '');
    addEventListener('popstate', function () {
      history.pushState({ snip: true }, '');
      var init = { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true };
      dispatchEvent(new KeyboardEvent('keydown', init));
      dispatchEvent(new KeyboardEvent('keyup', init));
    });
  }
})();
