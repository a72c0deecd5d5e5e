#pragma once

#include "browser/Options.h"
#include "browser/SentSurface.h"
#include "engine/web/BrowserLink.h"

#include <wayland-server.h>
#include <wpe/webkit.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

struct wpe_fdo_shm_exported_buffer;
struct wpe_view_backend_exportable_fdo;

namespace browser {

/// One web view, driven through the link: what the game asks becomes WebKit's input, and WebKit's frames and
/// outcomes go back as messages. Everything runs on the GLib main context of the program's one thread.
class Browser {
public:
    Browser(Options options, std::string assetRoot, engine::web::BrowserLink link);
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    /// Runs until the game closes the link, or takes no more messages; false in the second case.
    bool run();

private:
    void receive();
    /// Waits while the link is full. A message that does not go marks the link closed.
    void send(std::string_view word, const std::string& arguments, int descriptor = -1);
    void handle(const engine::web::Message& message);
    void load(const std::string& address);
    void resize(const ViewSize& size);
    void tap(double x, double y);
    void scroll(double dx, double dy);
    void find(const std::string& text);

    /// A new page on its way, numbered after the last.
    void begin(std::string address);
    /// Sends `failed` for the page on its way or on show, once.
    void fail(const std::string& why);
    void armTimeLimit();
    void disarmTimeLimit();
    /// Turns the wheel by nothing, so that WebKit sees whether the web process still answers.
    void ping();
    /// Fails the page, and ends the web process that holds it.
    void giveUp(const std::string& why);
    /// Gives up a page whose processes hold more than they may.
    void watchMemory();

    void offer(wpe_fdo_shm_exported_buffer* buffer);
    void deliver();
    void releaseHeldBuffer();

    /// Asks the page where it stands after a frame, and tells the game when that has changed: a page that draws no
    /// frame is never asked.
    void askPlace();
    static void onPlace(GObject* view, GAsyncResult* result, gpointer data);

    static void exportShm(void* data, wpe_fdo_shm_exported_buffer* buffer);
    static void heldBufferDestroyed(wl_listener* listener, void* data);
    static void serveAsset(WebKitURISchemeRequest* request, gpointer data);
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent event, const char* uri, GError* error,
                                 gpointer data);
    static gboolean onTlsFailed(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer data);
    static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);
    static WebKitWebView* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data);
    static void onResourceStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                  gpointer data);
    static void onReceivedData(WebKitWebResource* resource, guint64 length, gpointer data);
    static void onResponsive(GObject* view, GParamSpec* property, gpointer data);
    static void onCountedMatches(WebKitFindController* controller, guint count, gpointer data);
    static void onDownload(WebKitWebContext* context, WebKitDownload* download, gpointer data);

    Options m_options;
    std::string m_assetRoot;
    engine::web::BrowserLink m_link;

    wpe_view_backend_exportable_fdo* m_exportable = nullptr;
    WebKitWebContext* m_context = nullptr;
    WebKitWebView* m_view = nullptr;

    bool m_closed = false;
    /// The game stopped reading.
    bool m_gaveUp = false;

    /// Where the page of the main frame stands. Each page that the game or a link asks for has a number of its own, so
    /// that the late end of one that gave way, or its time limit, is never taken for news of the next.
    struct Load {
        enum class State {
            /// No page is on its way: the last one shows, or none was asked for.
            Idle,
            /// The game has asked for it, and WebKit is still ending the one before.
            Asked,
            /// On its way since WebKit started it, from the game's address or from a link.
            Awaited,
            /// Its failure has been told, and nothing more of it will be.
            Failed,
        };
        State state = State::Idle;
        unsigned number = 0;
        /// Where it leads, as WebKit writes it out after redirects: what a failure names.
        std::string address;
        /// What the page and everything on it have brought so far.
        std::uint64_t bytes = 0;
    };
    Load m_load;
    /// Where the last way that was let through leads: the next load that WebKit starts, unless the game asks.
    std::string m_nextAddress;
    guint m_timeLimit = 0;
    /// Runs while WebKit says that the web process does not answer.
    guint m_unanswered = 0;
    /// WebKit's processes, looked for again when one may have come or gone.
    struct Helpers {
        std::vector<pid_t> web;
        std::vector<pid_t> network;
        bool stale = true;
    } m_helpers;
    /// For the network process while this page is on its way or on show, in MB.
    std::uint64_t m_networkLimit = 0;
    /// Where the last tap put the pointer; outside the view before any.
    int m_pointerX = -1;
    int m_pointerY = -1;
    std::uint32_t m_lastInput = 0;

    SentSurface m_surface;
    /// A slot of the surface is busy from `frame` until the game's `done`.
    std::array<bool, SentSurface::Slots> m_busy{};
    int m_lastSlot = SentSurface::Slots - 1;
    /// The newest frame, waiting for a slot. WebKit draws no more until it is released.
    wpe_fdo_shm_exported_buffer* m_held = nullptr;
    struct HeldListener {
        wl_listener listener;
        Browser* browser;
    } m_heldListener{};

    std::uint32_t m_lastTap = 0;

    /// The page's place last told, as `place` says it; none yet for the page that shows.
    std::optional<std::array<long, 3>> m_place;
    /// Counts the pages that have shown, so that an answer of the last one is not taken for the next's.
    unsigned m_pageNumber = 0;
    unsigned m_askedPage = 0;
    bool m_askingPlace = false;
    /// A frame came while the page was being asked.
    bool m_placeMoved = false;

    /// Texts asked for, oldest first, until WebKit has counted them.
    std::deque<std::string> m_finds;
};

} // namespace browser
