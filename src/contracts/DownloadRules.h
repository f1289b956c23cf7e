// Which downloads a page may start: one the person asked for is saved; one a page starts on its own
// is saved only where the person said so for that site, and a subframe's response never without
// the person's click. Plain C++, so that the rules are tested without the engine.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace kst {

// What the person said of a site's downloads for the rest of the run.
enum class SiteAnswer { None, Allowed, Blocked };

// Save: let it through. Refuse: drop it without a word. Ask: drop it and ask the person about
// the site ("Permitir" lets the next one through).
enum class DownloadVerdict { Save, Refuse, Ask };

struct DownloadAttempt {
  bool byPerson = false;          // the person's navigation or click led to it
  bool subframeResponse = false;  // a subframe's response the engine cannot show
  SiteAnswer answer = SiteAnswer::None;
};

DownloadVerdict DecideDownload(const DownloadAttempt& attempt);

// The navigations of one view, by address, as far as the person started them: the program's own
// loads for the person (typed or chosen address), and anything the engine says came with a click
// or a key. A server's redirect of the main frame's load keeps its standing.
class PersonNavigations {
 public:
  // The program is about to load one of these addresses (the forms it may take) for the person.
  void ProgramLoad(std::vector<std::string> addresses);
  // A navigation the engine asks about, in any frame.
  void Navigation(const std::string& address, bool gesture, bool redirect);
  // The main frame's load went on to `address` after a redirect.
  void MainRedirected(const std::string& address);
  // The main frame's load ended: committed, failed, or turned into a download.
  void MainSettled() { mainByPerson_ = false; }
  bool ByPerson(const std::string& address) const;

  // A download the program starts for the person (the page menu), or one the rules let through
  // from a response: the engine's "download started" for it is expected once.
  void Expect(const std::string& address);
  bool TakeExpected(const std::string& address);

 private:
  void Note(const std::string& address, bool byPerson);

  struct Seen {
    std::string address;
    bool byPerson = false;
  };
  std::vector<Seen> seen_;  // the latest last, a few dozen at most
  std::vector<std::string> programLoad_;
  bool mainByPerson_ = false;
  std::vector<std::string> expected_;
};

// The person's answers, by host, for the run.
class SiteAnswers {
 public:
  SiteAnswer For(const std::string& host) const;
  void Set(const std::string& host, SiteAnswer answer) { answers_[host] = answer; }

 private:
  std::map<std::string, SiteAnswer> answers_;
};

}  // namespace kst
