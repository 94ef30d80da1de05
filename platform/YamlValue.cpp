#include "YamlValue.h"

#include "YamlReadError.h"
#include "YamlText.h"
#include "YamlValueNode.h"

#include <algorithm>

YamlValue::YamlValue(const Node& node) : content(std::make_unique<Node>(node)) {}
YamlValue::~YamlValue() = default;
YamlValue::YamlValue(const YamlValue& other) : content(std::make_unique<Node>(*other.content)) {}
YamlValue& YamlValue::operator=(const YamlValue& other) {
    if (this != &other) *content = *other.content;
    return *this;
}

bool YamlValue::isScalar() const {
    return content->yaml.IsScalar();
}
bool YamlValue::isMap() const {
    return content->yaml.IsMap();
}
bool YamlValue::isSequence() const {
    return content->yaml.IsSequence();
}
bool YamlValue::isNull() const {
    return content->yaml.IsNull();
}

std::size_t YamlValue::size() const {
    return content->yaml.IsSequence() || content->yaml.IsMap() ? content->yaml.size() : 0;
}

YamlValue YamlValue::element(std::size_t index) const {
    const YAML::Node& sequence = content->yaml; // the const lookup never inserts
    return YamlValue(Node{sequence[index]});
}

std::string YamlValue::asString() const {
    if (!content->yaml.IsScalar()) throw YamlReadError(getLine(), getColumn(), "invalid scalar");
    return content->yaml.Scalar();
}

double YamlValue::asDouble() const {
    double value = 0.0;
    if (!content->yaml.IsScalar() || !Platform::parseYamlFloat(content->yaml.Scalar(), value))
        throw YamlReadError(getLine(), getColumn(), "invalid scalar");
    return value;
}

int YamlValue::asInt() const {
    int value = 0;
    if (!content->yaml.IsScalar() || !Platform::parseYamlInteger(content->yaml.Scalar(), value))
        throw YamlReadError(getLine(), getColumn(), "invalid scalar");
    return value;
}

int YamlValue::getLine() const {
    return std::max(content->yaml.Mark().line, 0) + 1;
}
int YamlValue::getColumn() const {
    return std::max(content->yaml.Mark().column, 0) + 1;
}
