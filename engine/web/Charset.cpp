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
constexpr std::string_view Utf16LittleEndian = "UTF-16LE";
constexpr std::string_view Utf16BigEndian = "UTF-16BE";
constexpr std::string_view Windows1252 = "WINDOWS-1252";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view AsciiSample = "<meta charset=";

struct Alias {
    std::string_view label;
    std::string_view charset;
};

/// Labels that browsers read otherwise than the C library would: as a wider set than the name says, or as the byte
/// order that pages written for them use.
constexpr Alias Aliases[] = {
    {"iso-8859-1", Windows1252},
    {"latin1", Windows1252},
    {"us-ascii", Windows1252},
    {"ascii", Windows1252},
    {"iso8859-1", Windows1252},
    {"x-user-defined", Windows1252},
    {"shift_jis", "CP932"},
    {"sjis", "CP932"},
    {"x-sjis", "CP932"},
    {"euc-kr", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"gb2312", "GBK"},
    {"utf8", Utf8},
    {"utf-8", Utf8},
    {"unicode-1-1-utf-8", Utf8},
    {"utf-16", Utf16LittleEndian},
    {"utf-16le", Utf16LittleEndian},
    {"ucs-2", Utf16LittleEndian},
    {"unicode", Utf16LittleEndian},
    {"csunicode", Utf16LittleEndian},
    {"iso-10646-ucs-2", Utf16LittleEndian},
    {"utf-16be", Utf16BigEndian},
    {"unicodefffe", Utf16BigEndian},
};

struct ByteOrderMark {
    std::string_view bytes;
    std::string_view charset;
};

constexpr ByteOrderMark ByteOrderMarks[] = {
    {"\xEF\xBB\xBF", Utf8},
    {"\xFE\xFF", Utf16BigEndian},
    {"\xFF\xFE", Utf16LittleEndian},
};

/// Quotes go too.
constexpr std::string_view Unquoted = " \t\r\n\f\"'";

bool isUtf16(std::string_view charset) {
    return charset == Utf16LittleEndian || charset == Utf16BigEndian;
}

using Converter = std::unique_ptr<void, decltype(&iconv_close)>;

std::optional<Converter> converterFrom(const std::string& charset) {
    iconv_t opened = iconv_open("UTF-8", charset.c_str());
    // iconv_open answers -1 when it cannot convert.
    if (reinterpret_cast<std::intptr_t>(opened) == -1)
        return std::nullopt;
    return Converter(opened, iconv_close);
}

/// The set that a label names, or nothing when it names none that can be read. iconv would take an empty name for
/// the locale's set.
std::optional<std::string> charsetFor(const std::string& label) {
    for (const auto& [name, charset] : Aliases)
        if (label == name)
            return std::string(charset);
    if (label.empty() || !converterFrom(label))
        return std::nullopt;
    return label;
}

/// The charset parameter of a media type, such as "text/html; charset=iso-8859-1".
std::optional<std::string> charsetParameter(std::string_view mediaType) {
    const std::string lower = lowerCase(mediaType);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return std::nullopt;
    const std::string_view value = std::string_view(lower).substr(at + 8);
    return charsetFor(trimmed(value.substr(0, value.find(';')), Unquoted));
}

/// The first meta tag that names a set that can be read.
std::optional<std::string> metaCharset(std::string_view start) {
    for (auto tag = findTag(start, "meta"); tag; tag = findTag(start, "meta", tag->end)) {
        const auto& attributes = tag->attributes;
        std::optional<std::string> charset;
        const auto equivalent = attributes.find("http-equiv");
        const auto content = attributes.find("content");
        if (const auto named = attributes.find("charset"); named != attributes.end())
            charset = charsetFor(lowerCase(trimmed(named->second, Unquoted)));
        else if (equivalent != attributes.end() && lowerCase(trimmed(equivalent->second)) == "content-type" &&
                 content != attributes.end())
            charset = charsetParameter(content->second);
        if (charset)
            return charset;
    }
    return std::nullopt;
}

