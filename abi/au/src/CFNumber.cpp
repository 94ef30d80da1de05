// Stand-in CFNumber: a signed 64-bit integer or a double, created from and read as any CFNumberType,
// with the platform's "true only if nothing was lost" answer and without undefined conversions.

#include "CFObjects.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

// The sized kind a C-named kind is stored as; kCFNumberMaxType + 1 for a kind that does not exist.
CFNumberType sizedType(CFNumberType type) {
    // Several C-named kinds share one width, so the rest of the code handles just six sized kinds.
    // A number created as kCFNumberIntType is stored as kCFNumberSInt32Type, and CFNumberGetType
    // reports that.
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
        return kCFNumberSInt8Type;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
        return kCFNumberSInt16Type;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        return kCFNumberSInt32Type;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType:
        return kCFNumberSInt64Type;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
        return kCFNumberFloat32Type;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType:
        return kCFNumberFloat64Type;
    }
    // Both callers depend on this value lying past kCFNumberMaxType: CFNumberCreate compares
    // against that limit and returns null, and CFNumberGetValue drops into its default branch.
    return static_cast<CFNumberType>(kCFNumberMaxType + 1);
}

// Writes the nearest value T can hold and returns whether it equals the stored number. Out is
// written in every case, also when the answer is false. Read as SInt8, 300 gives 127 and false,
// 2.7 gives 2 and false, and 2.0 gives 2 and true.
template <class T>
bool integerOut(const __CFNumber& number, void* out) {
    constexpr long long lowest = std::numeric_limits<T>::min();
    constexpr long long highest = std::numeric_limits<T>::max();
    T value = 0;
    bool exact = true;
    if (!number.isFloat) {
        const long long v = number.integer;
        exact = v >= lowest && v <= highest;
        // Clamping comes before the cast, so an oversized integer saturates instead of losing its
        // high bits: 300 cut down to eight bits would read as 44.
        value = static_cast<T>(v < lowest ? lowest : (v > highest ? highest : v));
    } else if (std::isnan(number.real)) {
        // NaN compares false with both limits below and would reach the integer cast, which is
        // undefined for it. Here value stays 0.
        exact = false;
    } else {
        const double truncated = std::trunc(number.real);
        // ±2^digits bound the type exactly, where (double)highest would round up for 64 bits.
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        // For SInt8, digits is 7 and limit is 128, so 127.9 truncates to 127 and passes while
        // 128.0 is clamped. The lower test is strict because -128 itself fits. Infinities end up
        // in one of these two branches as well.
        if (truncated >= limit) {
            value = static_cast<T>(highest), exact = false;
        } else if (truncated < -limit) {
            value = static_cast<T>(lowest), exact = false;
        } else {
            value = static_cast<T>(truncated);
            exact = truncated == number.real;
        }
    }
    *static_cast<T*>(out) = value;
    return exact;
}

// Reads the number as a float and returns false when rounding or range changed it. The integer
// 16777217 has no float of its own, comes out as 16777216 and gives false.
bool float32Out(const __CFNumber& number, void* out) {
    constexpr double largest = std::numeric_limits<float>::max();
    float value = 0.0f;
    bool exact = true;
    if (!number.isFloat) {
        value = static_cast<float>(number.integer);
        exact = static_cast<long double>(value) == static_cast<long double>(number.integer);
    } else if (std::isnan(number.real) || std::isinf(number.real)) {
        // NaN and the infinities exist in float too, so they count as exact. They need their own
        // branch: NaN would fail the equality test below, and infinity would be taken for an
        // overflow.
        value = static_cast<float>(number.real);
    } else if (std::fabs(number.real) > largest) {
        // Converting a finite double beyond the float range is undefined, so the infinity is
        // written explicitly and reported as a loss.
        value = number.real > 0 ? std::numeric_limits<float>::infinity()
                                : -std::numeric_limits<float>::infinity();
        exact = false;
    } else {
        value = static_cast<float>(number.real);
        // Widening back to double is exact, so a difference can come only from the narrowing: 0.5
        // survives, the double 0.1 does not.
        exact = static_cast<double>(value) == number.real;
    }
    *static_cast<float*>(out) = value;
    return exact;
}

