#include "browser/Browser.h"

#include "browser/AssetScheme.h"
#include "browser/page/PagePlace.h"
#include "engine/platform/Log.h"

#include <glib-unix.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include <fmt/core.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

namespace browser {

using namespace engine;
using namespace engine::web;
namespace {

/// The share of the memory limit where WebKit starts to free caches, then frees all it can, and then ends the web
/// process. Ending it at the limit itself keeps the promise the limit makes.
constexpr double ConservativeShare = 0.5;
constexpr double StrictShare = 0.8;
constexpr double KillShare = 1.0;
constexpr std::uint32_t DoubleClickMs = 600;
/// WebKit looks at the web process's memory this often, in seconds.
constexpr double MemoryPollSeconds = 0.5;
/// What a page and all on it may bring. Markup takes about sixteen times its size in the web process, which WebKit
/// ends only well past its limit; and the network process keeps what the web process has not taken yet, with no limit
/// of its own. A page of news, or a long manual, brings a fraction of this.
constexpr std::uint64_t PageBytes = std::uint64_t{8} << 20U;
/// An idle view turns its wheel by nothing this often, in ms: WebKit says that the web process has stopped answering
/// when such an event has gone unanswered for 3 s.
constexpr guint PingMs = 1000;
/// Of the page's time limit, how long a web process may go on not answering before its page is given up: one that
/// is busy with what a page brings may come back, and its real fault be told. With the ping and WebKit's 3 s, the
/// page is given up well within its time limit.
constexpr int UnansweredShare = 3;
/// The network process keeps what the web process has not taken yet, and has no limit of its own: it may hold this
/// much more than when the page started, in MB, which a page that brings no more than it may never needs; it needs
/// about 40 for itself.
constexpr std::uint64_t NetworkGrowthMegabytes = 3 * (PageBytes >> 20U);
constexpr std::uint64_t NetworkOwnMegabytes = 40;
/// How often the memory of WebKit's processes is looked at, in ms: they grow by up to 100 MB a second.
constexpr guint MemoryWatchMs = 200;
/// Of an address that comes from a page, in a reason.
constexpr std::size_t ReasonAddressLength = 200;

bool allowedAddress(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(address.substr(0, colon));
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https" || scheme == AssetScheme;
}

/// An address as the game takes it: one argument, which no space splits.
std::string oneWord(std::string_view address) {
    std::string word;
    for (const char c : address)
        word += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
    return word;
}

std::string clipped(std::string_view address) {
    return oneWord(address.substr(0, ReasonAddressLength));
}

/// Nothing once the process has gone.
std::optional<std::uint64_t> residentMegabytes(pid_t id) {
    std::ifstream file(fmt::format("/proc/{}/statm", id));
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(file >> size >> resident))
        return std::nullopt;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) >> 20U;
}

/// The processes that WebKit has started from this one, by name as the kernel cuts it.
std::vector<pid_t> children(std::string_view name) {
    std::vector<pid_t> found;
    // Processes come and go while the folder is read, which a range's step would throw for.
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string id = entry->path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry->path() / "stat");
        std::string stat;
        std::getline(file, stat);
        // "pid (name) state ppid ...", where the name may hold anything.
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        const pid_t parent = std::atoi(stat.c_str() + close + 4);
        if (parent == getpid() && std::string_view(stat).substr(open + 1, close - open - 1) == name)
            found.push_back(std::atoi(id.c_str()));
    }
    return found;
}

/// WebKit cuts a frame's size down to whole pixels: a scale a hair larger makes it the nearest whole size instead, so
/// that 960 CSS pixels at 1.3333 fill 1280.
float deviceScale(const ViewSize& size) {
    const double width = std::round(size.width * size.scale) / size.width;
    const double height = std::round(size.height * size.scale) / size.height;
    return static_cast<float>(std::max(width, height) * (1 + 1e-6));
}

/// Places and distances in CSS pixels that stay whole device pixels when scaled, however far off the view.
bool onScreen(std::optional<double> value) {
    return value && std::abs(*value) <= 1e6;
}

