/*
 * Turns a page into a flat run of bytes and back with one walk, `transfer`, that serves both
 * directions, so writing and reading cannot disagree on the order. `pack` gives it a `move` that
 * appends bytes, `unpack` one that fills them in from the front of the input. Values are written
 * as they lie in memory, so both ends need the same type layouts.
 */
#include "engine/web/Page.h"

#include "engine/web/LoadError.h"

#include <tuple>

namespace engine::web {
namespace {

template <class T>
concept Plain = std::is_trivially_copyable_v<T>;

/// The members of whatever cannot be copied as it lies in memory.
auto members(Page& page) {
    // A field added to one of these types must be added to its list as well, or it silently
    // arrives with its default value.
    return std::tie(page.size, page.background, page.images, page.marks, page.links, page.anchors);
}
auto members(Bitmap& image) {
    return std::tie(image.width, image.height, image.pixels);
}
auto members(Mark& mark) {
    return std::tie(mark.box, mark.clip, mark.color, mark.opacity, mark.image, mark.word);
}
auto members(Word& word) {
    return std::tie(word.text, word.font, word.size, word.baseline);
}
auto members(Place& place) {
    return std::tie(place.box, place.name);
}

/// Walks a value and hands each run of its bytes to `move`, which copies them out or fills them in.
template <class T, class Move>
void transfer(T& value, const Move& move) {
    if constexpr (Plain<T>) {
        move(&value, sizeof value);
    } else if constexpr (requires { value.resize(0); }) {
        // The count goes ahead of the elements. When packing, the resize changes nothing; when
        // unpacking, `count` is overwritten first and the resize makes room for what follows.
        std::size_t count = value.size();
        transfer(count, move);
        value.resize(count);
        if constexpr (Plain<typename T::value_type>)
            move(value.data(), count * sizeof(typename T::value_type));
        else
            for (auto& element : value)
                transfer(element, move);
    } else {
        std::apply([&](auto&... member) { (transfer(member, move), ...); }, members(value));
    }
}

} // namespace

// Takes a copy because `transfer` needs a value it may change.
std::string pack(Page page) {
    std::string bytes;
    transfer(page, [&](const void* from, std::size_t size) { bytes.append(static_cast<const char*>(from), size); });
    return bytes;
}

Page unpack(std::string_view bytes) {
    Page page;
    transfer(page, [&](void* to, std::size_t size) {
        // `copy` returns fewer bytes than asked for when the input runs out, so empty input
        // already fails at the first field.
        if (bytes.copy(static_cast<char*>(to), size) != size)
            throw LoadError("its layout is cut short");
        bytes.remove_prefix(size);
    });
    return page;
}

} // namespace engine::web
