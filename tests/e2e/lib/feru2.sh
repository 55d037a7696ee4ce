# Shared by FERU-2's end-to-end scripts, sourced after common.sh and feru3.sh, whose keys and
# check it uses (check's Python finds the feru2 module beside feru3).
feru2="$E2E_BIN/FERU-2"
feru2_samples_per_pass=$((12 * samples_per_tile))

# run_feru2 PREFIX [ARGUMENT...]: FERU-2 with its snapshot at PREFIX, input and output as given.
run_feru2() {
    local prefix=$1
    shift
    FERU_SNAPSHOT="$prefix" "$feru2" "$@"
}

# frozen_feru2 PREFIX [ARGUMENT...]: the same with the wall clock frozen at noon, so that every
# gradient is known; the monotonic clock runs on, and with it the timer ticks.
frozen_feru2() {
    frozen_clock FERU_SNAPSHOT="$1" "$feru2" "${@:2}"
}
