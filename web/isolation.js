'use strict';
// Cross-origin isolation for the page, where the server does not send its headers: the page's
// own service worker (isolation-worker.js) adds them, which takes one reload at the first
// visit. Without isolation the programs cannot run, and the page says why.
(() => {
  const messages = document.getElementById('messages');
  const startButton = document.getElementById('start');
  const RELOADED = 'feru-isolation-reloaded';
  const NEEDED = 'This page cannot run the programs here: their threads need cross-origin ' +
      'isolation (the headers Cross-Origin-Opener-Policy: same-origin and ' +
      'Cross-Origin-Embedder-Policy: require-corp), as make serve sends them';

  function refuse(why) {
    startButton.disabled = true;
    messages.textContent = NEEDED + '; ' + why;
  }

  function reloadedOnce(mark) {
    try {
      if (mark) sessionStorage.setItem(RELOADED, '1');
      return sessionStorage.getItem(RELOADED) === '1';
    } catch (error) {
      return true;  // no storage: no way to tell a second reload from the first, so none
    }
  }

  if (window.crossOriginIsolated) {
    try { sessionStorage.removeItem(RELOADED); } catch (error) { /* nothing kept, nothing to clear */ }
    return;
  }
  startButton.disabled = true;
  if (!/^https?:$/.test(location.protocol) || !window.isSecureContext ||
      !('serviceWorker' in navigator)) {
    refuse('served over http(s) from any other server, the page provides them itself with a ' +
           'service worker, which a page opened as a file, or on an insecure address, cannot ' +
           'have.');
    return;
  }
  // One reload a visit, never a loop: after it the worker has either isolated the page or
  // cannot here.
  if (reloadedOnce(false)) {
    refuse(navigator.serviceWorker.controller
        ? 'the page\'s own service worker adds them, which was not enough in this browser.'
        : 'the page\'s own service worker adds them, but this load went past it (as ' +
          'Shift+Reload does): a plain reload takes it.');
    return;
  }
  messages.textContent = 'Setting up cross-origin isolation for the programs\' threads: the ' +
      'page reloads once.';
  navigator.serviceWorker.register('isolation-worker.js').then(() => navigator.serviceWorker.ready)
      .then(() => {
        reloadedOnce(true);
        location.reload();
      }, (error) => refuse('the page\'s service worker could not be set up: ' + error + '.'));
})();
