// The C library's wall clock, on every thread: frozen where host/web/frozen_clock.cpp says so,
// else the browser's. The rest is the library's own clock_gettime.
mergeInto(LibraryManager.library, {
  clock_gettime__sig: 'iii',
  clock_gettime__deps: ['emscripten_get_now', 'emscripten_get_now_is_monotonic', '$setErrNo'],
  clock_gettime: function(clk_id, tp) {
    var now;
    if (clk_id === 0) {  // CLOCK_REALTIME
      var frozen = _feruFrozenClockMs();
      now = frozen >= 0 ? frozen : Date.now();
    } else if ((clk_id === 1 || clk_id === 4) && _emscripten_get_now_is_monotonic) {
      now = _emscripten_get_now();  // CLOCK_MONOTONIC, CLOCK_MONOTONIC_RAW
    } else {
      setErrNo(28);  // EINVAL
      return -1;
    }
    HEAP32[tp >> 2] = (now / 1000) | 0;
    HEAP32[(tp + 4) >> 2] = ((now % 1000) * 1000 * 1000) | 0;
    return 0;
  },
});
