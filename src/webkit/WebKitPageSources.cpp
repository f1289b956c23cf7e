#include "webkit/WebKitPageSources.h"

#include <gio/gunixfdlist.h>
#include <libsoup/soup.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "core/SourceDecoding.h"
#include "core/SourceFrame.h"
#include "glib/InterfaceThread.h"
#include "webkit/WebKitViewSet.h"
#include "webkit/extension/CachedSourceMessage.h"

namespace kst {

namespace {

// Smaller sources are decoded right away on the interface thread.
constexpr std::size_t kDecodeHereBytes = 64 * 1024;

// How long the page may take to answer from the cache before the engine is asked instead.
constexpr unsigned kCacheAnswerMs = 10000;

// A header of the resource's response ("" when it has none).
std::string HeaderOf(WebKitWebResource* resource, const char* name) {
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

ResponseStamp StampOf(WebKitWebResource* resource) {
  return ResponseStamp{HeaderOf(resource, "Date"), HeaderOf(resource, "ETag"), HeaderOf(resource, "Last-Modified")};
}

class WebKitSourceFetch final : public SourceFetch {
 public:
  WebKitSourceFetch(std::function<void()> decoding, std::function<void(FetchedSource)> done)
      : decoding_(std::move(decoding)), done_(std::move(done)) {}
  ~WebKitSourceFetch() override;
  void Start(WebKitWebView* page);

 private:
  struct Pending {
    WebKitSourceFetch* fetch;
    std::weak_ptr<bool> alive;
  };
  // Runs `step` on the interface thread, unless this fetch has gone by then.
  void Later(std::function<void(WebKitSourceFetch&)> step);
  // False when the page's address is not one the cache holds.
  bool AskCache(WebKitWebView* page);
  void OnCacheAnswer(bool stored, guint64 length, const ResponseStamp& stamp);
  void OnCachedBytes(GBytes* bytes);
  void FinishFromCache();
  // Gives up on the cache (its socket read ends) and asks the engine.
  void FallBackToEngine();
  // The engine's own copy: exact wherever the page came from, but tens of megabytes of it cost the
  // interface thread a pause.
  void AskEngine();
  // Takes `bytes`.
  void OnBytes(GBytes* bytes);

  std::function<void()> decoding_;
  std::function<void(FetchedSource)> done_;
  bool fromCache_ = false;
  GCancellable* cancel_ = g_cancellable_new();
  WebKitWebResource* resource_ = nullptr;  // held
  std::string charset_;
  // The cache's answer: this end of the socket, read by `reader_`.
  enum class Cache { kUnasked, kAsked, kAnswered, kAbandoned } cache_ = Cache::kUnasked;
  int socket_ = -1;
  ResponseStamp pageStamp_;  // the response the page was made from
  guint64 cachedLength_ = 0;
  GBytes* cachedBytes_ = nullptr;
  guint cacheTimeout_ = 0;
  std::thread reader_, decoder_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void WebKitSourceFetch::Later(std::function<void(WebKitSourceFetch&)> step) {
  RunOnInterfaceThread([alive = std::weak_ptr<bool>(alive_), fetch = this, step = std::move(step)] {
    if (!alive.expired()) step(*fetch);
  });
}

void WebKitSourceFetch::Start(WebKitWebView* page) {
  WebKitWebResource* resource = page ? webkit_web_view_get_main_resource(page) : nullptr;
  if (!resource) {
    Later([](WebKitSourceFetch& f) { f.OnBytes(g_bytes_new(nullptr, 0)); });
    return;
  }
  resource_ = WEBKIT_WEB_RESOURCE(g_object_ref(resource));
  charset_ = CharsetOf(HeaderOf(resource_, "Content-Type"));
  if (!AskCache(page)) AskEngine();
}

bool WebKitSourceFetch::AskCache(WebKitWebView* page) {
  const char* address = webkit_web_resource_get_uri(resource_);
  if (!address || !(g_str_has_prefix(address, "http://") || g_str_has_prefix(address, "https://"))) return false;
  pageStamp_ = StampOf(resource_);
  if (!pageStamp_.Told()) return false;  // nothing to tell the cache's copy by
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);  // takes the other end
  socket_ = ends[0];
  cache_ = Cache::kAsked;

  reader_ = std::thread([this, fd = socket_] {
    SourceFrameReader frame;
    while (frame.Wants()) {
      const std::span<char> room = frame.Room();
      const ssize_t n = read(fd, room.data(), room.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        frame.Ended();
        break;
      }
      frame.Took(static_cast<std::size_t>(n));
    }
    std::shared_ptr<std::string> body;
    if (frame.state() == SourceFrameReader::State::kComplete) body = std::make_shared<std::string>(frame.TakeBody());
    Later([body = std::move(body)](WebKitSourceFetch& f) mutable {
      GBytes* bytes = nullptr;
      if (body) {
        // Handed on as read, not copied.
        auto* held = new std::shared_ptr<std::string>(std::move(body));
        bytes = g_bytes_new_with_free_func(
            (*held)->data(), (*held)->size(),
            [](gpointer data) { delete static_cast<std::shared_ptr<std::string>*>(data); }, held);
      }
      f.OnCachedBytes(bytes);
    });
  });

  webkit_web_view_send_message_to_page(
      page, webkit_user_message_new_with_fd_list(kCachedSourceMessage, g_variant_new("(s)", address), fds), cancel_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* error = nullptr;
        WebKitUserMessage* answer =
            webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (cancelled || pending->alive.expired()) {
          if (answer) g_object_unref(answer);
          return;
        }
        GVariant* parameters = answer ? webkit_user_message_get_parameters(answer) : nullptr;
        if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(btsss)"))) {
          gboolean stored = FALSE;
          guint64 length = 0;
          const char *date = nullptr, *etag = nullptr, *modified = nullptr;
          g_variant_get(parameters, "(bt&s&s&s)", &stored, &length, &date, &etag, &modified);
          pending->fetch->OnCacheAnswer(stored, length, ResponseStamp{date, etag, modified});
        } else {
          // Not in the cache, or no extension in that process to ask.
          pending->fetch->OnCacheAnswer(false, 0, {});
        }
        if (answer) g_object_unref(answer);
      },
      new Pending{this, alive_});
  g_object_unref(fds);
  cacheTimeout_ = g_timeout_add(
      kCacheAnswerMs,
      [](gpointer data) -> gboolean {
        auto* fetch = static_cast<WebKitSourceFetch*>(data);
        fetch->cacheTimeout_ = 0;
        fetch->OnCacheAnswer(false, 0, {});
        return G_SOURCE_REMOVE;
      },
      this);
  return true;
}

void WebKitSourceFetch::OnCacheAnswer(bool stored, guint64 length, const ResponseStamp& stamp) {
  if (cacheTimeout_) g_source_remove(std::exchange(cacheTimeout_, 0));
  if (cache_ != Cache::kAsked) return;
  if (!stored || !SameResponse(pageStamp_, stamp)) {
    FallBackToEngine();  // another response than the page's, or none
    return;
  }
  cache_ = Cache::kAnswered;
  cachedLength_ = length;
  FinishFromCache();
}

void WebKitSourceFetch::OnCachedBytes(GBytes* bytes) {
  if (cache_ == Cache::kAbandoned) {
    if (bytes) g_bytes_unref(bytes);
    return;
  }
  if (!bytes) {
    FallBackToEngine();
    return;
  }
  cachedBytes_ = bytes;
  FinishFromCache();
}

void WebKitSourceFetch::FinishFromCache() {
  if (cache_ != Cache::kAnswered || !cachedBytes_) return;
  if (g_bytes_get_size(cachedBytes_) != cachedLength_) {
    FallBackToEngine();
    return;
  }
  cache_ = Cache::kAbandoned;  // done with it
  fromCache_ = true;
  OnBytes(std::exchange(cachedBytes_, nullptr));
}

void WebKitSourceFetch::FallBackToEngine() {
  if (cacheTimeout_) g_source_remove(std::exchange(cacheTimeout_, 0));
  cache_ = Cache::kAbandoned;
  // Wakes the reader, which then finds nothing more to read.
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  if (cachedBytes_) g_bytes_unref(std::exchange(cachedBytes_, nullptr));
  AskEngine();
}

void WebKitSourceFetch::AskEngine() {
  webkit_web_resource_get_data(
      resource_, cancel_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        gsize length = 0;
        GError* error = nullptr;
        guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
        // Tens of megabytes are handed on as they came, not copied on the interface thread.
        GBytes* read = bytes ? g_bytes_new_take(bytes, length) : g_bytes_new(nullptr, 0);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (cancelled || pending->alive.expired()) {
          g_bytes_unref(read);
          return;
        }
        pending->fetch->OnBytes(read);
      },
      new Pending{this, alive_});
}