void appendUtf8(std::string& text, char32_t code) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (code < 0x80) {
        text += byte(code);
    } else if (code < 0x800) {
        text += byte(0xC0 | (code >> 6));
        text += byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += byte(0xE0 | (code >> 12));
        text += byte(0x80 | ((code >> 6) & 0x3F));
        text += byte(0x80 | (code & 0x3F));
    } else {
        text += byte(0xF0 | (code >> 18));
        text += byte(0x80 | ((code >> 12) & 0x3F));
        text += byte(0x80 | ((code >> 6) & 0x3F));
        text += byte(0x80 | (code & 0x3F));
    }
}

/// As a browser decodes it: a sequence that is no character, or no character that UTF-8 may hold (an overlong form,
/// a surrogate, past U+10FFFF), becomes one U+FFFD for as much of it as could still have been one.
std::string fromUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t needed = 0;
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            ++at;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            lower = lead == 0xE0 ? 0xA0 : lower;
            upper = lead == 0xED ? 0x9F : upper;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            lower = lead == 0xF0 ? 0x90 : lower;
            upper = lead == 0xF4 ? 0x8F : upper;
        }
        std::size_t length = 1;
        for (; length <= needed && at + length < bytes.size(); ++length) {
            const auto next = static_cast<unsigned char>(bytes[at + length]);
            if (next < lower || next > upper)
                break;
            lower = 0x80;
            upper = 0xBF;
        }
        if (needed > 0 && length == needed + 1)
            text += bytes.substr(at, length);
        else
            text += Replacement;
        at += length;
    }
    return text;
}

/// A surrogate without its other half, or a byte left over at the end, becomes U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (first << 8U) | second : (second << 8U) | first;
    };
    const auto isHigh = [](char32_t code) { return code >= 0xD800 && code <= 0xDBFF; };
    const auto isLow = [](char32_t code) { return code >= 0xDC00 && code <= 0xDFFF; };
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t code = unit(at);
        if (isHigh(code) && at + 3 < bytes.size() && isLow(unit(at + 2))) {
            appendUtf8(text, 0x10000 + ((code - 0xD800) << 10U) + (unit(at + 2) - 0xDC00));
            at += 2;
        } else if (isHigh(code) || isLow(code)) {
            text += Replacement;
        } else {
            appendUtf8(text, code);
        }
    }
    if (at < bytes.size())
        text += Replacement;
    return text;
}

std::string converted(std::string_view bytes, const std::string& charset) {
    if (charset == Utf8)
        return fromUtf8(bytes);
    if (isUtf16(charset))
        return fromUtf16(bytes, charset == Utf16BigEndian);
    const auto converter = converterFrom(charset);
    if (!converter)
        throw LoadError("cannot read text");

    std::string text;
    text.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<char, 1 << 14> chunk{};
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(converter->get(), &in, &inLeft, &out, &outLeft);
        text.append(chunk.data(), out - chunk.data());
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid sequence, or one cut off at the end: its first byte stands for U+FFFD, and reading goes on.
            text += Replacement;
            ++in;
            --inLeft;
            iconv(converter->get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

} // namespace

std::string pageTextInUtf8(std::string_view body, std::string_view mediaType) {
    for (const auto& [mark, charset] : ByteOrderMarks)
        if (body.starts_with(mark))
            return converted(body.substr(mark.size()), std::string(charset));
    std::optional<std::string> charset = charsetParameter(mediaType);
    if (!charset) {
        charset = metaCharset(body.substr(0, MetaSearchBytes));
        // The page was read as ASCII as far as its meta tag, so a set that reads ASCII otherwise, such as UTF-16, is
        // not the page's.
        if (charset && converted(AsciiSample, *charset) != AsciiSample)
            charset = std::string(Utf8);
    }
    return converted(body, charset.value_or(std::string(Utf8)));
}

} // namespace engine::web
