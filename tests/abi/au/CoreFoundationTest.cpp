#include <CoreFoundation/CoreFoundation.h>
#include <PlatformStandIn.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// The CoreFoundation stand-in: ownership as the platform defines it (counts, containers that retain or
// do not), the conversions the Audio Unit presets rely on, and no object left behind by any test.

namespace {

// Every test here must leave the number of live CF objects as it found it.
class CoreFoundationTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore); }

    // Taken while the fixture object is built, before the test body; gtest builds a new fixture
    // for each test.
    const long liveBefore = PlatformStandIn::liveCFObjectCount();
};

// The caller owns the result and must release it. Null text and malformed UTF-8 give null, which
// must not be passed to CFRelease.
CFStringRef makeString(const char* text) {
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

// The number takes its value during the call, so pointing at the parameter is enough. The caller
// releases the result.
CFNumberRef makeInt32(std::int32_t value) {
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
}

// Copies the text out instead of asking for an internal pointer, which can be null, as it is for
// strings made from UTF-16.
std::string textOf(CFStringRef string) {
    // The maximum size leaves out the terminator, hence the extra byte.
    std::vector<char> buffer(static_cast<std::size_t>(
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1));
    EXPECT_TRUE(CFStringGetCString(string, buffer.data(), static_cast<CFIndex>(buffer.size()),
                                   kCFStringEncodingUTF8));
    // Reads up to the first zero byte, so text with an embedded zero would be cut there.
    return buffer.data();
}

TEST_F(CoreFoundationTest, ObjectLivesUntilItsLastRelease) {
    CFStringRef name = makeString("Cvq");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore + 1);
    EXPECT_EQ(CFGetRetainCount(name), 1);
    EXPECT_EQ(CFRetain(name), name);
    EXPECT_EQ(CFGetRetainCount(name), 2);
    // Only undoes the retain above; the object stays live until the second release takes the count
    // to zero.
    CFRelease(name);
    EXPECT_EQ(CFGetRetainCount(name), 1);
    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore + 1);
    CFRelease(name);
    EXPECT_EQ(PlatformStandIn::liveCFObjectCount(), liveBefore);
}

TEST_F(CoreFoundationTest, TypeIdsTellTheKindsApart) {
    std::int32_t two = 2;
    const UInt8 bytes[] = {1, 2, 3};
    CFTypeRef objects[] = {
        makeString("data"),
        CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &two),
        CFDataCreate(kCFAllocatorDefault, bytes, 3),
        CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                  &kCFTypeDictionaryValueCallBacks),
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks),
    };
    // Same order as objects, so object i should match kind i and no other.
    const CFTypeID kinds[] = {CFStringGetTypeID(), CFNumberGetTypeID(), CFDataGetTypeID(),
                              CFDictionaryGetTypeID(), CFArrayGetTypeID()};
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        // Compares each object with each kind, 5 x 5 = 25 checks, so two kinds sharing one id
        // would fail as well.
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            EXPECT_EQ(CFGetTypeID(objects[i]) == kinds[k], i == k) << "object " << i << ", kind " << k;
    }
    for (CFTypeRef object : objects)
        CFRelease(object);
}

// ---- arrays

TEST_F(CoreFoundationTest, TypeArrayHoldsAReferenceToEachElement) {
    CFStringRef element = makeString("Init");
    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(array, element);
    CFArrayAppendValue(array, element);
    EXPECT_EQ(CFArrayGetCount(array), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 1), element);
    // One reference from makeString and one for each of the two entries, although both entries are
    // the same object.
    EXPECT_EQ(CFGetRetainCount(element), 3);

    // Gives back only the reference held for this entry; the other entry moves to index 0.
    CFArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(CFGetRetainCount(element), 2);

    // The array may outlive the creator's reference.
    CFRelease(element);
    EXPECT_EQ(textOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, 0))), "Init");
    CFRelease(array); // frees the element too; the fixture checks
}

