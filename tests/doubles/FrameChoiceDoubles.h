// The input box of the frame question, answering from a script.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doubles/Doubles.h"
#include "contracts/Dialogs.h"

namespace kst::test {

class FakeInputBox : public InputBox {
 public:
  explicit FakeInputBox(FakeEventLoop* loop = nullptr) : loop_(loop) {}
  std::optional<std::string> Ask(const std::string& prompt, const std::string& title,
                                 const std::string& initialText) override {
    asked.push_back({prompt, title, initialText});
    if (whileOpen) whileOpen();
    if (loop_) loop_->RunPending();  // modal: the event loop runs until the person answers
    return answer;
  }
  struct Asked {
    std::string prompt, title, initialText;
  };
  std::vector<Asked> asked;
  std::optional<std::string> answer;  // nothing: Cancel
  std::function<void()> whileOpen;    // what happens elsewhere while the box waits

 private:
  FakeEventLoop* loop_;
};

}  // namespace kst::test
