// The offline copy of the game: every file of this build is kept in a cache
// named after the build, and served from there before the network is asked.
// A new build changes this file (its name and list), so the browser installs
// it beside the old one; once it takes over, the old build's cache goes.
// make_worker.py fills in the build and the files.
'use strict';
const PREFIX = 'snip-salon-';
const CACHE = PREFIX + '@BUILD@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Fetched past the browser's own HTTP cache, so the copy is this build's.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The page's address carries the game's command line (?args=): the page is the same file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
