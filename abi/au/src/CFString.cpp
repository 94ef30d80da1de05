// Stand-in CFString: UTF-8 text with its UTF-16 length, creation from C strings and UTF-16, C-string
// access, numeric comparison, and the interned CFSTR constants.

#include "CFObjects.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Length of the UTF-8 sequence starting at text[i] if it is well formed (no overlongs, no surrogates,
// nothing above U+10FFFF); 0 otherwise. codePoint receives its value.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& codePoint) {
    // The lead byte is taken as unsigned, since a plain char may be negative and would break the
    // range tests.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The lead byte fixes the length, its own payload bits and the smallest code point that length
    // may encode. The minimum is what exposes overlong forms after decoding.
    std::size_t length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up cannot start a sequence.
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The bytes C1 81 decode to 0x41, which is below the two-byte minimum of 0x80, and are refused
    // as overlong.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// UTF-16 length of well-formed UTF-8, or -1 when the text is not well formed.
CFIndex utf16LengthOf(std::string_view text) {
    CFIndex units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Sequence(text, i, codePoint);
        if (length == 0) return -1;
        // Code points from 0x10000 take a surrogate pair in UTF-16. U+00E9 is two bytes but one
        // unit, U+1F600 is four bytes and two units.
        units += codePoint >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

// Inverse of utf8Sequence for one code point. It does not check for surrogates, so the caller must
// have replaced them. 0xE9 is written as C3 A9.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds A to Z only. Bytes of multi-byte sequences pass unchanged, so accented letters keep their
// case even in a caseless comparison.
char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reduces a difference of any size to -1, 0 or 1, so that CFStringCompare can cast the result to
// CFComparisonResult.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Compares the digit runs starting at a[i] and b[j] by value and moves both past their runs.
int compareDigitRuns(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
    auto run = [](std::string_view text, std::size_t& pos) {
        // Stops before the last digit, so a run of only zeros such as 000 still yields 0 rather
        // than an empty view.
        while (pos + 1 < text.size() && text[pos] == '0' && isDigit(text[pos + 1]))
            ++pos; // leading zeros do not change the value
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        return text.substr(start, pos - start);
    };
    const std::string_view x = run(a, i);
    const std::string_view y = run(b, j);
    // Without leading zeros the longer run is the larger number, and runs of equal length order
    // the same as text and as values. Nothing is parsed into an integer, so long runs cannot
    // overflow. For 007 and 12 the views are 7 and 12, and the first is smaller.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return sign(x.compare(y));
}

__CFString* makeString(std::string text, bool offersCStringPtr) {
    return new __CFString(std::move(text), offersCStringPtr, false);
}

} // namespace

// The length is computed from the member utf8, since the parameter has been moved from by then.
// That needs utf8 to stay declared before utf16Length. Malformed text would give a length of -1.
__CFString::__CFString(std::string text, bool offersPtr, bool immortal)
    : CFRuntimeBase(kCFStandInStringTypeID, immortal), utf8(std::move(text)),
      utf16Length(utf16LengthOf(utf8)), offersCStringPtr(offersPtr) {}

// Compares bytes, so a precomposed letter differs from its decomposed spelling. How the string was
// created plays no part.
bool __CFString::equals(const CFRuntimeBase& other) const {
    return utf8 == static_cast<const __CFString&>(other).utf8;
}

CFHashCode __CFString::hash() const {
    return std::hash<std::string>{}(utf8);
}

// The reference points into the object and lasts only as long as the string does. Aborts in the
// name of caller when the object is not a live string.
const std::string& cfStringText(CFStringRef string, const char* caller) {
    return CFRuntimeBase::as<__CFString>(string, kCFStandInStringTypeID, caller)->utf8;
}

extern "C" {

CFTypeID CFStringGetTypeID(void) {
    return kCFStandInStringTypeID;
}

// Returns null for a null pointer, for text that does not fit the encoding, and for encodings
// other than UTF-8 and ASCII. The text is copied, so cStr may be freed afterwards.
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
    if (cStr == nullptr) return nullptr;
    std::string text(cStr);
    if (encoding == kCFStringEncodingUTF8) {
        if (utf16LengthOf(text) < 0) return nullptr;
    } else if (encoding == kCFStringEncodingASCII) {
        if (!isAscii(text)) return nullptr;
    } else {
        return nullptr;
    }
    return makeString(std::move(text), true);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
    // A null chars is accepted with a count of zero and gives an empty string.
    if (numChars < 0 || (chars == nullptr && numChars > 0)) return nullptr;
    std::string text;
    for (CFIndex i = 0; i < numChars; ++i) {
        char32_t codePoint = chars[i];
        const bool high = codePoint >= 0xD800 && codePoint <= 0xDBFF;
        const bool low = codePoint >= 0xDC00 && codePoint <= 0xDFFF;
        // The bound is tested before looking ahead, so a high surrogate in last place counts as
        // unpaired.
        if (high && i + 1 < numChars && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and
            // the extra increment steps over the low half.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (high || low) {
            codePoint = kReplacementCharacter; // an unpaired surrogate has no UTF-8 form
        }
        appendUtf8(text, codePoint);
    }
    // Strings made here do not offer a direct pointer: CFStringGetCStringPtr returns null for
    // them, and callers have to copy with CFStringGetCString.
    return makeString(std::move(text), false);
}

