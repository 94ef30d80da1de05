#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Read-only view of one node of a parsed YAML document, so the document readers need no YAML library
// types. The as... conversions raise YamlReadError "invalid scalar" at the node when the node is not a
// scalar or does not read as the wanted kind; they are meant for use inside a YamlParser read, which
// catches it. Valid only during the read that handed it out.
class YamlValue {
public:
    struct Node;
    explicit YamlValue(const Node& node);
    ~YamlValue();
    YamlValue(const YamlValue& other);
    YamlValue& operator=(const YamlValue& other);

    bool isScalar() const;
    bool isMap() const;
    bool isSequence() const;
    bool isNull() const;
    // Elements of a sequence or entries of a map; 0 otherwise.
    std::size_t size() const;
    // Element of a sequence; index below size().
    YamlValue element(std::size_t index) const;

    std::string asString() const;
    double asDouble() const;
    int asInt() const;

    // 1-based place of the node in the document.
    int getLine() const;
    int getColumn() const;

    const Node& node() const { return *content; }

private:
    std::unique_ptr<Node> content;
};