TEST_F(CoreFoundationTest, ArrayWithoutCallBacksKeepsRawPointers) {
    // What the factory preset list does: elements point at records the array does not own.
    struct Record {
        int number;
    } records[3] = {{0}, {1}, {2}};
    CFStringRef name = makeString("Tape Slap");
    // Null callbacks mean no retain and no release, so any pointer may be stored, but what it
    // points at must outlive its use through the array.
    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, nullptr);
    for (Record& record : records)
        CFArrayAppendValue(array, &record);
    CFArrayAppendValue(array, name);
    // Still only the creator's reference, although the array now holds the pointer.
    EXPECT_EQ(CFGetRetainCount(name), 1);
    ASSERT_EQ(CFArrayGetCount(array), 4);
    EXPECT_EQ(static_cast<const Record*>(CFArrayGetValueAtIndex(array, 2))->number, 2);

    // An array that released its entries here would treat the plain records as CF objects and
    // would also take away the only reference to name.
    CFArrayRemoveAllValues(array);
    EXPECT_EQ(CFGetRetainCount(name), 1);
    CFRelease(array);
    CFRelease(name);
}

TEST_F(CoreFoundationTest, ImmutableArrayFromValues) {
    CFStringRef a = makeString("a");
    CFStringRef b = makeString("b");
    const void* values[] = {a, b};
    CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks);
    // A second object with the same elements, so CFEqual has to compare contents and not the
    // arrays' addresses.
    CFArrayRef same = CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks);
    // Both arrays took references of their own when created, so the creator's can go before the
    // arrays are used.
    CFRelease(a);
    CFRelease(b);
    EXPECT_EQ(CFArrayGetCount(array), 2);
    EXPECT_TRUE(CFEqual(array, same));
    CFRelease(array);
    CFRelease(same);
}

// ---- dictionaries

TEST_F(CoreFoundationTest, TypeDictionaryFindsKeysByContentAndOwnsItsEntries) {
    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFStringRef key = makeString("version");
    CFNumberRef two = makeInt32(2);
    CFDictionarySetValue(dict, key, two);
    CFRelease(key);
    CFRelease(two);
    EXPECT_EQ(CFGetRetainCount(two), 1); // the dictionary's reference

    // A separate object with equal text, so finding the entry cannot come from pointer equality.
    CFStringRef sameText = makeString("version");
    EXPECT_EQ(CFDictionaryGetValue(dict, sameText), two);
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("version")), two);

    // Replacing releases the old value; setting the held value again must not free it on the way.
    CFDictionarySetValue(dict, sameText, two);
    EXPECT_EQ(CFGetRetainCount(two), 1);
    CFNumberRef one = makeInt32(1);
    CFDictionarySetValue(dict, sameText, one);
    // The dictionary now holds the only reference; the variable is used below just to compare
    // addresses.
    CFRelease(one);
    EXPECT_EQ(CFDictionaryGetCount(dict), 1);
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("version")), one);
    CFRelease(sameText);

    // AddValue never replaces.
    CFNumberRef three = makeInt32(3);
    CFDictionaryAddValue(dict, CFSTR("version"), three);
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("version")), one);
    // Nothing else refers to this number if AddValue left the entry alone, so the release frees
    // it. A reference taken by mistake would show in the fixture's count.
    CFRelease(three);

    // Removing the entry also drops the dictionary's references to its key and value.
    CFDictionaryRemoveValue(dict, CFSTR("version"));
    EXPECT_EQ(CFDictionaryGetCount(dict), 0);
    CFRelease(dict);
}

