#pragma once

namespace pc {
class Machine;
}

namespace console {

// Whether a standard handle is the console device or redirected to a file or another device.
enum class Device { console, redirected };

// Standard input and output as DOS describes them at the program's start (function 44h/00h).
class StandardHandles {
  public:
    explicit StandardHandles(pc::Machine& machine);

    Device input() const { return input_; }
    Device output() const { return output_; }

  private:
    Device input_ = Device::console;
    Device output_ = Device::console;
};

}  // namespace console
