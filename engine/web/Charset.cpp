#include "engine/web/Charset.h"

#include "engine/web/LoadError.h"
#include "engine/web/Markup.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine::web {
namespace {

/// A meta tag further in does not count, as in a browser.
constexpr std::size_t MetaSearchBytes = 1024;
constexpr std::string_view Utf8 = "UTF-8";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

struct Alias {
    std::string_view label;
    std::string_view charset;
};

/// Labels that browsers read as a wider set than the name says, as pages written for them expect.
constexpr Alias Aliases[] = {
    {"iso-8859-1", "WINDOWS-1252"},
    {"latin1", "WINDOWS-1252"},
    {"us-ascii", "WINDOWS-1252"},
    {"ascii", "WINDOWS-1252"},
    {"iso8859-1", "WINDOWS-1252"},
    {"shift_jis", "CP932"},
    {"sjis", "CP932"},
    {"x-sjis", "CP932"},
    {"euc-kr", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"gb2312", "GBK"},
    {"utf8", Utf8},
};

/// Quotes go too.
constexpr std::string_view Unquoted = " \t\r\n\f\"'";

/// The charset parameter of a media type, such as "text/html; charset=iso-8859-1".
std::optional<std::string> charsetParameter(std::string_view mediaType) {
    const std::string lower = lowerCase(mediaType);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return std::nullopt;
    const std::string_view value = std::string_view(lower).substr(at + 8);
    return trimmed(value.substr(0, value.find(';')), Unquoted);
}

std::optional<std::string> metaCharset(std::string_view start) {
    for (auto tag = findTag(start, "meta"); tag; tag = findTag(start, "meta", tag->end)) {
        const auto& attributes = tag->attributes;
        if (const auto charset = attributes.find("charset"); charset != attributes.end())
            return lowerCase(trimmed(charset->second, Unquoted));
        const auto equivalent = attributes.find("http-equiv");
        const auto content = attributes.find("content");
        if (equivalent != attributes.end() && lowerCase(trimmed(equivalent->second)) == "content-type" &&
            content != attributes.end())
            if (auto charset = charsetParameter(content->second))
                return charset;
    }
    return std::nullopt;
}

std::string charsetFor(std::string_view label) {
    for (const auto& [name, charset] : Aliases)
        if (label == name)
            return std::string(charset);
    return std::string(label);
}

std::string converted(std::string_view bytes, const std::string& charset) {
    // iconv_open answers -1 when it cannot convert.
    const auto failed = [](iconv_t converter) { return reinterpret_cast<std::intptr_t>(converter) == -1; };
    iconv_t opened = iconv_open("UTF-8", charset.c_str());
    // A set that the C library does not know is read as UTF-8.
    if (failed(opened))
        opened = iconv_open("UTF-8", Utf8.data());
    if (failed(opened))
        throw LoadError("cannot read text");
    const std::unique_ptr<void, decltype(&iconv_close)> converter(opened, iconv_close);

    std::string text;
    text.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<char, 1 << 14> chunk{};
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        text.append(chunk.data(), out - chunk.data());
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid sequence, or one cut off at the end: its first byte stands for U+FFFD, and reading goes on.
            text += Replacement;
            ++in;
            --inLeft;
            iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

} // namespace

std::string pageTextInUtf8(std::string_view body, std::string_view mediaType) {
    std::optional<std::string> label = charsetParameter(mediaType);
    if (!label)
        label = metaCharset(body.substr(0, MetaSearchBytes));
    // iconv would take an empty name for the locale's set.
    return converted(body, charsetFor(label && !label->empty() ? *label : std::string(Utf8)));
}

} // namespace engine::web
