// A small HTTP server on 127.0.0.1 for the engine tests and benchmarks: serves the fixture pages
// and generated ones from the default main context, so it answers while a test waits on the loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _SoupServer SoupServer;
typedef struct _GTlsCertificate GTlsCertificate;

namespace kst::test {

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;  // answer only after this long, without holding up the main loop
};

class LoopbackServer {
 public:
  using Handler = std::function<HttpResponse(const std::string& path)>;

  // Files under `fixturesDir` are served by their path; "{{NAME}}" in them is replaced by the
  // value given to Substitute (the other origin's address, for example).
  // On `port` when given (0: any free one); over HTTPS with `tls` when given.
  explicit LoopbackServer(std::string fixturesDir = "", int port = 0, GTlsCertificate* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Base() const { return base_; }  // "http://127.0.0.1:<port>"
  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return base_ + (path.starts_with('/') ? "" : "/") + path; }

  void Route(const std::string& path, Handler handler) { routes_[path] = std::move(handler); }
  void Substitute(const std::string& name, const std::string& value) { substitutions_[name] = value; }
  int Hits(const std::string& path) const;

  // What the server answers for `path` (counted as a hit).
  HttpResponse Respond(const std::string& path);

 private:
  std::string fixtures_;
  std::string base_;
  int port_ = 0;
  SoupServer* server_ = nullptr;
  std::map<std::string, Handler> routes_;
  std::map<std::string, std::string> substitutions_;
  std::map<std::string, int> hits_;
};

// A page of exactly `elements` elements in all (html, head, meta, title and body included): groups of
// one div holding spans with a little text each.
std::string WidePage(int elements);

}  // namespace kst::test