TEST_F(CoreFoundationTest, DictionaryWithoutCallBacksComparesKeysByIdentity) {
    // Without callbacks a plain int can be a value, because neither keys nor values are treated as
    // CF objects.
    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
    CFStringRef key = makeString("name");
    CFStringRef otherKey = makeString("name");
    int value = 7;
    CFDictionarySetValue(dict, key, &value);
    EXPECT_EQ(CFGetRetainCount(key), 1);
    EXPECT_EQ(CFDictionaryGetValue(dict, key), &value);
    // The text is equal but the object is not, and without an equality callback only the pointer
    // counts.
    EXPECT_EQ(CFDictionaryGetValue(dict, otherKey), nullptr);
    CFRelease(dict);
    // The dictionary took no reference to the key, so destroying it must not release one.
    EXPECT_EQ(CFGetRetainCount(key), 1);
    CFRelease(key);
    CFRelease(otherKey);
}

// The checks a reader of a host-supplied preset dictionary makes before trusting any value.
TEST_F(CoreFoundationTest, PresetDictionaryValuesAreCheckedByPresenceAndKind) {
    const UInt8 fxp[] = {'C', 'c', 'n', 'K'};
    CFNumberRef version = makeInt32(1);
    CFStringRef name = makeString("Slap");
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, fxp, sizeof fxp);
    // Keys and values pair up by index, and this order is also the one checked at the end of the
    // test.
    const void* keys[] = {CFSTR("version"), CFSTR("name"), CFSTR("vstdata")};
    const void* values[] = {version, name, data};
    CFDictionaryRef dict =
        CFDictionaryCreate(kCFAllocatorDefault, keys, values, 3, &kCFTypeDictionaryKeyCallBacks,
                           &kCFTypeDictionaryValueCallBacks);
    CFRelease(version);
    CFRelease(name);
    CFRelease(data);

    struct Case {
        const char* key;
        bool present;
        CFTypeID kind;
    };
    const Case cases[] = {
        {"version", true, CFNumberGetTypeID()},
        {"name", true, CFStringGetTypeID()},
        {"vstdata", true, CFDataGetTypeID()},
        {"ProgramNumber", false, 0},
        {"Version", false, 0}, // keys are case-sensitive
    };
    for (const Case& c : cases) {
        CFStringRef key = makeString(c.key);
        const void* value = nullptr;
        EXPECT_EQ(CFDictionaryGetValueIfPresent(dict, key, &value) != 0, c.present) << c.key;
        EXPECT_EQ(CFDictionaryContainsKey(dict, key) != 0, c.present) << c.key;
        // The kind is read only for entries that exist, since CFGetTypeID needs a real object.
        if (c.present) {
            EXPECT_EQ(CFGetTypeID(value), c.kind) << c.key;
        } else {
            // The plain getter shows a missing key as null, so it needs a null check before its
            // result is used as an object.
            EXPECT_EQ(CFDictionaryGetValue(dict, key), nullptr) << c.key;
        }
        CFRelease(key);
    }

    std::int32_t number = 0;
    // The cast relies on the kind check in the loop above. The value is borrowed from the
    // dictionary, so it is not released here.
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, CFSTR("version"))),
                                 kCFNumberSInt32Type, &number));
    EXPECT_EQ(number, 1);
    // Borrowed as well, and valid only while the dictionary holds it.
    auto stored = static_cast<CFDataRef>(CFDictionaryGetValue(dict, CFSTR("vstdata")));
    ASSERT_EQ(CFDataGetLength(stored), 4);
    EXPECT_EQ(std::memcmp(CFDataGetBytePtr(stored), "CcnK", 4), 0);

    const void* allKeys[3] = {};
    // Null skips the values. The key array needs room for every entry, three here.
    CFDictionaryGetKeysAndValues(dict, allKeys, nullptr);
    EXPECT_TRUE(CFEqual(allKeys[2], CFSTR("vstdata"))); // insertion order
    CFRelease(dict);
}