std::uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

/// Settings of this WebKit that it knows; the others are left, so that a newer one warns of nothing.
void setIfKnown(GObject* object, const char* name, gboolean value) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(object), name))
        g_object_set(object, name, value, nullptr);
}

WebKitSettings* quietSettings() {
    WebKitSettings* settings = webkit_settings_new();
    GObject* object = G_OBJECT(settings);
    // Nothing of a page runs: no script, no plug-in, no media, and nothing kept or fetched ahead.
    for (const char* name : {"enable-javascript",
                             "enable-javascript-markup",
                             "enable-webgl",
                             "enable-media",
                             "enable-mediasource",
                             "enable-media-stream",
                             "enable-media-capabilities",
                             "enable-encrypted-media",
                             "enable-webaudio",
                             "enable-webrtc",
                             "enable-plugins",
                             "enable-java",
                             "enable-page-cache",
                             "enable-dns-prefetching",
                             "enable-hyperlink-auditing",
                             "enable-html5-local-storage",
                             "enable-html5-database",
                             "enable-offline-web-application-cache",
                             "enable-developer-extras",
                             "enable-smooth-scrolling",
                             "enable-write-console-messages-to-stdout",
                             "javascript-can-open-windows-automatically",
                             "javascript-can-access-clipboard",
                             "allow-file-access-from-file-urls",
                             "allow-universal-access-from-file-urls",
                             "enable-site-specific-quirks"})
        setIfKnown(object, name, FALSE);
    setIfKnown(object, "media-playback-requires-user-gesture", TRUE);
    return settings;
}

struct AssetJob {
    std::string root;
    std::string address;
    std::string language;
};

struct AssetReply {
    std::optional<AssetFile> file;
    std::string error;
    std::string language;
};

void readInThread(GTask* task, gpointer, gpointer data, GCancellable*) {
    const auto& job = *static_cast<const AssetJob*>(data);
    auto reply = std::make_unique<AssetReply>();
    reply->language = job.language;
    if (const std::optional<std::string> path = assetPath(job.root, job.address, reply->error))
        reply->file = readAsset(*path, reply->error);
    g_task_return_pointer(task, reply.release(), [](gpointer p) { delete static_cast<AssetReply*>(p); });
}

void finishAsset(GObject*, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<WebKitURISchemeRequest*>(data);
    const std::unique_ptr<AssetReply> reply(
        static_cast<AssetReply*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
    if (!reply->file) {
        log::warning("velmora-web: refused {}: {}", webkit_uri_scheme_request_get_uri(request), reply->error);
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, reply->error.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        g_object_unref(request);
        return;
    }
    auto* bytes = new std::string(std::move(reply->file->bytes));
    GBytes* content = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(content);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(content)));
    webkit_uri_scheme_response_set_content_type(response, reply->file->mimeType.c_str());
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    // A page of the game has no lang of its own: it is in the player's language, which `:lang()` then sees.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Language", reply->language.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(content);
    g_object_unref(request);
}

/// The folder of the page module, beside this program.
std::string pageModuleFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / PageModuleFolder).string();
}

const char* terminationReason(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return "past the memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
        return "ended";
    case WEBKIT_WEB_PROCESS_CRASHED:
        break;
    }
    return "crashed or killed";
}

} // namespace

