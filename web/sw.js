// The page's service worker: it keeps the page and its bundle in a cache named after the
// build, so a second start needs no network. Requests are answered from the cache first and
// from the network for anything not in it (then kept). A new build has a new name: its
// worker fills a new cache and, once in charge, removes the caches of older builds.
// scripts/web-app-files writes the build's name and its files in place of the two lines below.
const BUILD = "@BUILD@";
const FILES = ["@FILES@"];
const CACHE = "maskrun-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("maskrun-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry ?scene= and ?level=: it is the same page.
  const page = request.mode === "navigate";
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: page }).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok && !page) cache.put(request, response.clone());
      return response;
    }))));
});
