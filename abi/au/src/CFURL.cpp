// Stand-in CFURL: a file-system path and whether it names a folder; enough for a bundle location.

#include "CFObjects.h"

#include <functional>

// The folder flag counts: the same path as a file and as a folder gives two different URLs.
bool __CFURL::equals(const CFRuntimeBase& other) const {
    const auto& that = static_cast<const __CFURL&>(other);
    return path == that.path && isDirectory == that.isDirectory;
}

CFHashCode __CFURL::hash() const {
    // Leaving out isDirectory costs at most a collision, since equal URLs still have equal hashes.
    return std::hash<std::string>{}(path);
}

extern "C" {

CFTypeID CFURLGetTypeID(void) {
    return kCFStandInURLTypeID;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory) {
    // A null path is answered with null here, before cfStringText would abort on it.
    if (filePath == nullptr || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
    return new __CFURL(cfStringText(filePath, "CFURLCreateWithFileSystemPath"), isDirectory != 0);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
    const auto* url = CFRuntimeBase::as<const __CFURL>(anURL, kCFStandInURLTypeID, "CFURLCopyFileSystemPath");
    if (pathStyle != kCFURLPOSIXPathStyle) return nullptr;
    // The caller owns the new string. It is null if the stored path is not well-formed UTF-8.
    return CFStringCreateWithCString(kCFAllocatorDefault, url->path.c_str(), kCFStringEncodingUTF8);
}

Boolean CFURLHasDirectoryPath(CFURLRef anURL) {
    return CFRuntimeBase::as<const __CFURL>(anURL, kCFStandInURLTypeID, "CFURLHasDirectoryPath")->isDirectory;
}

} // extern "C"
