// Loaded by the engine into each web process. It hands the user-interface process a page's main
// resource as the HTTP cache holds it, through a socket the message brings along, so that tens of
// megabytes never pass through the user-interface thread. A page not in the cache gets a "no"
// and the program asks the engine itself.
#include <gio/gunixfdlist.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "webkit/extension/CachedSourceMessage.h"
#include "core/SourceFrame.h"

namespace {

// In a script world of its own, so the page's scripts cannot stand in for fetch.
WebKitScriptWorld* SourceWorld() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("kestrun-cached-source");
  return world;
}

constexpr const char* kFetch =
    "(function (address, done) {"
    "  fetch(address, {cache: 'only-if-cached', mode: 'same-origin', credentials: 'include'})"
    "    .then(function (r) {"
    "      if (!r.ok) { done(null); return; }"
    "      var h = function (n) { return r.headers.get(n) || ''; };"
    "      return r.arrayBuffer().then(function (b) { done(b, h('date'), h('etag'), h('last-modified')); });"
    "    })"
    "    .catch(function () { done(null); });"
    "})";

struct Request {
  WebKitUserMessage* message;  // owned
  int fd;                      // owned
};

void Refuse(Request* request) {
  webkit_user_message_send_reply(request->message,
                                 webkit_user_message_new(kst::kCachedSourceMessage, g_variant_new("(b)", FALSE)));
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the window went away
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string StringArgument(GPtrArray* args, guint at) {
  if (at >= args->len) return "";
  auto* value = static_cast<JSCValue*>(g_ptr_array_index(args, at));
  if (!jsc_value_is_string(value)) return "";
  gchar* text = jsc_value_to_string(value);
  std::string out(text ? text : "");
  g_free(text);
  return out;
}

void Done(GPtrArray* args, gpointer data) {
  auto* request = static_cast<Request*>(data);
  JSCValue* buffer = args->len > 0 ? static_cast<JSCValue*>(g_ptr_array_index(args, 0)) : nullptr;
  if (!request->message) return;  // answered already
  if (!buffer || !jsc_value_is_array_buffer(buffer)) {
    Refuse(request);
  } else {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(jsc_value_array_buffer_get_data(buffer, &size));
    GBytes* copy = g_bytes_new(bytes, size);
    webkit_user_message_send_reply(
        request->message,
        webkit_user_message_new(
            kst::kCachedSourceMessage,
            g_variant_new("(btsss)", TRUE, static_cast<guint64>(size), StringArgument(args, 1).c_str(),
                          StringArgument(args, 2).c_str(), StringArgument(args, 3).c_str())));
    // The length first, then the bytes, off this process's main thread.
    std::thread([fd = std::exchange(request->fd, -1), copy] {
      gsize length = 0;
      const auto* at = static_cast<const char*>(g_bytes_get_data(copy, &length));
      const auto prefix = kst::SourceFramePrefix(length);
      if (SendAll(fd, prefix.data(), prefix.size())) SendAll(fd, at, length);
      g_bytes_unref(copy);
      close(fd);
    }).detach();
  }
  g_clear_object(&request->message);
}

// When the script lets go of its answer function. Had it never answered (the page went away in
// the meantime), the window stops waiting after a while and asks the engine itself.
void Forget(gpointer data) {
  auto* request = static_cast<Request*>(data);
  g_clear_object(&request->message);
  if (request->fd >= 0) close(request->fd);
  delete request;
}

gboolean OnMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (std::strcmp(webkit_user_message_get_name(message), kst::kCachedSourceMessage) != 0) return FALSE;
  auto* request = new Request{WEBKIT_USER_MESSAGE(g_object_ref(message)), -1};
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (fds && g_unix_fd_list_get_length(fds) == 1) request->fd = g_unix_fd_list_get(fds, 0, nullptr);
  if (request->fd < 0 || !parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
    Refuse(request);
    Forget(request);
    return TRUE;
  }
  const gchar* address = nullptr;
  g_variant_get(parameters, "(&s)", &address);
  // The main frame is the document whose resource is asked for; the call is marked as going
  // away in favour of frames told by signals, and still does what it says in this engine.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, SourceWorld());
  JSCValue* fetcher = jsc_context_evaluate(context, kFetch, -1);
  JSCValue* done = jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(Done), request, Forget, G_TYPE_NONE);
  JSCValue* url = jsc_value_new_string(context, address);
  JSCValue* result = jsc_value_function_call(fetcher, JSC_TYPE_VALUE, url, JSC_TYPE_VALUE, done, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(url);
  g_object_unref(done);  // the script holds it until it has answered
  g_object_unref(fetcher);
  g_object_unref(context);
  return TRUE;
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnMessage), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