Browser::Browser(Options options, std::string assetRoot, BrowserLink link)
    : m_options(std::move(options)), m_assetRoot(std::move(assetRoot)), m_link(std::move(link)) {
    wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
    if (!wpe_fdo_initialize_shm())
        log::warning("velmora-web: no shared-memory frames");

    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    if (m_options.memoryLimitMb > 0) {
        webkit_memory_pressure_settings_set_memory_limit(memory, static_cast<guint>(m_options.memoryLimitMb));
        // Each threshold must stay above the one below it, so the order matters.
        webkit_memory_pressure_settings_set_kill_threshold(memory, KillShare);
        webkit_memory_pressure_settings_set_strict_threshold(memory, StrictShare);
        webkit_memory_pressure_settings_set_conservative_threshold(memory, ConservativeShare);
        webkit_memory_pressure_settings_set_poll_interval(memory, MemoryPollSeconds);
    }
    // Nothing of a page is kept: no cookies, caches or storage reach the disk.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    m_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                "memory-pressure-settings", memory, nullptr));
    g_object_unref(data);
    webkit_memory_pressure_settings_free(memory);
    webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const char* languages[] = {m_options.language.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(m_context, languages);
    const std::string scheme(AssetScheme);
    webkit_web_context_register_uri_scheme(m_context, scheme.c_str(), serveAsset, this, nullptr);
    // Isolated: only the game's own pages may show or link to the game's files. Not local, which would give those
    // pages the rest of the disk through `file:` too.
    webkit_security_manager_register_uri_scheme_as_display_isolated(webkit_web_context_get_security_manager(m_context),
                                                                    scheme.c_str());
    g_signal_connect(m_context, "download-started", G_CALLBACK(onDownload), this);
    if (const std::string folder = pageModuleFolder(); std::filesystem::is_directory(folder))
        webkit_web_context_set_web_extensions_directory(m_context, folder.c_str());
    else
        log::warning("velmora-web: no page module in {}: the game is not told where a page stands", folder);

    static const wpe_view_backend_exportable_fdo_client client{nullptr, nullptr, exportShm, nullptr, nullptr};
    const ViewSize& size = m_options.size;
    m_exportable = wpe_view_backend_exportable_fdo_create(&client, this, static_cast<std::uint32_t>(size.width),
                                                          static_cast<std::uint32_t>(size.height));
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(m_exportable);
    WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(backend, nullptr, nullptr);
    WebKitSettings* settings = quietSettings();
    // WebKit's own scroll bars fade out by drawing the whole page at 60 frames a second for three seconds after each
    // load and scroll, at one and a half cores here; a phone's web view shows none that stay either.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserStyleSheet* noScrollBars =
        webkit_user_style_sheet_new("::-webkit-scrollbar { display: none }", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, noScrollBars);
    webkit_user_style_sheet_unref(noScrollBars);
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", m_context,
                                          "settings", settings, "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    // The scale only takes once the view exists. Input goes only to a view that is shown and has the focus.
    wpe_view_backend_dispatch_set_device_scale_factor(backend, deviceScale(size));
    wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused |
                                                     wpe_view_activity_state_in_window);

    g_signal_connect(m_view, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(onTlsFailed), this);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    g_signal_connect(m_view, "resource-load-started", G_CALLBACK(onResourceStarted), this);
    g_signal_connect(m_view, "notify::is-web-process-responsive", G_CALLBACK(onResponsive), this);
    g_signal_connect(webkit_web_view_get_find_controller(m_view), "counted-matches", G_CALLBACK(onCountedMatches),
                     this);
}

bool Browser::run() {
    g_unix_fd_add(
        m_link.descriptor(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](int, GIOCondition, gpointer data) -> gboolean {
            static_cast<Browser*>(data)->receive();
            return G_SOURCE_CONTINUE;
        },
        this);
    g_timeout_add(
        MemoryWatchMs,
        [](gpointer data) -> gboolean {
            static_cast<Browser*>(data)->watchMemory();
            return G_SOURCE_CONTINUE;
        },
        this);
    g_timeout_add(
        PingMs,
        [](gpointer data) -> gboolean {
            static_cast<Browser*>(data)->ping();
            return G_SOURCE_CONTINUE;
        },
        this);
    while (!m_closed)
        g_main_context_iteration(nullptr, TRUE);
    return !m_gaveUp;
}

void Browser::receive() {
    for (;;) {
        bool closed = false;
        const std::optional<Message> message = m_link.receive(closed);
        if (closed) {
            m_closed = true;
            return;
        }
        if (!message)
            return;
        handle(*message);
    }
}

