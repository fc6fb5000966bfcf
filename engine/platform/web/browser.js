// Runs before the program (emscripten --pre-js): the data folder from
// IndexedDB, the sound unlock, the page out of sight, the back key and
// leaving the page. See Browser.h.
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
  var away = false;  // the page is out of sight: its sound stays held
  var unlock = function () {
    if (away) return;
    contexts.forEach(function (c) { if (c.state !== 'running') c.resume(); });
  };
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    addEventListener(type, unlock, { capture: true, passive: true });
  });

  // Out of sight (another tab in front, the screen off, the page left for
  // another): the game holds its time (it asks snip_page_hidden each frame),
  // the sound is held, and what was written since the last save (the log)
  // goes to IndexedDB, since a hidden page may be discarded without a word.
  // Back in sight, the sound goes on where it was.
  var leftPage = false;
  var sight = function () {
    var hidden = leftPage || document.visibilityState === 'hidden';
    if (hidden === away) return;
    away = hidden;
    if (Module._snip_page_hidden) Module._snip_page_hidden(hidden ? 1 : 0);
    if (hidden) {
      contexts.forEach(function (c) { if (c.state === 'running') c.suspend(); });
      Module.snipPersist();
    } else {
      unlock();
    }
  };
  document.addEventListener('visibilitychange', sight);
  addEventListener('pagehide', function () { leftPage = true; sight(); });
  addEventListener('pageshow', function () { leftPage = false; sight(); });
  // A page that starts hidden (opened in a background tab) starts held.
  Module.postRun = [].concat(Module.postRun || [], function () {
    away = leftPage || document.visibilityState === 'hidden';
    Module._snip_page_hidden(away ? 1 : 0);
  });

  // The back key: the browser's back navigation (a phone's back button or
  // gesture) comes to the game as Escape, and the page stays until the game
  // leaves it (Module.snipLeave).
  var leaving = false;
  if (self.history && history.pushState) {
    // One entry that catches Back, just after the page's own; a reload
    // finds itself on it already and adds no other.
    if (!(history.state && history.state.snip)) history.pushState({ snip: true }, '');
    addEventListener('popstate', function () {
      if (leaving) return;
      history.pushState({ snip: true }, '');
      var init = { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true };
      dispatchEvent(new KeyboardEvent('keydown', init));
      dispatchEvent(new KeyboardEvent('keyup', init));
    });
  }

  // Leaving, as Back leaves any page: once the data folder is written, back
  // past the game's own entry and the one that catches Back. A page with
  // nothing before it (an installed app's first page) closes instead.
  Module.snipLeave = function () {
    if (leaving) return;
    leaving = true;
    out('leaving the page');
    FS.syncfs(false, function (error) {
      if (error) err('data: cannot write the data to IndexedDB (' + error + ')');
      var here = location.href;
      history.go(-2);
      setTimeout(function () {
        if (location.href === here && document.visibilityState === 'visible') close();
      }, 1000);
    });
  };
})();
