/*
 * Reads an SVG file with libxml2 into a tree of plain Element values, writes such a tree back as
 * XML, and renames ids so that copies of a drawing can share a document. parseXml hands the parsed
 * tree to convert, which copies what it keeps, so nothing refers to libxml2's memory afterwards.
 * makeIdsPrivate walks the tree twice: renameIds collects the old names while changing them, then
 * renameReferences works from that set.
 */
#include "Element.h"

#include "Owned.h"

#include <fmt/format.h>
#include <libxml/parser.h>

#include <algorithm>
#include <set>

namespace baker {
namespace {

constexpr std::string_view PrivateMark = "--";

std::string toString(const xmlChar* text) {
    // libxml2 uses null for an absent text, and a std::string must not be built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

/// Editors keep their own settings under prefixes of their own; of prefixed names only xlink:href is drawing.
bool belongsToEditor(const xmlNs* space) {
    // A default namespace has no prefix and is kept; xml:space is dropped along with the editors'
    // own names.
    return space && space->prefix && toString(space->prefix) != "xlink";
}

Element convert(const xmlNode& node, const std::string& file) {
    Element element{.name = toString(node.name), .where = fmt::format("{}:{}", file, node.line)};
    // The local name is stored, so xlink:href becomes href; if a node has both, the later one
    // wins.
    for (const xmlAttr* attribute = node.properties; attribute; attribute = attribute->next)
        if (!belongsToEditor(attribute->ns))
            element.set(toString(attribute->name), attribute->children ? toString(attribute->children->content) : "");
    for (const xmlNode* child = node.children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && !belongsToEditor(child->ns))
            element.children.push_back(convert(*child, file));
        else if (child->type == XML_TEXT_NODE && !xmlIsBlankNode(child))
            element.children.push_back({.text = toString(child->content), .where = element.where});
    }
    return element;
}

void appendEscaped(std::string& xml, std::string_view text) {
    for (const char c : text) {
        if (c == '<' || c == '&' || c == '"')
            xml += fmt::format("&#{};", int{c});
        else
            xml += c;
    }
}

void appendXml(std::string& xml, const Element& element) {
    if (element.name.empty())
        return appendEscaped(xml, element.text);
    xml.append("<").append(element.name);
    for (const auto& [name, value] : element.attributes) {
        xml.append(" ").append(name).append("=\"");
        appendEscaped(xml, value);
        xml += '"';
    }
    xml += '>';
    for (const Element& child : element.children)
        appendXml(xml, child);
    xml.append("</").append(element.name).append(">\n");
}

using Ids = std::set<std::string, std::less<>>;

void renameIds(Element& element, const std::string& suffix, Ids& renamed) {
    for (auto& [name, value] : element.attributes) {
        // An id that holds the mark was renamed by an inner call and keeps that name: with suffix
        // 7, glow becomes glow--7 but glow--3 stays.
        if (name == "id" && value.find(PrivateMark) == value.npos) {
            renamed.insert(value);
            value += suffix;
        }
    }
    for (Element& child : element.children)
        renameIds(child, suffix, renamed);
}

void renameReferences(Element& element, const std::string& suffix, const Ids& renamed) {
    for (auto& [name, value] : element.attributes) {
        const std::string_view opening = name == "href" ? "#" : "url(#";
        // One attribute can hold several references, so the search goes on behind each; positions
        // are indices, which stay valid when the insertion moves the text.
        for (auto at = value.find(opening); at != value.npos; at = value.find(opening, at)) {
            at += opening.size();
            // An href has no closing bracket, so its name runs to the end of the value.
            const auto end = std::min(value.find(')', at), value.size());
            if (renamed.contains(std::string_view(value).substr(at, end - at)))
                value.insert(end, suffix);
        }
    }
    for (Element& child : element.children)
        renameReferences(child, suffix, renamed);
}

} // namespace

// The pointer lasts only until the attributes are next changed.
const std::string* Element::find(std::string_view attribute) const {
    for (const auto& [key, value] : attributes)
        if (key == attribute)
            return &value;
    return nullptr;
}

const std::string& Element::require(std::string_view attribute) const {
    if (const auto* value = find(attribute))
        return *value;
    throw SourceError(fmt::format("<{}> needs the attribute '{}'", name, attribute));
}

std::optional<std::string> Element::take(std::string_view attribute) {
    const auto* found = find(attribute);
    if (!found)
        return std::nullopt;
    // A copy, since erasing the entry destroys what `found` points to.
    std::string value = *found;
    std::erase_if(attributes, [&](const auto& entry) { return entry.first == attribute; });
    return value;
}

void Element::set(const std::string& attribute, std::string value) {
    // Keeps names unique, and moves a replaced attribute to the end of the list.
    take(attribute);
    attributes.emplace_back(attribute, std::move(value));
}

Element parseXml(const fs::path& file) {
    const std::string bytes = readFile(file);
    const Owned<xmlParserCtxt> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    constexpr int Options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    const Owned<xmlDoc> document(
        xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8", Options),
        xmlFreeDoc);
    if (!document) {
        const xmlError* error = xmlCtxtGetLastError(parser.get());
        // libxml2 ends its messages with a line break, hence the split.
        throw LocatedError(fmt::format("{}:{}: {}", file.string(), error ? error->line : 1,
                                       error ? split(error->message, "\n").front() : "the file is empty"));
    }
    return convert(*xmlDocGetRootElement(document.get()), file.string());
}

std::string toXml(const Element& root) {
    std::string xml;
    appendXml(xml, root);
    return xml;
}

void makeIdsPrivate(Element& root, int suffix) {
    const std::string ending = fmt::format("{}{}", PrivateMark, suffix);
    Ids renamed;
    // A reference may stand before its id, so the set of names must be complete before the second
    // walk.
    renameIds(root, ending, renamed);
    if (!renamed.empty())
        renameReferences(root, ending, renamed);
}

} // namespace baker