bool float64Out(const __CFNumber& number, void* out) {
    // A stored double passes through unchanged, NaN included. Integers up to 2^53 in magnitude
    // convert exactly; above that, neighbouring integers can round to the same double.
    double value = number.isFloat ? number.real : static_cast<double>(number.integer);
    *static_cast<double*>(out) = value;
    return number.isFloat || static_cast<long double>(value) == static_cast<long double>(number.integer);
}

} // namespace

// Compares values and ignores the sized kind, so an SInt8 5 equals a Float64 5.0. The cast is
// unchecked and relies on the type id comparison CFEqual makes first.
bool __CFNumber::equals(const CFRuntimeBase& other) const {
    const auto& that = static_cast<const __CFNumber&>(other);
    // Two integers never pass through floating point, so neighbours above 2^53 stay distinct.
    if (!isFloat && !that.isFloat) return integer == that.integer;
    const long double a = isFloat ? real : static_cast<long double>(integer);
    const long double b = that.isFloat ? that.real : static_cast<long double>(that.integer);
    return a == b;
}

CFHashCode __CFNumber::hash() const {
    // Equal numbers hash alike whichever way they are stored.
    if (!isFloat) return std::hash<long long>{}(integer);
    // A whole double such as 5.0 takes the integer hash of 5. The bound lies below 2^63, about
    // 9.22e18, so the cast cannot overflow. NaN fails the first test and infinity the second, and
    // both use the double hash.
    if (real == std::trunc(real) && std::fabs(real) < 9.0e18)
        return std::hash<long long>{}(static_cast<long long>(real));
    return std::hash<double>{}(real);
}

extern "C" {

CFTypeID CFNumberGetTypeID(void) {
    return kCFStandInNumberTypeID;
}

// The result starts with one reference, which the caller must release. The allocator is ignored.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
    const CFNumberType sized = sizedType(theType);
    // Both refusals come before the allocation, so a null return leaves nothing to free.
    if (valuePtr == nullptr || sized > kCFNumberMaxType) return nullptr;
    auto* number = new __CFNumber;
    number->type = sized;
    // Each branch reads exactly as many bytes as its kind has, since the caller's variable may be
    // no larger. Signed sources keep their sign when widened: the byte 0xFF is stored as -1.
    switch (sized) {
    case kCFNumberSInt8Type:
        number->integer = *static_cast<const std::int8_t*>(valuePtr);
        break;
    case kCFNumberSInt16Type:
        number->integer = *static_cast<const std::int16_t*>(valuePtr);
        break;
    case kCFNumberSInt32Type:
        number->integer = *static_cast<const std::int32_t*>(valuePtr);
        break;
    case kCFNumberSInt64Type:
        number->integer = *static_cast<const std::int64_t*>(valuePtr);
        break;
    case kCFNumberFloat32Type:
        number->isFloat = true;
        number->real = *static_cast<const float*>(valuePtr);
        break;
    // Only kCFNumberFloat64Type gets here, because unknown kinds were turned away above.
    default:
        number->isFloat = true;
        number->real = *static_cast<const double*>(valuePtr);
        break;
    }
    return number;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
    return CFRuntimeBase::as<const __CFNumber>(number, kCFStandInNumberTypeID, "CFNumberGetType")->type;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    return CFRuntimeBase::as<const __CFNumber>(number, kCFStandInNumberTypeID, "CFNumberIsFloatType")
        ->isFloat;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
    // The number is checked before valuePtr, so a null or dead number aborts even when there is
    // nowhere to write.
    const auto& value =
        *CFRuntimeBase::as<const __CFNumber>(number, kCFStandInNumberTypeID, "CFNumberGetValue");
    if (valuePtr == nullptr) return false;
    switch (sizedType(theType)) {
    case kCFNumberSInt8Type:
        return integerOut<std::int8_t>(value, valuePtr);
    case kCFNumberSInt16Type:
        return integerOut<std::int16_t>(value, valuePtr);
    case kCFNumberSInt32Type:
        return integerOut<std::int32_t>(value, valuePtr);
    case kCFNumberSInt64Type:
        return integerOut<std::int64_t>(value, valuePtr);
    case kCFNumberFloat32Type:
        return float32Out(value, valuePtr);
    case kCFNumberFloat64Type:
        return float64Out(value, valuePtr);
    // For an unknown kind valuePtr is left untouched, unlike a lossy read, which returns false but
    // still stores the nearest value.
    default:
        return false;
    }
}

} // extern "C"
