// Modal dialogs the logic asks questions with. Each runs a nested event loop until the person
// answers (see EventLoop.h for what a handler must do around one).
#pragma once

#include <optional>
#include <string>

namespace kst {

inline constexpr const char* kApplicationTitle = "KestrunBrowser";

class MessageBox {
 public:
  enum class Icon { None, Critical, Exclamation, Information };
  enum class Buttons { Ok, YesNo };
  virtual ~MessageBox() = default;
  // Modal; returns when the person has answered.
  virtual void Show(const std::string& text, Icon icon, const std::string& title = kApplicationTitle) = 0;
  // Modal question with Yes and No; true for Yes. Closing the box counts as No.
  virtual bool AskYesNo(const std::string& text, Icon icon, const std::string& title = kApplicationTitle) {
    Show(text, icon, title);
    return false;
  }
};

// A small modal dialog: prompt, title, a one-line entry, OK and Cancel.
class InputBox {
 public:
  virtual ~InputBox() = default;
  // The text typed when the person pressed OK (possibly empty); nothing when they cancelled.
  virtual std::optional<std::string> Ask(const std::string& prompt, const std::string& title,
                                         const std::string& initialText = "") = 0;
};

}  // namespace kst
