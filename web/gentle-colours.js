'use strict';
// Gentle colours: the canvas shows a new frame at most every GENTLE_FRAME_MS, so that the
// palette loop, which changes every colour 15 to 17 times a second, changes the screen at most
// 3 times a second. The program keeps its own pace; only what the canvas shows is held.
// On by default for a visitor who asks for reduced motion; the checkbox lets anyone choose.

const GENTLE_FRAME_MS = 334;  // just over a third of a second: 3 frames in any second at most

const gentleColours = (() => {
  const box = document.getElementById('gentle');
  const note = document.getElementById('gentle-note');
  const reduced = window.matchMedia('(prefers-reduced-motion: reduce)');
  let shownAt = -Infinity;

  function show() {
    note.textContent = box.checked
      ? 'Gentle colours: the screen shows at most 3 changes a second; the program runs at its ' +
        'own pace.'
      : '';
  }
  box.checked = reduced.matches;
  box.addEventListener('change', show);
  // A visitor who changes the setting meanwhile gets the screen the setting asks for.
  reduced.addEventListener('change', () => {
    box.checked = reduced.matches;
    show();
  });
  show();

  return {
    // Whether a frame may be drawn at `now` (milliseconds, as requestAnimationFrame gives).
    due(now) {
      return !box.checked || now - shownAt >= GENTLE_FRAME_MS;
    },
    // A frame was drawn at `now`: the next waits its turn. A look that found nothing new
    // delays nothing.
    shown(now) {
      shownAt = now;
    },
  };
})();