void Browser::send(std::string_view word, const std::string& arguments, int descriptor) {
    if (m_closed)
        return;
    bool full = false;
    while (!m_link.send(word, arguments, descriptor, &full)) {
        // A full link is a game that has not read for a while. It reads each step, so it is waited for, as long as a
        // page may take to answer; only then is it given up, and said so.
        if (full && m_link.waitForRoom(std::chrono::milliseconds(m_options.timeLimitMs)))
            continue;
        if (full) {
            log::warning("velmora-web: the game has read nothing for {} ms", m_options.timeLimitMs);
            m_gaveUp = true;
        }
        m_closed = true;
        g_main_context_wakeup(nullptr);
        return;
    }
}

void Browser::handle(const Message& message) {
    const std::string& word = message.word;
    if (word == "load") {
        load(message.rest(0));
    } else if (word == "size") {
        const auto width = message.integer(0);
        const auto height = message.integer(1);
        const auto scale = message.number(2);
        if (width && height && scale && sensibleSize({*width, *height, *scale}))
            resize({*width, *height, *scale});
    } else if (word == "tap" || word == "scroll") {
        const auto x = message.number(0);
        const auto y = message.number(1);
        if (onScreen(x) && onScreen(y))
            word == "tap" ? tap(*x, *y) : scroll(*x, *y);
    } else if (word == "done") {
        const auto slot = message.integer(0);
        if (slot == 0 || slot == 1) {
            m_busy[static_cast<std::size_t>(*slot)] = false;
            deliver();
        }
    } else if (word == "find") {
        find(message.rest(0));
    } else {
        log::warnOnce("velmora-web: not a message of the link: " + word);
    }
}

void Browser::load(const std::string& address) {
    begin(address);
    if (!allowedAddress(address)) {
        fail("refused address");
        return;
    }
    // WebKit ends the page on its way, if there is one, before it starts this.
    m_load.state = Load::State::Asked;
    webkit_web_view_load_uri(m_view, address.c_str());
}

void Browser::begin(std::string address) {
    m_load = {Load::State::Awaited, m_load.number + 1, oneWord(address), 0};
    armTimeLimit();
    m_networkLimit = NetworkGrowthMegabytes + NetworkOwnMegabytes;
    for (const pid_t id : m_helpers.network)
        m_networkLimit = std::max(m_networkLimit, residentMegabytes(id).value_or(0) + NetworkGrowthMegabytes);
}

void Browser::giveUp(const std::string& why) {
    fail(why);
    // Stopping the load would not end a page that has begun to show, and a stuck process cannot take the word.
    webkit_web_view_terminate_web_process(m_view);
}

void Browser::watchMemory() {
    if (m_helpers.stale)
        m_helpers = {children("WPEWebProcess"), children("WPENetworkProce"), false};
    for (const pid_t id : m_helpers.web) {
        const std::optional<std::uint64_t> megabytes = residentMegabytes(id);
        m_helpers.stale |= !megabytes;
        // WebKit looks at the same limit, but may let the process grow to several times it first.
        if (megabytes && m_options.memoryLimitMb > 0 &&
            *megabytes > static_cast<std::uint64_t>(m_options.memoryLimitMb))
            giveUp(fmt::format("the page needed more than {} MB", m_options.memoryLimitMb));
    }
    for (const pid_t id : m_helpers.network) {
        const std::optional<std::uint64_t> megabytes = residentMegabytes(id);
        m_helpers.stale |= !megabytes;
        if (megabytes && *megabytes > m_networkLimit)
            giveUp(fmt::format("the page brought more than the network process may hold, {} MB", *megabytes));
    }
}

void Browser::resize(const ViewSize& size) {
    m_options.size = size;
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(m_exportable);
    wpe_view_backend_dispatch_set_size(backend, static_cast<std::uint32_t>(size.width),
                                       static_cast<std::uint32_t>(size.height));
    wpe_view_backend_dispatch_set_device_scale_factor(backend, deviceScale(size));
}

