/*
 * Serves test pages to the engine over loopback HTTP, or HTTPS when given a certificate, using
 * libsoup. Each request goes from Serve to LoopbackServer::Respond, which counts the hit and
 * answers from a registered route, or else from a file under the fixtures directory with {{name}}
 * placeholders filled in text files. Answer copies the reply onto the message and sets no-store
 * caching unless the reply names its own Cache-Control. A reply with a delay pauses its message
 * and answers it from a main-loop timeout. WidePage builds a page with a chosen number of
 * elements.
 */
#include "support/LoopbackServer.h"

#include <libsoup/soup.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kst::test {

namespace {

std::string TypeFor(const std::string& path) {
  auto ends = [&](const char* ext) { return path.ends_with(ext); };
  if (ends(".html") || ends(".htm")) return "text/html; charset=utf-8";
  if (ends(".png")) return "image/png";
  if (ends(".css")) return "text/css";
  if (ends(".js")) return "text/javascript";
  return "application/octet-stream";
}

void Answer(SoupServerMessage* message, const HttpResponse& r) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : r.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // Nothing is kept by the engine's cache unless the route says otherwise.
  if (!soup_message_headers_get_one(headers, "Cache-Control"))
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_server_message_set_status(message, static_cast<guint>(r.status), nullptr);
  soup_server_message_set_response(message, r.contentType.c_str(), SOUP_MEMORY_COPY, r.body.data(), r.body.size());
}

struct Delayed {
  SoupServerMessage* message;
  HttpResponse response;
  bool finished = false;
};

// A null path is served as "/"; self is the LoopbackServer registered in the constructor.
void Serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
  HttpResponse r = static_cast<LoopbackServer*>(self)->Respond(path ? path : "/");
  if (r.delayMs <= 0) {
    Answer(message, r);
    return;
  }
  // The extra reference keeps the message alive until the timeout runs. The finished handler marks
  // a message the client already dropped, so the timeout does not answer it.
  auto* d = new Delayed{SOUP_SERVER_MESSAGE(g_object_ref(message)), std::move(r)};
  g_signal_connect(message, "finished",
                   G_CALLBACK(+[](SoupServerMessage*, gpointer data) { static_cast<Delayed*>(data)->finished = true; }),
                   d);
  soup_server_message_pause(message);
  g_timeout_add(
      static_cast<guint>(d->response.delayMs),
      [](gpointer data) -> gboolean {
        auto* delayed = static_cast<Delayed*>(data);
        // The handler is disconnected before the Delayed it points to is deleted.
        g_signal_handlers_disconnect_by_data(delayed->message, delayed);
        if (!delayed->finished) {
          Answer(delayed->message, delayed->response);
          soup_server_message_unpause(delayed->message);
        }
        g_object_unref(delayed->message);
        delete delayed;
        return G_SOURCE_REMOVE;
      },
      d);
}

}  // namespace

LoopbackServer::LoopbackServer(std::string fixturesDir, int port, GTlsCertificate* tls)
    : fixtures_(std::move(fixturesDir)) {
  server_ = tls ? soup_server_new("tls-certificate", tls, nullptr) : soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server_, nullptr, Serve, this, nullptr);
  GError* error = nullptr;
  const auto options =
      static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY | (tls ? SOUP_SERVER_LISTEN_HTTPS : 0));
  if (!soup_server_listen_local(server_, static_cast<guint>(port), options, &error)) {
    std::string message = error ? error->message : "?";
    if (error) g_error_free(error);
    throw std::runtime_error("loopback server: " + message);
  }
  GSList* uris = soup_server_get_uris(server_);
  // The bound port is read back from the first listening URI, so a port of 0 ends as the one the
  // system chose.
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  base_ = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

LoopbackServer::~LoopbackServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int LoopbackServer::Hits(const std::string& path) const {
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

HttpResponse LoopbackServer::Respond(const std::string& path) {
  ++hits_[path];
  if (auto it = routes_.find(path); it != routes_.end()) return it->second(path);
  HttpResponse r;
  // With no fixtures directory, or a path holding "..", the answer is 404 before any file is
  // opened.
  if (fixtures_.empty() || path.find("..") != std::string::npos) {
    r.status = 404;
    r.body = "<html><body>no</body></html>";
    return r;
  }
  std::ifstream in(fixtures_ + path, std::ios::binary);
  if (!in) {
    r.status = 404;
    r.body = "<html><head><title>No encontrado</title></head><body>404</body></html>";
    return r;
  }
  std::ostringstream content;
  content << in.rdbuf();
  r.body = content.str();
  r.contentType = TypeFor(path);
  if (r.contentType.starts_with("text/")) {
    for (const auto& [name, value] : substitutions_) {
      std::string key = "{{" + name + "}}";
      // The search resumes after the inserted value, so a value holding its own key is not
      // expanded again: "a{{x}}b" with x = "{{x}}" stays "a{{x}}b".
      for (auto at = r.body.find(key); at != std::string::npos; at = r.body.find(key, at + value.size()))
        r.body.replace(at, key.size(), value);
    }
  }
  return r;
}

// Each div counts as one element and each span as one. For 205 elements, 200 remain after the five
// fixed ones: group 0 takes a div and 99 spans, and group 1 takes the last 100. With 5 or fewer,
// the body is empty.
std::string WidePage(int elements) {
  // html, head, meta, title, body: 5 elements; then groups of one div and up to 99 spans.
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Página grande</title></head><body>";
  page.reserve(static_cast<std::size_t>(elements) * 30);
  int left = elements - 5;
  for (int group = 0; left > 0; ++group) {
    page += "<div id=\"g" + std::to_string(group) + "\">";
    --left;
    for (int i = 0; i < 99 && left > 0; ++i, --left) page += "<span>t" + std::to_string(i) + "</span>";
    page += "</div>";
  }
  page += "</body></html>";
  return page;
}

}  // namespace kst::test
