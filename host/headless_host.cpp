#include "host/front_end.h"

namespace host {

namespace {

// FERU_VIDEO=none: nothing is shown and no key is fed; a redirected standard input reaches
// the program through DOS.
class HeadlessHost : public FrontEnd {
  public:
    void run(const ProgramEnd& programEnd) override { programEnd.wait(); }
    bool showsScreen() const override { return false; }
};

}  // namespace

std::unique_ptr<FrontEnd> openHeadlessHost(pc::Machine&) {
    return std::make_unique<HeadlessHost>();
}

}  // namespace host