TEST_F(CoreFoundationTest, DictionariesWithTheSameEntriesAreEqual) {
    // Makes new number and text objects on each call, so two equal dictionaries do not share their
    // values. The caller owns the result.
    auto make = [](std::int32_t type, const char* name) {
        CFMutableDictionaryRef dict = CFDictionaryCreateMutable(
            kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        CFNumberRef number = makeInt32(type);
        CFStringRef text = makeString(name);
        CFDictionarySetValue(dict, CFSTR("type"), number);
        CFDictionarySetValue(dict, CFSTR("name"), text);
        CFRelease(number);
        CFRelease(text);
        return dict;
    };
    CFMutableDictionaryRef a = make(0x61756678, "Init");
    CFMutableDictionaryRef b = make(0x61756678, "Init");
    CFMutableDictionaryRef c = make(0x61756678, "Other");
    EXPECT_TRUE(CFEqual(a, b));
    // Same keys and count with only the name differing, so the comparison has to reach the values.
    EXPECT_FALSE(CFEqual(a, c));
    CFRelease(a);
    CFRelease(b);
    CFRelease(c);
}

TEST_F(CoreFoundationTest, CopyStringKeysAreKeptByTheDictionary) {
    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFStringRef key = makeString("data");
    CFDictionarySetValue(dict, key, CFSTR("yaml"));
    // The lookup below must still work once the caller's key is gone, so the dictionary needs a
    // key of its own.
    CFRelease(key);
    // Comparing addresses is enough here, because CFSTR gives the same object for the same text.
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("data")), CFSTR("yaml"));
    CFRelease(dict);
}

// ---- strings

TEST_F(CoreFoundationTest, StringsKeepUtf8TextAndCountUtf16Units) {
    struct Case {
        const char* utf8;
        // Counts UTF-16 units, not bytes. The quoted case has 15 ASCII characters and two
        // guillemets, which makes 17 units from 19 bytes.
        CFIndex utf16Length;
    };
    const Case cases[] = {
        {"", 0},
        {"Cvq", 3},
        {"\xC2\xAB"
         "Project presets"
         "\xC2\xBB",
         17},                    // «…»: two 2-byte characters
        {"\xF0\x9D\x84\x9E", 2}, // U+1D11E needs a surrogate pair
    };
    for (const Case& c : cases) {
        CFStringRef string = makeString(c.utf8);
        ASSERT_NE(string, nullptr) << c.utf8;
        EXPECT_EQ(CFStringGetLength(string), c.utf16Length) << c.utf8;
        // Strings made from UTF-8 can offer their text directly; the UTF-16 test below shows a
        // string that cannot, so callers need the copying route too.
        EXPECT_STREQ(CFStringGetCStringPtr(string, kCFStringEncodingUTF8), c.utf8);
        EXPECT_EQ(textOf(string), c.utf8);
        CFRelease(string);
    }
}

// The refused calls return null and leave nothing to release; ascii is the only object made here.
TEST_F(CoreFoundationTest, MalformedOrUnconvertibleTextMakesNoString) {
    EXPECT_EQ(makeString("\xC3"), nullptr);         // truncated sequence
    EXPECT_EQ(makeString("\xC0\xAF"), nullptr);     // overlong '/'
    EXPECT_EQ(makeString("\xED\xA0\x80"), nullptr); // a surrogate is not a character
    EXPECT_EQ(makeString(nullptr), nullptr);
    // These bytes are well-formed UTF-8, but the stated encoding is ASCII, which has no value
    // above 0x7F.
    EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "caf\xC3\xA9", kCFStringEncodingASCII), nullptr);
    CFStringRef ascii = CFStringCreateWithCString(kCFAllocatorDefault, "plain", kCFStringEncodingASCII);
    ASSERT_NE(ascii, nullptr);
    EXPECT_STREQ(CFStringGetCStringPtr(ascii, kCFStringEncodingASCII), "plain");
    CFRelease(ascii);
}

