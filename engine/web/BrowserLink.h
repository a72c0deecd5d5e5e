#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::web {

/// The link between the game and `velmora-web`, the program of ours that runs the browser engine while a page shows.
/// It is one end of a SOCK_SEQPACKET pair: a message is one datagram of words separated by single spaces, and an
/// address or a text, which may hold spaces, is always the last argument. A message may carry one descriptor.
///
/// The game starts the program with its end as descriptor `BrowserDescriptor`, and these options:
///   --assets DIR        the asset tree, served as `AssetOrigin` ("asset://game/...")
///   --language CODE     "ko", "ja", "en", ...: the page's language and the faces it prefers
///   --size W H SCALE    the view in CSS pixels, and device pixels for each CSS pixel
///   --time-limit MS     for a page to answer
///   --memory-limit MB   for the web process, which is ended past it
///   --font FACE         repeated: a font file in the asset tree, with ":bold", ":italic", ":monospace" and ":slanted"
///                       after its path as they apply; the first is the page's default face
///
/// The game asks:
///   load URL            show this page: http, https or an asset
///   size W H SCALE      as the option; the next frames come at the new size
///   tap X Y             a finger's tap at a point of the view, in CSS pixels from its top left
///   scroll DX DY        scroll the page by this many CSS pixels; positive DY shows what lies further down
///   done SLOT           the game has what that slot of the surface held, and the slot may be drawn again
///   find TEXT           how many times the page shows this text
///
/// The program tells:
///   surface W H STRIDE  (with a memfd) two slots, one after the other, of H rows of STRIDE bytes: pixels of 32 bits,
///                       0xAARRGGBB in the machine's order with alpha premultiplied. Frames that follow use it
///   frame SLOT          a new frame is in that slot; it stays untouched until the game says done
///   address URL         the view now shows the page at this address (after a link or a redirect, too); it comes
///                       before that page's first frame, and the game shows no frame of a load before it
///   failed URL WHY      the page at URL (on its way, or on show) cannot be shown: no answer, an HTTP error, a
///                       refused address, too much to bring, a page that stopped answering. Said once for each page
///   crashed URL WHY     the web process has ended while URL was on its way or on show; nothing more will be shown
///                       until the next load
///   found N             the answer to find
///   place TOP VIEW PAGE where the page stands, in whole CSS pixels: the row at the top of the view, the view's height
///                       and the page's, never less than the view's. It follows a frame whenever one of them has
///                       changed, and once after each page's first frame; a page that draws nothing says nothing
/// An address that is not the last argument holds no space: the program writes one as %20.
///
/// Either side takes what the other sends as it would a stranger's: whole numbers are only digits, and a message that
/// breaks these rules can end the link.
inline constexpr int BrowserDescriptor = 3;

/// The origin of the pages in the asset tree: "asset://game/a/b.html" is the asset "a/b.html".
inline constexpr const char* AssetOrigin = "asset://game";

/// The program beside the game's library that runs the browser engine.
inline constexpr const char* BrowserProgram = "velmora-web";

/// A descriptor that is closed with the object that holds it.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : m_descriptor(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    /// -1 for none.
    int get() const { return m_descriptor; }
    int release();
    void reset(int descriptor = -1);

private:
    int m_descriptor = -1;
};

struct Message {
    std::string word;
    std::vector<std::string> arguments;
    /// The descriptor that came with it, if any.
    Descriptor descriptor;
    /// All after the word, as sent.
    std::string text;

    /// The argument at `index` as a finite number, or nothing when it is missing or not one.
    std::optional<double> number(std::size_t index) const;
    /// The argument at `index` as a whole number in an int's range: digits, with a '-' before them or none.
    std::optional<int> integer(std::size_t index) const;
    /// The arguments from `index` on, joined again: an address or a text.
    std::string rest(std::size_t index) const;
};

/// One end of the link. It owns its descriptor.
class BrowserLink {
public:
    /// Both ends of a new pair, close-on-exec.
    static std::pair<BrowserLink, BrowserLink> pair();

    explicit BrowserLink(int descriptor = -1) : m_descriptor(descriptor) {}
    BrowserLink(BrowserLink&& other) noexcept;
    BrowserLink& operator=(BrowserLink&& other) noexcept;
    BrowserLink(const BrowserLink&) = delete;
    BrowserLink& operator=(const BrowserLink&) = delete;
    ~BrowserLink();

    int descriptor() const { return m_descriptor; }
    /// Gives up the descriptor without closing it.
    int release();

    /// Never blocks. False when the message did not go: the other end is gone, or has left hundreds of messages
    /// unread and the link is full, which `full` tells apart.
    bool send(std::string_view word, std::string_view arguments = {}, int descriptor = -1, bool* full = nullptr) const;
    /// Until the link has room for a message again; false when the time runs out or the other end has gone.
    bool waitForRoom(std::chrono::milliseconds limit) const;
    /// The next message, without waiting; nothing when none has come. `closed` is set once the other end is gone.
    /// A message that is empty, or cut short, has an empty word.
    std::optional<Message> receive(bool& closed) const;

private:
    int m_descriptor = -1;
};

} // namespace engine::web
