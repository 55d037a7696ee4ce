'use strict';
// The page's address follows its settings, so that a reload or a link handed on opens the page
// with them and waits for Start, as every link does; Copy link copies it. Only the four
// settings go in: a link's frozen clock is dropped at the first change, since the run the
// controls give has none.
(() => {
  const SETTINGS = ['program', 'tail', 'adapter', 'speed'];
  const note = document.getElementById('link-note');
  const field = document.getElementById('link-text');

  function follow() {
    const query = new URLSearchParams();
    for (const name of SETTINGS) {
      const value = document.getElementById(name).value;
      if (value !== '') query.set(name, value);
    }
    history.replaceState(history.state, '', '?' + query + location.hash);
    // What was copied, or offered, is another address now.
    note.textContent = '';
    field.hidden = true;
  }
  for (const name of SETTINGS) {
    for (const kind of ['input', 'change']) {
      document.getElementById(name).addEventListener(kind, follow);
    }
  }

  // Where the clipboard is refused, the address stands selected in a field to copy by hand.
  function offer(why) {
    field.value = location.href;
    field.hidden = false;
    field.focus();
    field.select();
    note.textContent = why + ' The address is selected below: copy it from there.';
  }

  document.getElementById('copy-link').addEventListener('click', () => {
    if (!navigator.clipboard) {
      offer('This browser offers no clipboard here.');
      return;
    }
    navigator.clipboard.writeText(location.href).then(() => {
      field.hidden = true;
      note.textContent = 'Link copied.';
    }, () => offer('The browser refused to copy the link.'));
  });
})();