TEST_F(CoreFoundationTest, Utf16StringsOfferNoPointerButCopyIntoABuffer) {
    // "Ré" then U+1D11E as a surrogate pair, then an unpaired high surrogate.
    const UniChar chars[] = {'R', 0x00E9, 0xD834, 0xDD1E, 0xD800};
    CFStringRef string = CFStringCreateWithCharacters(kCFAllocatorDefault, chars, 5);
    ASSERT_NE(string, nullptr);
    // The text is not held as UTF-8, so there is no pointer to hand out and the caller has to
    // copy.
    EXPECT_EQ(CFStringGetCStringPtr(string, kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringGetLength(string), 5);
    // R takes one byte, U+00E9 two and the surrogate pair four; the unpaired surrogate becomes
    // U+FFFD, the three bytes EF BF BD. Ten bytes in all come from five units.
    EXPECT_EQ(textOf(string), "R\xC3\xA9\xF0\x9D\x84\x9E\xEF\xBF\xBD");
    CFRelease(string);
}

TEST_F(CoreFoundationTest, CopyIntoABufferFailsWhenTheTerminatorDoesNotFit) {
    CFStringRef string = makeString("Ambrel");
    char buffer[8];
    // Filled with a letter so that a terminator found later must have been written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    // Six letters need seven bytes with the terminator, so 6 is one too few and 7 just fits.
    EXPECT_FALSE(CFStringGetCString(string, buffer, 6, kCFStringEncodingUTF8));
    EXPECT_TRUE(CFStringGetCString(string, buffer, 7, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "Ambrel");
    // Allows three bytes per UTF-16 unit, 6 x 3 = 18, without the terminator.
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8), 18);
    CFRelease(string);
}

TEST_F(CoreFoundationTest, CompareOrdersVersionsByNumberAndIgnoresCaseOnRequest) {
    // Treats runs of digits as whole numbers and ignores letter case.
    const CFStringCompareFlags version = kCFCompareCaseInsensitive | kCFCompareNumerically;
    struct Case {
        const char* a;
        const char* b;
        CFStringCompareFlags flags;
        CFComparisonResult expected;
    };
    // By number 10 is above 8, but literally '1' sorts before '8', so 10.1 changes sides with the
    // flags. 8.0.09 equals 8.0.9 because both runs are worth 9. A missing part is not taken as
    // zero: 4.2 sorts before 4.2.0.
    const Case cases[] = {
        {"7.2.3", "8.0.0", version, kCFCompareLessThan},
        {"8.0.0", "8.0.0", version, kCFCompareEqualTo},
        {"8.0.1", "8.0.0", version, kCFCompareGreaterThan},
        {"8.0.0.1", "8.0.1", version, kCFCompareLessThan},
        {"10.1", "8.0.0", version, kCFCompareGreaterThan},
        {"10.1", "8.0.0", 0, kCFCompareLessThan}, // literal order
        {"8.0.10", "8.0.9", version, kCFCompareGreaterThan},
        {"8.0.09", "8.0.9", version, kCFCompareEqualTo},
        {"4.1.2", "4.2", version, kCFCompareLessThan},
        {"4.2", "4.2.0", version, kCFCompareLessThan},
        {"COM.apple.Logic.Pro", "com.apple.logic.pro", version, kCFCompareEqualTo},
        {"COM.apple.Logic.Pro", "com.apple.logic.pro", 0, kCFCompareLessThan},
        {"", "1", version, kCFCompareLessThan},
    };
    for (const Case& c : cases) {
        CFStringRef a = makeString(c.a);
        CFStringRef b = makeString(c.b);
        EXPECT_EQ(CFStringCompare(a, b, c.flags), c.expected) << c.a << " vs " << c.b;
        // Swapping the strings must flip the sign. Negating works because the results are -1, 0
        // and 1.
        EXPECT_EQ(CFStringCompare(b, a, c.flags), -c.expected) << c.b << " vs " << c.a;
        CFRelease(a);
        CFRelease(b);
    }
}

