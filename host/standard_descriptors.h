#pragma once

namespace host {

// Opens /dev/null on each of standard input, output and error that the program was started
// without, before anything else is opened: a file opened later would otherwise take the
// number, and the program's output would be written into it (a tile), or its bytes read as
// keys.
void openMissingStandardDescriptors();

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the process at
// once, so that the program ends through its own end: the terminal restored, the snapshot
// written.
void ignoreBrokenPipes();

}  // namespace host