// WebKit takes pointer places and precise scroll deltas in device pixels, and divides them by the scale.
void Browser::tap(double x, double y) {
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(m_exportable);
    const double scale = m_options.size.scale;
    // WebKit takes clicks less than half a second apart for a double click, wherever they land; each tap of the game
    // is a click of its own, so its time is put past that.
    m_lastTap = std::max(milliseconds(), m_lastTap + DoubleClickMs);
    m_lastInput = milliseconds();
    m_pointerX = static_cast<int>(x * scale);
    m_pointerY = static_cast<int>(y * scale);
    wpe_input_pointer_event event{wpe_input_pointer_event_type_motion,
                                  m_lastTap,
                                  static_cast<int>(x * scale),
                                  static_cast<int>(y * scale),
                                  0,
                                  0,
                                  0};
    wpe_view_backend_dispatch_pointer_event(backend, &event);
    event.type = wpe_input_pointer_event_type_button;
    event.button = 1;
    event.state = 1;
    event.modifiers = wpe_input_pointer_modifier_button1;
    wpe_view_backend_dispatch_pointer_event(backend, &event);
    event.state = 0;
    event.modifiers = 0;
    wpe_view_backend_dispatch_pointer_event(backend, &event);
}

void Browser::scroll(double dx, double dy) {
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(m_exportable);
    const double scale = m_options.size.scale;
    wpe_input_axis_2d_event event{};
    event.base.type = static_cast<wpe_input_axis_event_type>(wpe_input_axis_event_type_mask_2d |
                                                             wpe_input_axis_event_type_motion_smooth);
    event.base.time = milliseconds();
    m_lastInput = event.base.time;
    event.base.x = static_cast<int>(m_options.size.width * scale / 2);
    event.base.y = static_cast<int>(m_options.size.height * scale / 2);
    // A wheel's delta points where the page moves, the opposite of where the view goes.
    event.x_axis = -dx * scale;
    event.y_axis = -dy * scale;
    wpe_view_backend_dispatch_axis_event(backend, &event.base);
}

void Browser::find(const std::string& text) {
    m_finds.push_back(text);
    webkit_find_controller_count_matches(webkit_web_view_get_find_controller(m_view), text.c_str(),
                                         WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE, G_MAXUINT);
}

void Browser::fail(const std::string& why) {
    if (m_load.state == Load::State::Failed)
        return;
    m_load.state = Load::State::Failed;
    disarmTimeLimit();
    send("failed", m_load.address + " " + why);
}

void Browser::ping() {
    // Input is such a question too, and a view that has shown nothing has no web process to ask.
    if (m_load.number == 0 || milliseconds() - m_lastInput < PingMs)
        return;
    // A wheel's turn of nothing: WebKit waits for an answer to it, as it does not for a pointer's move, and it
    // neither scrolls nor ends a scroll as a smooth one would.
    wpe_input_axis_event event{wpe_input_axis_event_type_motion, milliseconds(), m_pointerX, m_pointerY, 0, 0, 0};
    wpe_view_backend_dispatch_axis_event(wpe_view_backend_exportable_fdo_get_view_backend(m_exportable), &event);
}

void Browser::armTimeLimit() {
    disarmTimeLimit();
    m_timeLimit = g_timeout_add(
        static_cast<guint>(m_options.timeLimitMs),
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<Browser*>(data);
            self.m_timeLimit = 0;
            if (self.m_load.state == Load::State::Asked || self.m_load.state == Load::State::Awaited) {
                self.fail(fmt::format("no answer within {} ms", self.m_options.timeLimitMs));
                webkit_web_view_stop_loading(self.m_view);
            }
            return G_SOURCE_REMOVE;
        },
        this);
}

void Browser::disarmTimeLimit() {
    if (m_timeLimit)
        g_source_remove(m_timeLimit);
    m_timeLimit = 0;
}

void Browser::exportShm(void* data, wpe_fdo_shm_exported_buffer* buffer) {
    static_cast<Browser*>(data)->offer(buffer);
}

