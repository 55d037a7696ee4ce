'use strict';
// The page's own service worker, for static hosts that cannot send headers: it gives the
// site's own responses the cross-origin isolation headers that the programs' threads
// (SharedArrayBuffer) need. It keeps nothing itself (the browser's cache, beneath its fetch,
// keeps and revalidates the files as their server allows), and a request to any other address,
// or outside the site's folder, goes past it untouched.

const ISOLATION = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};
// Answers that may carry no body: a Response made with one throws.
const NO_BODY = new Set([101, 103, 204, 205, 304]);

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

function ours(request) {
  return request.url.startsWith(self.registration.scope) &&
      new URL(request.url).origin === self.location.origin;
}

async function isolated(request) {
  const response = await fetch(request);
  // Only the site's own plain answers: an opaque one, or a redirect handed back unfollowed,
  // cannot be rebuilt without losing what it is.
  if (response.type !== 'basic' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATION)) headers.set(name, value);
  return new Response(NO_BODY.has(response.status) ? null : response.body,
                      {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  // Chromium refuses only-if-cached outside same-origin mode; leave such requests be.
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  if (!ours(request)) return;
  event.respondWith(isolated(request));
});