TEST_F(CoreFoundationTest, ConstantStringsAreSharedAndIgnoreReleases) {
    // This object is never freed, so the fixture's check passes only if constant strings stay out
    // of the live count.
    CFStringRef first = CFSTR("Untitled");
    EXPECT_EQ(CFSTR("Untitled"), first);
    EXPECT_NE(CFSTR("untitled"), first);
    // Three releases without a retain; an ordinary object would be gone after the first.
    for (int i = 0; i < 3; ++i)
        CFRelease(first);
    EXPECT_EQ(textOf(first), "Untitled");
    // The count is a very large marker for a permanent object, not a number of owners.
    EXPECT_GT(CFGetRetainCount(first), 1'000'000);
}

// ---- numbers

TEST_F(CoreFoundationTest, NumbersConvertAndSayWhetherNothingWasLost) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double stored; // created as Float64 unless asInteger
        bool asInteger;
        CFNumberType readAs;
        // Held as a double for every kind. 9223372036854775807.0 rounds to 2^63, and so does the
        // largest int64 when converted, so the two compare equal.
        double expected;
        // The return value expected from CFNumberGetValue. False does not mean that nothing was
        // written: the nearest value it could give is still delivered.
        bool lossless;
    };
    // Integers out of range stop at the limit, so -200 as int8 gives -128. Fractions are cut
    // towards zero, so -1.5 gives -1. 16777217 is 2^24 + 1, which float cannot hold, so it reads
    // as 16777216. NaN read as an integer gives 0.
    const Case cases[] = {
        {"int as int", 2, true, kCFNumberSInt32Type, 2, true},
        {"int as double", -7, true, kCFNumberFloat64Type, -7, true},
        {"int as float", 16777217, true, kCFNumberFloat32Type, 16777216, false},
        {"big int as int32", 1099511627776.0, true, kCFNumberSInt32Type, 2147483647, false},
        {"big int as int64", 1099511627776.0, true, kCFNumberSInt64Type, 1099511627776.0, true},
        {"negative int as int8", -200, true, kCFNumberSInt8Type, -128, false},
        {"whole double as int", 2.0, false, kCFNumberSInt32Type, 2, true},
        {"fraction as int", 1.5, false, kCFNumberSInt32Type, 1, false},
        {"negative fraction as int", -1.5, false, kCFNumberSInt32Type, -1, false},
        {"huge double as int64", 1e300, false, kCFNumberSInt64Type, 9223372036854775807.0, false},
        {"NaN as int", nan, false, kCFNumberSInt32Type, 0, false},
        {"0.5 as float", 0.5, false, kCFNumberFloat32Type, 0.5, true},
        {"0.1 as float", 0.1, false, kCFNumberFloat32Type, static_cast<double>(0.1f), false},
        {"C-named kind", 3, false, kCFNumberIntType, 3, true},
    };
    for (const Case& c : cases) {
        CFNumberRef number = nullptr;
        if (c.asInteger) {
            // The table keeps integers as doubles, exact at these sizes (the largest is 2^40), and
            // the cast makes a number of integer kind.
            const auto value = static_cast<long long>(c.stored);
            number = CFNumberCreate(kCFAllocatorDefault, kCFNumberLongLongType, &value);
        } else {
            number = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &c.stored);
        }
        ASSERT_NE(number, nullptr) << c.what;
        double got = 0;
        bool lossless = false;
        // CFNumberGetValue writes the type named by readAs through an untyped pointer, so each
        // branch needs a variable of exactly that type. The result is then widened to double for
        // one shared comparison.
        switch (c.readAs) {
        case kCFNumberSInt8Type: {
            std::int8_t v = 0;
            lossless = CFNumberGetValue(number, c.readAs, &v);
            got = v;
            break;
        }
        case kCFNumberSInt32Type:
        // A C int is read as 32 bits here, which the next test confirms by asking for the number's
        // type.
        case kCFNumberIntType: {
            std::int32_t v = 0;
            lossless = CFNumberGetValue(number, c.readAs, &v);
            got = v;
            break;
        }
        case kCFNumberSInt64Type: {
            std::int64_t v = 0;
            lossless = CFNumberGetValue(number, c.readAs, &v);
            got = static_cast<double>(v);
            break;
        }
        case kCFNumberFloat32Type: {
            float v = 0;
            lossless = CFNumberGetValue(number, c.readAs, &v);
            got = v;
            break;
        }
        // Of the kinds in the table, only kCFNumberFloat64Type arrives here.
        default: {
            double v = 0;
            lossless = CFNumberGetValue(number, c.readAs, &v);
            got = v;
            break;
        }
        }
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(lossless, c.lossless) << c.what;
        CFRelease(number);
    }
}

