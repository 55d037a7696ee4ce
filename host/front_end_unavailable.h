#pragma once

#include <stdexcept>

namespace host {

// A front end that cannot show the screen here. The message says why, in a few words that
// follow "cannot open a window: " or "cannot use the terminal: ".
class FrontEndUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
