// Stand-in CFDictionary and CFArray: insertion-ordered vectors whose elements are retained, released and
// compared through the callbacks given at creation (copied; null callbacks mean raw pointers), and the
// platform's standard callback sets.

#include "CFObjects.h"

namespace {

// Adapts CFRetain to the callback signature, which has an extra allocator. The containers store
// whatever pointer the callback returns.
const void* typeRetain(CFAllocatorRef, const void* value) {
    return CFRetain(value);
}
void typeRelease(CFAllocatorRef, const void* value) {
    CFRelease(value);
}
Boolean typeEqual(const void* a, const void* b) {
    return CFEqual(a, b);
}
// Fills the hash slot of the key callbacks. The dictionary's find scans with the equality callback
// and never calls it.
CFHashCode typeHash(const void* value) {
    return CFHash(value);
}
// Returns a copy instead of the caller's string, so later changes to a mutable string cannot alter
// a stored key. The stored pointer can therefore differ from the one passed in.
const void* copyStringRetain(CFAllocatorRef allocator, const void* value) {
    return CFStringCreateCopy(allocator, static_cast<CFStringRef>(value));
}

// Identical pointers are equal without asking the callback, which also covers two nulls. Without a
// callback, identity is the only test.
bool same(CFDictionaryEqualCallBack equal, const void* a, const void* b) {
    return a == b || (equal != nullptr && equal(a, b));
}

__CFDictionary* asDictionary(CFTypeRef dict, const char* caller) {
    return CFRuntimeBase::as<__CFDictionary>(dict, kCFStandInDictionaryTypeID, caller);
}

// Mutability is checked here and not in the member functions, which lets CFDictionaryCreate fill
// an immutable dictionary through set().
__CFDictionary* asMutableDictionary(CFTypeRef dict, const char* caller) {
    __CFDictionary* dictionary = asDictionary(dict, caller);
    if (!dictionary->isMutable) CFRuntimeBase::fatal(caller, "dictionary is immutable");
    return dictionary;
}

__CFArray* asArray(CFTypeRef array, const char* caller) {
    return CFRuntimeBase::as<__CFArray>(array, kCFStandInArrayTypeID, caller);
}

// The same split as for dictionaries: CFArrayCreate fills an immutable array through append(),
// which makes no such check.
__CFArray* asMutableArray(CFTypeRef array, const char* caller) {
    __CFArray* result = asArray(array, caller);
    if (!result->isMutable) CFRuntimeBase::fatal(caller, "array is immutable");
    return result;
}

} // namespace

extern "C" {

// The null slot is the copy-description callback. The containers here do not call it.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,       typeRetain, typeRelease,
                                                                nullptr, typeEqual,  typeHash};
// Differs from the set above only in its retain, which copies the key. Release, equality and hash
// work on the copy like on any CF object.
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {0,       copyStringRetain, typeRelease,
                                                                      nullptr, typeEqual,        typeHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, typeRetain, typeRelease, nullptr,
                                                                    typeEqual};
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, typeRetain, typeRelease, nullptr, typeEqual};

} // extern "C"

// ---- dictionary

__CFDictionary::__CFDictionary(const CFDictionaryKeyCallBacks* keys, const CFDictionaryValueCallBacks* values,
                               bool mutableDictionary, bool immortal)
    : CFRuntimeBase(kCFStandInDictionaryTypeID, immortal),
      keyCallBacks(keys != nullptr ? *keys : CFDictionaryKeyCallBacks{}),
      valueCallBacks(values != nullptr ? *values : CFDictionaryValueCallBacks{}),
      isMutable(mutableDictionary) {}

// Gives back the references still held through the release callbacks; destroying the vector alone
// would leak them.
__CFDictionary::~__CFDictionary() {
    clear();
}

// Order does not matter: {a:1, b:2} equals {b:2, a:1}. Keys are unique, so equal sizes and a match
// for each key here leave no extra key on the other side. The caller must make sure that the other
// object is a dictionary, as the cast is unchecked.
bool __CFDictionary::equals(const CFRuntimeBase& other) const {
    const auto& that = static_cast<const __CFDictionary&>(other);
    if (entries.size() != that.entries.size()) return false;
    for (const auto& [key, value] : entries) {
        // Keys are compared with the other dictionary's callback, values with this one's.
        const CFIndex at = that.find(key);
        if (at < 0 || !same(valueCallBacks.equal, value, that.entries[static_cast<std::size_t>(at)].second))
            return false;
    }
    return true;
}

