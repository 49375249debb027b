// The reference of bench_memory: the least a wxWidgets program for GTK takes
// once it runs, a hidden frame and a 33 ms timer as the HUD's main frame has,
// nothing drawn. It runs until it is signalled.
//
//   build/bench/bench_minimal_wx_app     (started by bench_memory)

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>

namespace {

class IdleFrame : public wxFrame {
 public:
  IdleFrame() : wxFrame(nullptr, wxID_ANY, "minimal"), timer_(this) {
    Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
    timer_.Start(33);
  }

 private:
  wxTimer timer_;
};

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    new IdleFrame();
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(MinimalApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