TEST_F(CoreFoundationTest, NumbersReportTheirSizedKindAndCompareByValue) {
    int plain = 1;
    float half = 0.5f;
    double one = 1.0;
    CFNumberRef a = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &plain);
    CFNumberRef b = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloatType, &half);
    CFNumberRef c = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &one);
    // Kinds named after C types come back under their sized names: int as SInt32 and float as
    // Float32.
    EXPECT_EQ(CFNumberGetType(a), kCFNumberSInt32Type);
    EXPECT_EQ(CFNumberGetType(b), kCFNumberFloat32Type);
    EXPECT_FALSE(CFNumberIsFloatType(a));
    EXPECT_TRUE(CFNumberIsFloatType(c));
    EXPECT_TRUE(CFEqual(a, c));
    // Equal objects must hash alike, or a dictionary could miss a key stored as the integer 1 and
    // looked up as 1.0.
    EXPECT_EQ(CFHash(a), CFHash(c));
    EXPECT_FALSE(CFEqual(a, b));
    // Without a value to read no number is made, so there is nothing to release.
    EXPECT_EQ(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, nullptr), nullptr);
    CFRelease(a);
    CFRelease(b);
    CFRelease(c);
}

// ---- data and URLs

TEST_F(CoreFoundationTest, DataKeepsItsOwnCopyOfTheBytes) {
    UInt8 bytes[] = {'F', 'x', 'C', 'k', 0, 1};
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes, sizeof bytes);
    // Changed after creation, so the 'F' checked below can only come from a copy.
    bytes[0] = 'X';
    ASSERT_EQ(CFDataGetLength(data), 6);
    EXPECT_EQ(CFDataGetBytePtr(data)[0], 'F');
    UInt8 middle[2] = {};
    // The range is a start and a length, not a start and an end: (2, 2) covers bytes 2 and 3.
    CFDataGetBytes(data, CFRangeMake(2, 2), middle);
    EXPECT_EQ(middle[0], 'C');
    EXPECT_EQ(middle[1], 'k');
    // A null pointer is refused when bytes are expected, but with length 0 it makes a real, empty
    // object that has to be released.
    EXPECT_EQ(CFDataCreate(kCFAllocatorDefault, nullptr, 4), nullptr);
    CFDataRef empty = CFDataCreate(kCFAllocatorDefault, nullptr, 0);
    EXPECT_EQ(CFDataGetLength(empty), 0);
    CFRelease(empty);
    CFRelease(data);
}

TEST_F(CoreFoundationTest, UrlKeepsItsFilePath) {
    CFStringRef path = makeString("/Library/Audio/Plug-Ins/Components/Calvane.component");
    // The last argument marks the path as a directory; the path read back must still equal the
    // original, with no slash added.
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, true);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(CFGetTypeID(url), CFURLGetTypeID());
    // A Copy function again, so back is owned here and released below.
    CFStringRef back = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    EXPECT_TRUE(CFEqual(back, path));
    CFRelease(back);
    CFRelease(url);
    CFRelease(path);
}

// ---- main bundle