// Linear search that returns the position or -1. The position is good only until an entry is
// removed, because later entries then move down.
CFIndex __CFDictionary::find(const void* key) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (same(keyCallBacks.equal, entries[i].first, key)) return static_cast<CFIndex>(i);
    return -1;
}

// Replaces the value of an equal key or appends a new entry. A replaced entry keeps its original
// key object and its place: {a:1, b:2} with a set to 3 becomes {a:3, b:2}.
void __CFDictionary::set(const void* key, const void* value) {
    // Retain the newcomer before releasing the old value: they may be the same object.
    const void* kept = valueCallBacks.retain != nullptr ? valueCallBacks.retain(nullptr, value) : value;
    const CFIndex at = find(key);
    if (at >= 0) {
        const void* old = entries[static_cast<std::size_t>(at)].second;
        // The slot gets the new value before the old one is released, so the entry never points at
        // a released object.
        entries[static_cast<std::size_t>(at)].second = kept;
        if (valueCallBacks.release != nullptr) valueCallBacks.release(nullptr, old);
        return;
    }
    // The key is retained only for a new entry. What the callback returns is stored, which may be
    // a copy.
    entries.emplace_back(keyCallBacks.retain != nullptr ? keyCallBacks.retain(nullptr, key) : key, kept);
}

// The index must be below the size. The pair is copied out and erased before the release callbacks
// run, so they never see a half-removed entry.
void __CFDictionary::removeAt(std::size_t index) {
    const auto [key, value] = entries[index];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (keyCallBacks.release != nullptr) keyCallBacks.release(nullptr, key);
    if (valueCallBacks.release != nullptr) valueCallBacks.release(nullptr, value);
}

// Removes from the back, so that no erase has to shift other entries. Values are released in
// reverse insertion order.
void __CFDictionary::clear() {
    while (!entries.empty())
        removeAt(entries.size() - 1);
}

extern "C" {

CFTypeID CFDictionaryGetTypeID(void) {
    return kCFStandInDictionaryTypeID;
}

// Null arrays are accepted when numValues is 0. Repeated keys go through set(), so the last value
// wins in the first position: keys a, b, a with values 1, 2, 3 give {a:3, b:2}.
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (numValues < 0 || (numValues > 0 && (keys == nullptr || values == nullptr))) return nullptr;
    auto* dictionary = new __CFDictionary(keyCallBacks, valueCallBacks, false, false);
    for (CFIndex i = 0; i < numValues; ++i)
        dictionary->set(keys[i], values[i]);
    return dictionary;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    // Only the sign of the capacity matters; it neither reserves space nor limits the size.
    if (capacity < 0) return nullptr;
    return new __CFDictionary(keyCallBacks, valueCallBacks, true, false);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
    return static_cast<CFIndex>(asDictionary(theDict, "CFDictionaryGetCount")->entries.size());
}

// Null can mean an absent key or a stored null; CFDictionaryGetValueIfPresent tells them apart.
// The value is borrowed, not retained for the caller.
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
    const void* value = nullptr;
    return CFDictionaryGetValueIfPresent(theDict, key, &value) ? value : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value) {
    const __CFDictionary* dictionary = asDictionary(theDict, "CFDictionaryGetValueIfPresent");
    const CFIndex at = dictionary->find(key);
    if (at < 0) return false;
    // A null output turns the call into a plain presence test. On a miss the output is left
    // untouched.
    if (value != nullptr) *value = dictionary->entries[static_cast<std::size_t>(at)].second;
    return true;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key) {
    return asDictionary(theDict, "CFDictionaryContainsKey")->find(key) >= 0;
}