void Browser::offer(wpe_fdo_shm_exported_buffer* buffer) {
    releaseHeldBuffer();
    m_held = buffer;
    m_heldListener.browser = this;
    m_heldListener.listener.notify = heldBufferDestroyed;
    wl_resource_add_destroy_listener(wpe_fdo_shm_exported_buffer_get_resource(buffer), &m_heldListener.listener);
    deliver();
}

void Browser::heldBufferDestroyed(wl_listener* listener, void*) {
    // The web process has gone, and its buffer with it: it can be neither read nor released.
    HeldListener* held = wl_container_of(listener, held, listener);
    held->browser->m_held = nullptr;
}

void Browser::releaseHeldBuffer() {
    if (!m_held)
        return;
    wl_list_remove(&m_heldListener.listener.link);
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(m_exportable, m_held);
    m_held = nullptr;
}

void Browser::deliver() {
    if (!m_held)
        return;
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(m_held);
    const int width = wl_shm_buffer_get_width(shm);
    const int height = wl_shm_buffer_get_height(shm);
    const int stride = wl_shm_buffer_get_stride(shm);
    const std::uint32_t format = wl_shm_buffer_get_format(shm);
    const bool opaque = format == WL_SHM_FORMAT_XRGB8888;
    if ((format != WL_SHM_FORMAT_ARGB8888 && !opaque) || width <= 0 || height <= 0 || stride < width * 4) {
        log::warnOnce("velmora-web: a frame in a form that the game cannot take");
        releaseHeldBuffer();
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(m_exportable);
        return;
    }
    if (!m_surface.valid() || m_surface.width() != width || m_surface.height() != height) {
        SentSurface surface(width, height);
        if (!surface.valid()) {
            log::warning("velmora-web: no memory for frames of {}x{}", width, height);
            releaseHeldBuffer();
            wpe_view_backend_exportable_fdo_dispatch_frame_complete(m_exportable);
            return;
        }
        m_surface = std::move(surface);
        // New memory: nothing of it is the game's yet, whatever of the old one it has not given back.
        m_busy = {};
        send("surface", fmt::format("{} {} {}", width, height, m_surface.stride()), m_surface.descriptor());
    }
    int slot = -1;
    for (int i = 1; i <= SentSurface::Slots && slot < 0; ++i) {
        const int candidate = (m_lastSlot + i) % SentSurface::Slots;
        if (!m_busy[static_cast<std::size_t>(candidate)])
            slot = candidate;
    }
    if (slot < 0)
        return;

    wl_shm_buffer_begin_access(shm);
    const auto* source = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
    std::uint8_t* target = m_surface.slot(slot);
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = target + static_cast<std::size_t>(y) * m_surface.stride();
        std::memcpy(row, source + static_cast<std::size_t>(y) * stride, rowBytes);
        if (opaque) {
            for (std::size_t x = 3; x < rowBytes; x += 4)
                row[x] = 0xFF;
        }
    }
    wl_shm_buffer_end_access(shm);
    releaseHeldBuffer();
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(m_exportable);

    m_busy[static_cast<std::size_t>(slot)] = true;
    m_lastSlot = slot;
    send("frame", std::to_string(slot));
    askPlace();
}

void Browser::serveAsset(WebKitURISchemeRequest* request, gpointer data) {
    const auto& self = *static_cast<Browser*>(data);
    GTask* task = g_task_new(nullptr, nullptr, finishAsset, g_object_ref(request));
    g_task_set_task_data(
        task, new AssetJob{self.m_assetRoot, webkit_uri_scheme_request_get_uri(request), self.m_options.language},
        [](gpointer p) { delete static_cast<AssetJob*>(p); });
    g_task_run_in_thread(task, readInThread);
    g_object_unref(task);
}