// The caller owes a release for the result, just as for a newly created string.
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
    // Strings are immutable here, so a copy is the same object once more.
    CFRuntimeBase::as<__CFString>(theString, kCFStandInStringTypeID, "CFStringCreateCopy")->retain();
    return theString;
}

CFIndex CFStringGetLength(CFStringRef theString) {
    return CFRuntimeBase::as<__CFString>(theString, kCFStandInStringTypeID, "CFStringGetLength")->utf16Length;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    // One UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four for its two
    // units. The terminating null is not included, so a buffer needs one byte more.
    const CFIndex perUnit = encoding == kCFStringEncodingUTF8 ? 3 : 1;
    // Dividing the limit beforehand avoids the overflow that multiplying first could cause.
    if (length < 0 || length > static_cast<CFIndex>(0x7FFFFFFFFFFFFFFFL / perUnit)) return kCFNotFound;
    return length * perUnit;
}

// The pointer belongs to the string and must not be used after the string is freed. Null is a
// normal answer, also when ASCII is asked for and the text holds other characters.
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding) {
    const auto* string =
        CFRuntimeBase::as<__CFString>(theString, kCFStandInStringTypeID, "CFStringGetCStringPtr");
    if (!string->offersCStringPtr) return nullptr;
    if (encoding == kCFStringEncodingUTF8) return string->utf8.c_str();
    if (encoding == kCFStringEncodingASCII && isAscii(string->utf8)) return string->utf8.c_str();
    return nullptr;
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
    const std::string& text = cfStringText(theString, "CFStringGetCString");
    if (buffer == nullptr || bufferSize <= 0) return false;
    if (encoding != kCFStringEncodingUTF8 && !(encoding == kCFStringEncodingASCII && isAscii(text)))
        return false;
    // The terminator counts: abc needs a buffer of 4. On failure nothing is written, not even a
    // shortened text.
    if (static_cast<CFIndex>(text.size()) + 1 > bufferSize) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Walks both texts until the first difference. Byte order in UTF-8 is also code point order, so no
// decoding is needed.
CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags options) {
    const std::string_view a = cfStringText(theString1, "CFStringCompare");
    const std::string_view b = cfStringText(theString2, "CFStringCompare");
    const bool caseless = (options & kCFCompareCaseInsensitive) != 0;
    const bool numeric = (options & kCFCompareNumerically) != 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        int order = 0;
        // Digit runs are compared by value only where both sides have a digit. The two positions
        // may then move by different amounts, which is why i and j are separate. With the numeric
        // option a2 sorts before a10, and a02 equals a2.
        if (numeric && isDigit(a[i]) && isDigit(b[j])) {
            order = compareDigitRuns(a, i, b, j);
        } else {
            // Without the unsigned conversion, bytes from 0x80 up would sort before ASCII wherever
            // char is signed.
            const auto x = static_cast<unsigned char>(caseless ? foldCase(a[i]) : a[i]);
            const auto y = static_cast<unsigned char>(caseless ? foldCase(b[j]) : b[j]);
            order = sign(static_cast<int>(x) - static_cast<int>(y));
            ++i, ++j;
        }
        if (order != 0) return static_cast<CFComparisonResult>(order);
    }
    // One text ran out with no difference found, so the one with something left is the greater.
    if (i < a.size()) return kCFCompareGreaterThan;
    if (j < b.size()) return kCFCompareLessThan;
    return kCFCompareEqualTo;
}

CFStringRef __CFStringMakeConstantString(const char* cStr) {
    // Never destroyed: a constant may be used from any static destructor.
    static auto* mutex = new std::mutex;
    static auto* constants = new std::unordered_map<std::string, __CFString*>;
    // Held through lookup and creation, so two threads asking for the same new text get one
    // object.
    std::lock_guard<std::mutex> lock(*mutex);
    // The key is the text rather than the address, so equal literals at different addresses share
    // one object and can be compared by pointer.
    auto [entry, added] = constants->try_emplace(cStr, nullptr);
    if (added) entry->second = new __CFString(cStr, true, true);
    return entry->second;
}

} // extern "C"
