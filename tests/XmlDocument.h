#pragma once

// A small reader of the XML that the tests check (the SVG maps): it
// reports through GoogleTest's ADD_FAILURE whatever is not well-formed XML
// 1.0 (malformed UTF-8, control characters, unknown entities, unquoted or
// repeated attributes, a '<' in a value, tags that do not nest, more than one
// root, text outside the root), and gives the elements in document order.
// No DTD, CDATA or processing instructions but the declaration at the start.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;  // the values with their entities replaced
    std::string text;                               // the character data directly inside, entities replaced
    int parent;                                     // the index of the enclosing element, -1 for the root

    bool Has(const std::string& attribute) const { return attributes.count(attribute) > 0; }
    std::string Get(const std::string& attribute) const {
        const auto found = attributes.find(attribute);
        return found == attributes.end() ? "" : found->second;
    }
};

// The value of the attribute on the element or the nearest enclosing element
// that has it; fallback when none has.
inline std::string Inherited(const std::vector<XmlElement>& elements, std::size_t index, const std::string& attribute,
                             const std::string& fallback) {
    for (int i = static_cast<int>(index); i >= 0; i = elements[static_cast<std::size_t>(i)].parent)
        if (elements[static_cast<std::size_t>(i)].Has(attribute))
            return elements[static_cast<std::size_t>(i)].Get(attribute);
    return fallback;
}

// Whether the element or an enclosing one has the class (one of the words of
// its class attribute).
inline bool InClass(const std::vector<XmlElement>& elements, std::size_t index, const std::string& name) {
    for (int i = static_cast<int>(index); i >= 0; i = elements[static_cast<std::size_t>(i)].parent) {
        const std::string classes = " " + elements[static_cast<std::size_t>(i)].Get("class") + " ";
        if (classes.find(" " + name + " ") != std::string::npos) return true;
    }
    return false;
}

namespace xml_detail {

inline bool NameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
inline bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
inline bool Space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Character data or an attribute value with its entities replaced; a failure
// for a '&' that does not begin a known entity, or a '<'.
inline std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') ADD_FAILURE() << "'<' in character data or a value: " << text;
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        const std::string entity = end == std::string::npos ? text.substr(i) : text.substr(i, end - i + 1);
        static const std::map<std::string, char> known = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        const auto found = known.find(entity);
        if (found == known.end()) {
            ADD_FAILURE() << "unknown entity " << entity;
            return out;
        }
        out += found->second;
        i = end;
    }
    return out;
}

// Failures for malformed UTF-8 and for control characters other than tab,
// line feed and carriage return.
inline void CheckCharacters(const std::string& xml) {
    for (std::size_t i = 0; i < xml.size();) {
        const auto byte = static_cast<unsigned char>(xml[i]);
        if (byte < 0x80) {
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                ADD_FAILURE() << "control character " << static_cast<int>(byte) << " at " << i;
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF5 ? 0 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        bool valid = length > 0 && i + length <= xml.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(xml[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ADD_FAILURE() << "malformed UTF-8 at byte " << i;
            return;
        }
        i += length;
    }
}

}  // namespace xml_detail

inline std::vector<XmlElement> ParseXml(const std::string& xml) {
    using namespace xml_detail;
    CheckCharacters(xml);
    std::vector<XmlElement> elements;
    std::vector<std::size_t> open;
    int roots = 0;
    std::size_t at = 0;
    if (xml.rfind("<?xml ", 0) == 0) at = xml.find("?>") + 2;
    while (at < xml.size()) {
        const std::size_t tag = xml.find('<', at);
        const std::string text = xml.substr(at, tag == std::string::npos ? std::string::npos : tag - at);
        if (open.empty()) {
            for (const char c : text)
                if (!Space(c)) {
                    ADD_FAILURE() << "text outside the root: " << text;
                    break;
                }
        } else {
            elements[open.back()].text += Unescape(text);
        }
        if (tag == std::string::npos) break;
        const std::size_t end = xml.find('>', tag);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unclosed tag at " << tag;
            break;
        }
        std::string inside = xml.substr(tag + 1, end - tag - 1);
        at = end + 1;
        if (!inside.empty() && inside[0] == '/') {
            const std::string name = inside.substr(1);
            if (open.empty() || elements[open.back()].name != name) {
                ADD_FAILURE() << "</" << name << "> closes " << (open.empty() ? "nothing" : elements[open.back()].name);
                break;
            }
            open.pop_back();
            continue;
        }
        const bool empty = !inside.empty() && inside.back() == '/';
        if (empty) inside.pop_back();
        std::size_t position = 0;
        while (position < inside.size() && NameChar(inside[position])) ++position;
        XmlElement element;
        element.name = inside.substr(0, position);
        element.parent = open.empty() ? -1 : static_cast<int>(open.back());
        if (element.name.empty() || !NameStart(element.name[0])) {
            ADD_FAILURE() << "bad element name in <" << inside << ">";
            break;
        }
        if (open.empty()) ++roots;
        // Attributes: white space, then name="value".
        while (position < inside.size()) {
            const std::size_t start = position;
            while (position < inside.size() && Space(inside[position])) ++position;
            if (position == inside.size()) break;
            const std::size_t nameStart = position;
            while (position < inside.size() && NameChar(inside[position])) ++position;
            const std::string name = inside.substr(nameStart, position - nameStart);
            if (nameStart == start || name.empty() || !NameStart(name[0]) || position + 1 >= inside.size() ||
                inside[position] != '=' || inside[position + 1] != '"') {
                ADD_FAILURE() << "attribute without a quoted value in <" << inside << ">";
                break;
            }
            const std::size_t close = inside.find('"', position + 2);
            if (close == std::string::npos) {
                ADD_FAILURE() << "unclosed attribute in <" << inside << ">";
                break;
            }
            if (element.attributes.count(name) > 0) ADD_FAILURE() << "repeated attribute " << name;
            element.attributes[name] = Unescape(inside.substr(position + 2, close - position - 2));
            position = close + 1;
        }
        elements.push_back(element);
        if (!empty) open.push_back(elements.size() - 1);
    }
    EXPECT_TRUE(open.empty()) << "unclosed <" << (open.empty() ? "" : elements[open.back()].name) << ">";
    EXPECT_EQ(roots, 1);
    return elements;
}