void Browser::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    Load& load = self.m_load;
    const char* address = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_STARTED) {
        if (load.state == Load::State::Asked) {
            // The game's page: what came before belongs to the one it replaced.
            load.state = Load::State::Awaited;
            load.bytes = 0;
            if (address)
                load.address = oneWord(address);
        } else {
            // A link, or a new window's page loading in place. The view still gives the address of the page on show.
            self.begin(self.m_nextAddress);
        }
        return;
    }
    // Whoever asked for it, a page that commits has a place of its own.
    if (event == WEBKIT_LOAD_COMMITTED) {
        ++self.m_pageNumber;
        self.m_place.reset();
    }
    if (load.state != Load::State::Awaited)
        return;
    if (event == WEBKIT_LOAD_REDIRECTED && address)
        load.address = oneWord(address);
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = page ? webkit_web_resource_get_response(page) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= 400) {
        self.fail(fmt::format("HTTP status {}", status));
        webkit_web_view_stop_loading(view);
    } else if (!address || !allowedAddress(address)) {
        // WebKit puts a blank page of its own in place of one it will not load, such as one on a port that browsers
        // keep away from, and asks no policy decision for it.
        self.fail("refused address");
        webkit_web_view_stop_loading(view);
    } else {
        load.state = Load::State::Idle;
        self.disarmTimeLimit();
        self.m_helpers.stale = true;
        self.send("address", oneWord(address));
    }
}

gboolean Browser::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, const char* uri, GError* error, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    log::debug("velmora-web: {} failed: {}", uri ? uri : "", error ? error->message : "");
    // WebKit draws no error page of its own: the game says what went wrong. A failure after the commit leaves what
    // has come on show, and one of a page that is not on its way is no news: the game has asked for the next, or it
    // has been told already.
    if (event == WEBKIT_LOAD_COMMITTED || self.m_load.state != Load::State::Awaited)
        return TRUE;
    // WebKit ends a load with the address where a redirect led when that address may not load, before it says that
    // the load was redirected: a redirect to file: or asset: is cancelled, one to data: is said to use a restricted
    // port.
    if (uri && (!allowedAddress(uri) || oneWord(uri) != self.m_load.address)) {
        self.fail("redirected to a refused address, " + clipped(uri));
        return TRUE;
    }
    // A cancelled load gave way to another, whoever asked for either; a fragment of the page that shows leaves that
    // page in place. What a policy decision here stopped has been told of as it was stopped.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        self.m_load.state = Load::State::Idle;
        self.disarmTimeLimit();
        return TRUE;
    }
    self.fail(error && error->message ? error->message : "not shown");
    return TRUE;
}

gboolean Browser::onTlsFailed(WebKitWebView*, const char*, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    if (self.m_load.state == Load::State::Awaited)
        self.fail("the site's certificate is not trusted");
    return TRUE;
}

gboolean Browser::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // Until the page commits, the only response that is asked about is its own: an error is said at once, and
        // never drawn.
        const guint status = webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(answer));
        const bool awaited = self.m_load.state == Load::State::Awaited;
        if (awaited && status >= 400) {
            webkit_policy_decision_ignore(decision);
            self.fail(fmt::format("HTTP status {}", status));
            return TRUE;
        }
        // What cannot be shown is never downloaded instead.
        if (webkit_response_policy_decision_is_mime_type_supported(answer)) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        if (awaited)
            self.fail("not a kind of page that can be shown");
        return TRUE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* address = webkit_uri_request_get_uri(request);
    if (!address || !allowedAddress(address)) {
        webkit_policy_decision_ignore(decision);
        log::debug("velmora-web: refused a way to {}", address ? address : "");
        // A refused link leaves the page as it is; the game's own addresses are refused before they get here.
        if (webkit_navigation_action_is_redirect(action) && self.m_load.state == Load::State::Awaited)
            self.fail("redirected to a refused address, " + clipped(address ? address : ""));
        return TRUE;
    }
    // A new window's page comes through "create", which loads it in place.
    self.m_nextAddress = address;
    webkit_policy_decision_use(decision);
    return TRUE;
}

WebKitWebView* Browser::onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    // The view is the only window: a page that asks for another gets its link in place.
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (address && allowedAddress(address))
        webkit_web_view_load_uri(view, address);
    return nullptr;
}

