#include "tools/DesignMode.h"

#include "core/StepRunner.h"
#include "tools/FrameChoice.h"

namespace kst {

void DesignMode::Run() {
  StepRunner run;
  WebView& web = views_[state_.tabs.ActiveIndex()];
  if (PageHasFrames(web)) {
    // The frame list's names are read for the question; one that cannot be read is a failure
    // of this command, logged at the end whatever the person answers.
    run.Step([&] {
      const HtmlWindow own = Must(Must(PageDocument(web)).frames());
      const std::int32_t count = Must(own.length());
      for (std::int32_t n = 0; n < count; ++n) run.Step([&] { return Must(own.ItemFrame(n)).Name(); });
    });
    const FrameAnswer answer = ChooseFrame(web, input_, kDesignModeQuestion, kDesignModeTitle);
    if (answer.kind == FrameAnswer::Kind::Frame)
      run.Step([&] { return Must(FrameDocument(web, answer.frame)).designMode(kDesignModeOn); });
  } else {
    run.Step([&] { return Must(PageDocument(web)).designMode(kDesignModeOn); });
  }
  log_.Report(run, kDesignModeOrigin);
}

}  // namespace kst
