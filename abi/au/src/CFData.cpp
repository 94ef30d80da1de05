// Stand-in CFData: an immutable byte vector.

#include "CFObjects.h"

#include <cstring>
#include <functional>
#include <string_view>

// Holds bytes that CFDataCreate copies in once and that are then only read, by length, by pointer
// or by copying out a checked range. Equality compares length and content, and the hash covers the
// same bytes, so equal objects hash alike.
bool __CFData::equals(const CFRuntimeBase& other) const {
    return bytes == static_cast<const __CFData&>(other).bytes;
}

CFHashCode __CFData::hash() const {
    // The explicit length makes zero bytes count like any others.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

extern "C" {

CFTypeID CFDataGetTypeID(void) {
    return kCFStandInDataTypeID;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    if (length < 0 || (bytes == nullptr && length > 0)) return nullptr;
    return new __CFData(std::vector<UInt8>(bytes, bytes + length));
}

CFIndex CFDataGetLength(CFDataRef theData) {
    return static_cast<CFIndex>(
        CFRuntimeBase::as<const __CFData>(theData, kCFStandInDataTypeID, "CFDataGetLength")->bytes.size());
}

// Borrowed pointer into the object; it must not be used after the object is released.
const UInt8* CFDataGetBytePtr(CFDataRef theData) {
    return CFRuntimeBase::as<const __CFData>(theData, kCFStandInDataTypeID, "CFDataGetBytePtr")->bytes.data();
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer) {
    const auto& bytes =
        CFRuntimeBase::as<const __CFData>(theData, kCFStandInDataTypeID, "CFDataGetBytes")->bytes;
    const auto size = static_cast<CFIndex>(bytes.size());
    // Subtracting avoids the overflow that location + length could cause. With 10 bytes and
    // location 4, length may be up to 6.
    if (range.location < 0 || range.length < 0 || range.location > size ||
        range.length > size - range.location)
        CFRuntimeBase::fatal("CFDataGetBytes", "range outside the data");
    if (range.length > 0)
        std::memcpy(buffer, bytes.data() + range.location, static_cast<std::size_t>(range.length));
}

} // extern "C"