void Browser::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    const char* why = terminationReason(reason);
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        log::warning("velmora-web: the web process has ended: {}", why);
    self.disarmTimeLimit();
    self.m_helpers.stale = true;
    // A buffer still here outlived its process only if its resource has not gone yet; it can be let go as usual.
    self.releaseHeldBuffer();
    // One ended here has been told of with its reason.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API && self.m_load.state != Load::State::Failed)
        self.send("crashed", self.m_load.address + " " + why);
    self.m_load.state = Load::State::Failed;
    while (!self.m_finds.empty()) {
        self.m_finds.pop_front();
        self.send("found", "0");
    }
}

namespace {

/// A resource counts for the page that was on its way or on show when it started, and for no later one.
struct Counted {
    Browser* browser;
    unsigned load;
};

} // namespace

void Browser::onResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    g_signal_connect_data(
        resource, "received-data", G_CALLBACK(onReceivedData), new Counted{&self, self.m_load.number},
        [](gpointer counted, GClosure*) { delete static_cast<Counted*>(counted); }, GConnectFlags{});
}

void Browser::onReceivedData(WebKitWebResource*, guint64 length, gpointer data) {
    const auto& counted = *static_cast<const Counted*>(data);
    Browser& self = *counted.browser;
    if (counted.load != self.m_load.number)
        return;
    self.m_load.bytes += length;
    if (self.m_load.bytes <= PageBytes)
        return;
    self.giveUp(fmt::format("the page brought more than {} MB", PageBytes >> 20U));
}

void Browser::onResponsive(GObject*, GParamSpec*, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    if (self.m_unanswered)
        g_source_remove(self.m_unanswered);
    self.m_unanswered = 0;
    if (webkit_web_view_get_is_web_process_responsive(self.m_view))
        return;
    // Stopped, or busy without end: the page on show stays frozen, and one on its way never comes.
    self.m_unanswered = g_timeout_add(
        static_cast<guint>(self.m_options.timeLimitMs / UnansweredShare),
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<Browser*>(data);
            self.m_unanswered = 0;
            self.giveUp("the page stopped answering");
            return G_SOURCE_REMOVE;
        },
        &self);
}

void Browser::onCountedMatches(WebKitFindController*, guint count, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    if (self.m_finds.empty())
        return;
    self.m_finds.pop_front();
    self.send("found", std::to_string(count));
}

void Browser::onDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    webkit_download_cancel(download);
}

void Browser::askPlace() {
    // One question at a time: frames may come faster than the web process answers.
    if (std::exchange(m_askingPlace, true)) {
        m_placeMoved = true;
        return;
    }
    m_placeMoved = false;
    m_askedPage = m_pageNumber;
    webkit_web_view_send_message_to_page(m_view, webkit_user_message_new(PlaceQuestion, nullptr), nullptr, onPlace,
                                         this);
}

void Browser::onPlace(GObject* view, GAsyncResult* result, gpointer data) {
    auto& self = *static_cast<Browser*>(data);
    self.m_askingPlace = false;
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (error)
        g_error_free(error);
    GVariant* numbers = reply ? webkit_user_message_get_parameters(reply) : nullptr;
    if (numbers && g_variant_is_of_type(numbers, G_VARIANT_TYPE("(ddd)")) && self.m_askedPage == self.m_pageNumber) {
        double top = 0;
        double height = 0;
        double page = 0;
        g_variant_get(numbers, "(ddd)", &top, &height, &page);
        if (std::isfinite(top) && std::isfinite(height) && std::isfinite(page) && height >= 1 && height < 1e9 &&
            page < 1e9) {
            const std::array place{std::lround(std::clamp(top, 0.0, page)), std::lround(height),
                                   std::lround(std::max(page, height))};
            if (place != self.m_place) {
                self.m_place = place;
                self.send("place", fmt::format("{} {} {}", place[0], place[1], place[2]));
            }
        }
    }
    if (reply)
        g_object_unref(reply);
    if (self.m_placeMoved)
        self.askPlace();
}

} // namespace browser