// Each array passed must have room for CFDictionaryGetCount entries, and either may be null. Index
// i in both belongs to the same entry, in insertion order.
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values) {
    const __CFDictionary* dictionary = asDictionary(theDict, "CFDictionaryGetKeysAndValues");
    for (std::size_t i = 0; i < dictionary->entries.size(); ++i) {
        if (keys != nullptr) keys[i] = dictionary->entries[i].first;
        if (values != nullptr) values[i] = dictionary->entries[i].second;
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
    asMutableDictionary(theDict, "CFDictionarySetValue")->set(key, value);
}

// Leaves an existing key alone, unlike CFDictionarySetValue: adding a:5 to {a:1} keeps 1.
void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
    __CFDictionary* dictionary = asMutableDictionary(theDict, "CFDictionaryAddValue");
    if (dictionary->find(key) < 0) dictionary->set(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key) {
    __CFDictionary* dictionary = asMutableDictionary(theDict, "CFDictionaryRemoveValue");
    const CFIndex at = dictionary->find(key);
    // Removing an absent key does nothing.
    if (at >= 0) dictionary->removeAt(static_cast<std::size_t>(at));
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
    asMutableDictionary(theDict, "CFDictionaryRemoveAllValues")->clear();
}

} // extern "C"

// ---- array

__CFArray::__CFArray(const CFArrayCallBacks* callbacks, bool mutableArray)
    : CFRuntimeBase(kCFStandInArrayTypeID, false),
      callBacks(callbacks != nullptr ? *callbacks : CFArrayCallBacks{}), isMutable(mutableArray) {}

// As with the dictionary, the elements must be released before the vector goes away.
__CFArray::~__CFArray() {
    clear();
}

// Position counts here, unlike in a dictionary: [1, 2] and [2, 1] differ. The other object must
// already be known to be an array.
bool __CFArray::equals(const CFRuntimeBase& other) const {
    const auto& that = static_cast<const __CFArray&>(other);
    if (values.size() != that.values.size()) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!same(callBacks.equal, values[i], that.values[i])) return false;
    return true;
}

// Stores the pointer that the retain callback returns, which is also the one removeAt later
// releases.
void __CFArray::append(const void* value) {
    values.push_back(callBacks.retain != nullptr ? callBacks.retain(nullptr, value) : value);
}

// Expects a valid index; CFArrayRemoveValueAtIndex checks it for outside callers. Later elements
// move down, so removing index 1 from [a, b, c] leaves c at index 1.
void __CFArray::removeAt(std::size_t index) {
    const void* value = values[index];
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    if (callBacks.release != nullptr) callBacks.release(nullptr, value);
}

void __CFArray::clear() {
    while (!values.empty())
        removeAt(values.size() - 1);
}

extern "C" {

CFTypeID CFArrayGetTypeID(void) {
    return kCFStandInArrayTypeID;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
    // A null values pointer is accepted only for an empty array.
    if (numValues < 0 || (numValues > 0 && values == nullptr)) return nullptr;
    auto* array = new __CFArray(callBacks, false);
    for (CFIndex i = 0; i < numValues; ++i)
        array->append(values[i]);
    return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks) {
    // As for dictionaries, the capacity is only checked for being negative; the array can grow
    // past it.
    if (capacity < 0) return nullptr;
    return new __CFArray(callBacks, true);
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
    return static_cast<CFIndex>(asArray(theArray, "CFArrayGetCount")->values.size());
}

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
    const __CFArray* array = asArray(theArray, "CFArrayGetValueAtIndex");
    // The size is cast to the signed index type so that a negative index is compared as negative.
    // With three elements, 0 to 2 pass. The returned element is borrowed.
    if (idx < 0 || idx >= static_cast<CFIndex>(array->values.size()))
        CFRuntimeBase::fatal("CFArrayGetValueAtIndex", "index out of bounds");
    return array->values[static_cast<std::size_t>(idx)];
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) {
    asMutableArray(theArray, "CFArrayAppendValue")->append(value);
}

// A caller removing several elements by index should go from high to low, since each removal
// shifts the ones after it.
void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
    __CFArray* array = asMutableArray(theArray, "CFArrayRemoveValueAtIndex");
    if (idx < 0 || idx >= static_cast<CFIndex>(array->values.size()))
        CFRuntimeBase::fatal("CFArrayRemoveValueAtIndex", "index out of bounds");
    array->removeAt(static_cast<std::size_t>(idx));
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
    asMutableArray(theArray, "CFArrayRemoveAllValues")->clear();
}

} // extern "C"
