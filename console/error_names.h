#pragma once

#include "errors/run_time_error.h"

namespace console {

// The run-time errors, which the console reports, by the names it speaks of them.
using errors::CallSite;
using errors::ErrorNumber;
using errors::RunTimeError;
using errors::Where;

}  // namespace console