void WebKitSourceFetch::OnBytes(GBytes* bytes) {
  gsize size = 0;
  const auto* raw = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  if (size < kDecodeHereBytes) {
    std::string text = DecodeSource(std::string_view(raw ? raw : "", size), charset_);
    g_bytes_unref(bytes);
    done_(FetchedSource{std::move(text), size, fromCache_});
    return;
  }
  // Decoding tens of megabytes takes a while: off the interface thread.
  if (decoding_) decoding_();
  decoder_ = std::thread([this, bytes, raw, size, charset = charset_] {
    auto text = std::make_shared<std::string>(DecodeSource(std::string_view(raw, size), charset));
    g_bytes_unref(bytes);
    Later([text, size](WebKitSourceFetch& f) { f.done_(FetchedSource{std::move(*text), size, f.fromCache_}); });
  });
}

WebKitSourceFetch::~WebKitSourceFetch() {
  if (cacheTimeout_) g_source_remove(cacheTimeout_);
  g_cancellable_cancel(cancel_);
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  // Both end soon: the reader finds its socket shut, the decoder has a bounded piece of work. Only
  // then the token goes (the workers read it to post), and what they posted finds it gone.
  if (reader_.joinable()) reader_.join();
  if (decoder_.joinable()) decoder_.join();
  alive_.reset();
  if (socket_ >= 0) close(socket_);
  if (cachedBytes_) g_bytes_unref(cachedBytes_);
  if (resource_) g_object_unref(resource_);
  g_object_unref(cancel_);
}

}  // namespace

std::string WebKitPageSources::Address(int index) const {
  WebKitWebView* page = views_.EngineView(index);
  const char* uri = page ? webkit_web_view_get_uri(page) : nullptr;
  return uri ? uri : "";
}

std::unique_ptr<SourceFetch> WebKitPageSources::Fetch(int index, std::function<void()> decoding,
                                                      std::function<void(FetchedSource)> done) {
  auto fetch = std::make_unique<WebKitSourceFetch>(std::move(decoding), std::move(done));
  // A tab that never loaded anything has no engine view: its source is empty.
  fetch->Start(views_.EngineView(index));
  return fetch;
}

}  // namespace kst
