// In the browser the page's canvas is the window; there is no terminal.

#include "host/front_end.h"
#include "host/web/canvas_frame.h"

namespace host {

namespace {

// The program's screen on the page: the page scans it each refresh (CanvasFrame) and sends
// its keys; this side only waits for the program to end, on the thread that main runs on,
// which is a worker and not the page's own.
class CanvasHost : public FrontEnd {
  public:
    explicit CanvasHost(pc::Machine& machine) { web::CanvasFrame::instance().attach(machine); }
    CanvasHost(const CanvasHost&) = delete;
    CanvasHost& operator=(const CanvasHost&) = delete;
    ~CanvasHost() override { web::CanvasFrame::instance().detach(); }

    void run(const ProgramEnd& programEnd) override { programEnd.wait(); }
    void endSequenceBegins() override { web::CanvasFrame::instance().freeze(); }
};

}  // namespace

std::unique_ptr<FrontEnd> openWindowHost(pc::Machine& machine, const FrontEndInfo&) {
    return std::make_unique<CanvasHost>(machine);
}

std::unique_ptr<FrontEnd> openTerminalHost(pc::Machine&, const FrontEndInfo&) {
    throw FrontEndUnavailable("a browser page has no terminal");
}

}  // namespace host