TEST_F(CoreFoundationTest, MainBundleIdentityIsWhatTheTestSets) {
    PlatformStandIn::setMainBundle("com.apple.logic.pro", "8.0.1");
    // Borrowed, so it is not released. The same pointer is used again after the bundle's details
    // change.
    CFBundleRef bundle = CFBundleGetMainBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(textOf(CFBundleGetIdentifier(bundle)), "com.apple.logic.pro");
    // An info value may be of any CF kind, so its type is checked before the cast to a string.
    CFTypeRef version = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleShortVersionString"));
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(CFGetTypeID(version), CFStringGetTypeID());
    EXPECT_EQ(textOf(static_cast<CFStringRef>(version)), "8.0.1");
    // Compares addresses: the identifier getter and the info dictionary must return the same
    // object.
    EXPECT_EQ(CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleIdentifierKey),
              CFBundleGetIdentifier(bundle));

    // A version that is not a string, then no version at all.
    CFNumberRef eight = makeInt32(8);
    PlatformStandIn::setMainBundleInfoValue(CFSTR("CFBundleShortVersionString"), eight);
    // The info dictionary keeps a reference of its own, so the number can still be looked up after
    // this.
    CFRelease(eight);
    EXPECT_EQ(CFGetTypeID(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleShortVersionString"))),
              CFNumberGetTypeID());
    // Replaces all of the info values, so the number set above disappears and only the identifier
    // is left, a count of 1.
    PlatformStandIn::setMainBundle("com.apple.garageband", nullptr);
    EXPECT_EQ(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleShortVersionString")), nullptr);
    EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(bundle)), 1);

    PlatformStandIn::removeMainBundle();
    EXPECT_EQ(CFBundleGetMainBundle(), nullptr);
    // A bundle without an identifier is not the same as no bundle: the first getter returns an
    // object and only its identifier is null.
    PlatformStandIn::setMainBundle(nullptr, nullptr);
    ASSERT_NE(CFBundleGetMainBundle(), nullptr);
    EXPECT_EQ(CFBundleGetIdentifier(CFBundleGetMainBundle()), nullptr);
}

// ---- misuse the platform punishes by crashing

using CoreFoundationDeathTest = CoreFoundationTest;

TEST_F(CoreFoundationDeathTest, MisuseAbortsWithTheCallersName) {
    // This style runs the test program anew for each death check instead of carrying on in a plain
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the abort leaves this process and its objects
    // alone. The second argument is a pattern searched for in the child's error output.
    EXPECT_DEATH(CFRelease(nullptr), "CFRelease: null object");
    EXPECT_DEATH(CFRetain(nullptr), "CFRetain: null object");
    CFNumberRef number = makeInt32(1);
    // The cast gets a number past the compiler, leaving the run-time type check to stop the call.
    EXPECT_DEATH(CFStringGetLength(reinterpret_cast<CFStringRef>(number)),
                 "CFStringGetLength: object of the wrong type");
    const void* keys[] = {CFSTR("k")};
    const void* values[] = {number};
    CFDictionaryRef fixed =
        CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                           &kCFTypeDictionaryValueCallBacks);
    // The const_cast likewise gets past the compiler, so the refusal must come from the dictionary
    // itself.
    EXPECT_DEATH(CFDictionarySetValue(const_cast<CFMutableDictionaryRef>(fixed), CFSTR("k"), number),
                 "dictionary is immutable");
    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    // The array is empty, so even index 0 is out of range.
    EXPECT_DEATH(CFArrayGetValueAtIndex(array, 0), "index out of bounds");
    const UInt8 byte = 0;
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, &byte, 1);
    UInt8 out[2];
    // Asks for two bytes from one byte of data. The target has room for both, so only the source
    // range is wrong.
    EXPECT_DEATH(CFDataGetBytes(data, CFRangeMake(0, 2), out), "range outside the data");
    // The children aborted on their own copies, so this process still owns all four objects and
    // must release them for the fixture's count.
    CFRelease(data);
    CFRelease(array);
    CFRelease(fixed);
    CFRelease(number);
}

} // namespace
