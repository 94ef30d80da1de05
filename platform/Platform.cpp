// Sections: identity · base folders · resource and bundle folders · user folders · file names ·
// folder walk · comparison · launching programs · version text · reading files · atomic writes.

#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <locale.h>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Platform {

// ---------------------------------------------------------------------------------------------- identity

namespace {
const char* pluginNameText = nullptr;
const char* pluginKeyText = nullptr;
} // namespace

void init(const char* pluginName, const char* pluginKey) {
    pluginNameText = pluginName;
    pluginKeyText = pluginKey;
}

const char* getPluginName() {
    return pluginNameText != nullptr ? pluginNameText : "";
}
const char* getPluginKey() {
    return pluginKeyText != nullptr ? pluginKeyText : "";
}

// ------------------------------------------------------------------------------------------ base folders

namespace {

std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    struct passwd record {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return "/tmp";
}

// The XDG rules: an unset, empty or relative variable means the default below HOME.
std::string xdgFolder(const char* variable, const char* defaultBelowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return withTrailingSlash(value);
    return withTrailingSlash(homeFolder()) + defaultBelowHome;
}

std::string dataHome() {
    return xdgFolder("XDG_DATA_HOME", ".local/share/");
}
std::string configHome() {
    return xdgFolder("XDG_CONFIG_HOME", ".config/");
}

} // namespace

// ----------------------------------------------------------------------------- resource and bundle folders

namespace {
// Set once at start-up by programs outside the bundle; read afterwards (see setResourceDirectory).
std::string explicitResourceDirectory;
bool hasExplicitResourceDirectory = false;

std::string moduleFilePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFilePath), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = info.dli_fname;
    if (!path.empty() && path[0] != '/') {
        // The loader keeps the path it was given; a relative one is only meaningful from here.
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    return path;
}
} // namespace

void setResourceDirectory(const std::string& folder) {
    explicitResourceDirectory = withTrailingSlash(folder);
    hasExplicitResourceDirectory = true;
}

std::string bundleFolderFromModulePath(const std::string& modulePath) {
    std::string folder = modulePath;
    for (int component = 0; component < 3; ++component) {
        const std::size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) return {};
        folder.erase(slash);
    }
    return folder;
}

std::string getBundleDirectory() {
    static const std::string bundle = [] {
        const std::string modulePath = moduleFilePath();
        if (modulePath.find('/') == std::string::npos) {
            std::fputs("Could not determine bundle location.\n", stdout);
            return std::string();
        }
        const std::string folder = bundleFolderFromModulePath(modulePath);
        return folder.empty() ? std::string() : withTrailingSlash(folder);
    }();
    return bundle;
}

std::string getResourceDirectory() {
    if (hasExplicitResourceDirectory) return explicitResourceDirectory;
    static const std::string fromBundle = [] {
        const std::string bundle = getBundleDirectory();
        return bundle.empty() ? std::string() : bundle + "Contents/Resources/";
    }();
    return fromBundle;
}

std::string getPathForAppResource(const std::string& name) {
    const std::string resources = getResourceDirectory();
    return resources.empty() ? std::string() : resources + name;
}

// ------------------------------------------------------------------------------------------ user folders

namespace {
std::string createUserFolder(std::string folder, const char* errorLead) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) syslog(LOG_ERR, "%s%s", errorLead, error.message().c_str());
    return folder;
}
} // namespace

std::string getAppUserDataDirectory() {
    static const std::string folder = dataHome() + "Quillmark Data/" + getPluginKey() + "/";
    return folder;
}

std::string getPresetsDirectory(bool user) {
    if (!user) {
        const std::string resources = getResourceDirectory();
        return resources.empty() ? std::string() : resources + "Presets/";
    }
    static const std::string folder = createUserFolder(dataHome() + "Audio/Presets/" + getPluginKey() + "/",
                                                       "Error creating user presets directory: ");
    return folder;
}

std::string getAppearanceDirectory(bool user) {
    if (!user) {
        const std::string resources = getResourceDirectory();
        return resources.empty() ? std::string() : resources + "Appearance/";
    }
    static const std::string folder = createUserFolder(getAppUserDataDirectory() + "Appearance/",
                                                       "Error creating user appearance directory: ");
    return folder;
}

std::string getPreferencesFilePath(const std::string& domain) {
    return configHome() + "Quillmark/" + domain + ".yaml";
}

// -------------------------------------------------------------------------------------------- file names

std::string appendPathComponent(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

namespace {
constexpr char safeFileNameByte(unsigned char byte) {
    if (byte >= 0x80) return '@';
    if (byte < 0x20 || byte == 0x7f) return '^';
    switch (byte) {
    case '"':
        return '\'';
    case '*':
        return 'x';
    case '/':
        return '%';
    case ':':
        return ';';
    case '<':
        return '[';
    case '>':
        return ']';
    case '?':
        return '!';
    case '\\':
        return '%';
    case '|':
        return '!';
    default:
        return static_cast<char>(byte);
    }
}

bool pathExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The longest start of text, at most maxBytes long, that ends on a UTF-8 character boundary.
std::size_t characterBoundaryAtMost(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return end;
}
} // namespace

std::size_t fileNameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string buildSafeFileName(const std::string& folder, const std::string& name,
                              const std::string& extension) {
    std::string translated;
    for (const char byte : name)
        translated += safeFileNameByte(static_cast<unsigned char>(byte));
    // One byte of the name is one byte of the file name, so a boundary of the name is one here too.
    const std::size_t limit = fileNameLimit(folder);
    for (unsigned long long number = 0;; ++number) {
        const std::string ending = (number > 0 ? std::to_string(number) : std::string()) + "." + extension;
        const std::size_t room = limit > ending.size() ? limit - ending.size() : 0;
        const std::string candidate =
            folder + "/" + translated.substr(0, characterBoundaryAtMost(name, room)) + ending;
        if (!pathExists(candidate)) return candidate;
    }
}

// ------------------------------------------------------------------------------------------- folder walk

namespace {
enum class EntryKind { folder, file, other };

struct FolderEntry {
    std::string name;
    EntryKind kind;
};

EntryKind kindOf(int folderFd, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::folder;
    case DT_REG:
        return EntryKind::file;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::other;
    }
    // Some file systems do not report the type in the listing.
    struct stat status {};
    if (fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::other;
    if (S_ISDIR(status.st_mode)) return EntryKind::folder;
    if (S_ISREG(status.st_mode)) return EntryKind::file;
    return EntryKind::other;
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t suffixLength = std::char_traits<char>::length(suffix);
    return text.size() >= suffixLength && text.compare(text.size() - suffixLength, suffixLength, suffix) == 0;
}
} // namespace

void forEachFileInDir(const std::string& folder, DirTreeCallback& callback, const char* suffix,
                      unsigned depthLimit) {
    // The listing is read whole and the folder closed before descending, so a deep tree does not hold one
    // open folder per level.
    std::vector<FolderEntry> entries;
    {
        DIR* listing = opendir(folder.c_str());
        if (listing == nullptr) return;
        const int folderFd = dirfd(listing);
        while (const dirent* entry = readdir(listing))
            entries.push_back({entry->d_name, kindOf(folderFd, *entry)});
        closedir(listing);
    }
    const unsigned subfolderLimit = depthLimit >= 2 ? depthLimit - 1 : depthLimit;
    for (const FolderEntry& entry : entries) {
        if (entry.kind == EntryKind::folder) {
            if (entry.name.empty() || entry.name[0] == '.' || depthLimit == 1) continue;
            const std::uintptr_t token = callback.enterDirectory(entry.name);
            forEachFileInDir(appendPathComponent(folder, entry.name), callback, suffix, subfolderLimit);
            callback.leaveDirectory(token);
        } else if (entry.kind == EntryKind::file) {
            if (suffix != nullptr && !endsWith(entry.name, suffix)) continue;
            callback.handleFile(appendPathComponent(folder, entry.name));
        }
    }
}

// -------------------------------------------------------------------------------------------- comparison

namespace {
// Collation from the user's environment; case folding from C.UTF-8 when the user's own character
// classes are not Unicode-aware (a plain "C" environment), so non-ASCII letters still fold.
// Owns the locale, so a host that unloads the module gets it back.
struct ComparisonLocale {
    ComparisonLocale() {
        locale_t collation = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(0));
        if (collation == static_cast<locale_t>(0))
            collation = newlocale(LC_COLLATE_MASK, "C", static_cast<locale_t>(0));
        locale_t combined = newlocale(LC_CTYPE_MASK, "C.UTF-8", collation);
        if (combined == static_cast<locale_t>(0)) combined = newlocale(LC_CTYPE_MASK, "", collation);
        if (combined == static_cast<locale_t>(0)) combined = collation;
        locale = combined;
    }
    ~ComparisonLocale() {
        if (locale != static_cast<locale_t>(0)) freelocale(locale);
    }
    ComparisonLocale(const ComparisonLocale&) = delete;
    ComparisonLocale& operator=(const ComparisonLocale&) = delete;
    locale_t locale = static_cast<locale_t>(0);
};

locale_t comparisonLocale() {
    static const ComparisonLocale holder;
    return holder.locale;
}

// Invalid sequences decode to U+FFFD one byte at a time, so any byte string compares.
std::wstring decodeUtf8Folded(const std::string& text, locale_t locale) {
    std::wstring result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::uint32_t codePoint = 0xfffd;
        std::size_t length = 1;
        std::size_t expected = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead & 0xe0) == 0xc0) {
            expected = 2, minimum = 0x80, codePoint = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            expected = 3, minimum = 0x800, codePoint = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            expected = 4, minimum = 0x10000, codePoint = lead & 0x07;
        }
        if (expected > 0) {
            bool valid = i + expected <= size;
            for (std::size_t k = 1; valid && k < expected; ++k) {
                if ((bytes[i + k] & 0xc0) != 0x80)
                    valid = false;
                else
                    codePoint = (codePoint << 6) | (bytes[i + k] & 0x3f);
            }
            if (valid && codePoint >= minimum && codePoint <= 0x10ffff &&
                (codePoint < 0xd800 || codePoint > 0xdfff))
                length = expected;
            else
                codePoint = 0xfffd;
        } else if (lead >= 0x80) {
            codePoint = 0xfffd;
        }
        if (codePoint == 0) break; // the C comparison ends at a zero character anyway
        result += static_cast<wchar_t>(towlower_l(static_cast<wint_t>(codePoint), locale));
        i += length;
    }
    return result;
}
} // namespace

int utf8CaseInsensitiveCompare(const std::string& left, const std::string& right) {
    const locale_t locale = comparisonLocale();
    const std::wstring a = decodeUtf8Folded(left, locale);
    const std::wstring b = decodeUtf8Folded(right, locale);
    const int order = wcscoll_l(a.c_str(), b.c_str(), locale);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// -------------------------------------------------------------------------------------- launching programs

namespace {
// The reaper threads run code of this module; once one exists the module must stay loaded even when
// the host unloads the plug-in, or the thread would return into unmapped code.
void keepModuleLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = moduleFilePath();
        if (!path.empty()) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

} // namespace

struct Launch::State {
    std::atomic<Outcome> outcome{Outcome::pending};
    std::string problem; // written before outcome becomes failed, read after it is seen
    bool started = false;
};

Launch::Launch(std::shared_ptr<State> stateIn) : state(std::move(stateIn)) {}

Launch Launch::opened() {
    auto state = std::make_shared<State>();
    state->started = true;
    state->outcome = Outcome::opened;
    return Launch(state);
}

Launch Launch::failed(const std::string& problem) {
    auto state = std::make_shared<State>();
    state->problem = problem;
    state->outcome = Outcome::failed;
    return Launch(state);
}

Launch::Outcome Launch::outcome() const {
    return state->outcome.load(std::memory_order_acquire);
}

std::string Launch::problem() const {
    return outcome() == Outcome::failed ? state->problem : std::string();
}

bool Launch::started() const {
    return state->started;
}

namespace {

// What xdg-open's documented exit statuses mean for the user.
std::string exitProblem(int status) {
    if (WIFSIGNALED(status)) return "xdg-open was ended by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case 2:
        return "it does not exist (xdg-open)";
    case 3:
        return "no program for it was found (xdg-open)";
    case 4:
        return "the program xdg-open chose for it failed";
    default:
        return "xdg-open failed with exit status " + std::to_string(WEXITSTATUS(status));
    }
}

} // namespace

Launch startLaunch(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The host's descriptors (audio devices, sockets) are none of the launched program's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    // Hosts often ignore SIGPIPE or SIGCHLD; the child starts with every signal at its default.
    sigset_t defaultSignals;
    sigfillset(&defaultSignals);
    sigdelset(&defaultSignals, SIGKILL);
    sigdelset(&defaultSignals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID; // a terminal interrupt to the host does not reach the browser
#endif
    posix_spawnattr_setflags(&attributes, flags);

    pid_t child = 0;
    const int failure = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        return Launch::failed(failure == ENOENT
                                  ? arguments[0] + " is not installed (Debian package xdg-utils)"
                                  : arguments[0] + " could not be started (" + std::strerror(failure) + ")");
    }

    auto state = std::make_shared<Launch::State>();
    state->started = true;
    keepModuleLoaded();
    try {
        std::thread([child, state] {
            int status = 0;
            pid_t reaped = -1;
            while ((reaped = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
            }
            if (reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                state->outcome.store(Launch::Outcome::opened, std::memory_order_release);
            } else if (reaped == child) {
                state->problem = exitProblem(status);
                state->outcome.store(Launch::Outcome::failed, std::memory_order_release);
            }
        }).detach();
    } catch (...) {
        // No thread for the reaper: the program still runs; only its exit status is left unreaped (and
        // unknown: the launch stays pending).
    }
    return Launch(state);
}

namespace {

// xdg-open reads a leading "-" as an option; a relative path is made explicit instead.
std::string asLocalPathArgument(const std::string& path) {
    if (!path.empty() && path[0] == '-') return "./" + path;
    return path;
}
} // namespace

Launch exploreDirectory(const std::string& path) {
    return startLaunch({"xdg-open", asLocalPathArgument(path)});
}
Launch launchBrowser(const std::string& url) {
    return startLaunch({"xdg-open", url});
}
Launch launchBrowserWithLocalFile(const std::string& path) {
    return startLaunch({"xdg-open", asLocalPathArgument(path)});
}

// ------------------------------------------------------------------------------------------ version text

std::string buildVersionString(const std::string& version) {
#if defined(__x86_64__)
    constexpr const char* architecture = "x86_64";
#elif defined(__aarch64__)
    constexpr const char* architecture = "arm64";
#elif defined(__i386__)
    constexpr const char* architecture = "i386";
#elif defined(__arm__)
    constexpr const char* architecture = "arm";
#elif defined(__riscv)
    constexpr const char* architecture = "riscv64";
#else
    constexpr const char* architecture = "unknown";
#endif
    return version + " AU (" + architecture + ")";
}

// ----------------------------------------------------------------------------------------- reading files

FileOpenResult openRegularFileForReading(const std::string& path, int& fd) {
    fd = -1;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? FileOpenResult::missing : FileOpenResult::cannotOpen;
    // Opening a FIFO for reading waits for a writer, and opening some devices does things: neither is
    // tried.
    if (!S_ISREG(status.st_mode)) return FileOpenResult::notRegular;
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) return errno == ENOENT ? FileOpenResult::missing : FileOpenResult::cannotOpen;
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(opened);
        return FileOpenResult::notRegular;
    }
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    return FileOpenResult::opened;
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents) {
    contents.clear();
    int fd = -1;
    if (openRegularFileForReading(path, fd) != FileOpenResult::opened) return false;
    bool ok = true;
    char buffer[16384];
    while (contents.size() <= maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - contents.size());
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) ok = false;
        if (count <= 0) break;
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (!ok) contents.clear();
    return ok;
}

// ----------------------------------------------------------------------------------------- atomic writes

namespace {
constexpr const char* kTemporaryMark = ".tmp-";

struct PathParts {
    std::string folder; // with its trailing "/", or empty for the current folder
    std::string name;
};
PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Room for the mark, a process id and a counter (up to 20 digits each) after a temporary name's stem.
constexpr std::size_t kTemporaryTailBytes = 46;
std::size_t temporaryStemRoom(std::size_t limit) {
    return limit > kTemporaryTailBytes ? limit - kTemporaryTailBytes : 0;
}
// The start of a temporary name for the file called name: cut (anywhere: it is never shown) so that the
// whole temporary name fits the limit.
std::string temporaryStem(const std::string& name, std::size_t limit) {
    return name.substr(0, std::min(name.size(), temporaryStemRoom(limit)));
}

bool allDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The process id in "<stem>.tmp-<pid>-<n>", or 0 when name is not one of our temporary names: the stem
// is a document's name (ending in ".yaml") or one cut to fit the limit, so a user's "notes.tmp-2024-05"
// is never taken for one.
long temporaryNameOwner(const std::string& name, std::size_t limit) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return 0;
    const bool documentStem = mark >= 5 && name.compare(mark - 5, 5, ".yaml") == 0;
    if (!documentStem && mark != temporaryStemRoom(limit)) return 0;
    const std::size_t pidStart = mark + std::char_traits<char>::length(kTemporaryMark);
    const std::size_t dash = name.find('-', pidStart);
    if (dash == std::string::npos || !allDigits(name, pidStart, dash) ||
        !allDigits(name, dash + 1, name.size()))
        return 0;
    if (dash - pidStart > 9 || name.size() - dash - 1 > 20) return 0;
    return std::stol(name.substr(pidStart, dash - pidStart));
}

class StaleTemporarySweep : public DirTreeCallback {
public:
    explicit StaleTemporarySweep(const std::string& ofFile) : ofFile(ofFile) {}
    void handleFile(const std::string& path) override {
        if (!ofFile.empty()) {
            const PathParts parts = splitPath(path);
            const std::string ours = temporaryStem(ofFile, fileNameLimit(parts.folder)) + kTemporaryMark;
            if (parts.name.compare(0, ours.size(), ours) != 0) return;
        }
        if (isStaleTemporaryFile(path)) ::unlink(path.c_str());
    }
    std::uintptr_t enterDirectory(const std::string&) override { return 0; }
    void leaveDirectory(std::uintptr_t) override {}

private:
    std::string ofFile;
};
} // namespace

bool isStaleTemporaryFile(const std::string& path) {
    const PathParts parts = splitPath(path);
    const long owner = temporaryNameOwner(parts.name, fileNameLimit(parts.folder));
    if (owner <= 0) return false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const double age = std::difftime(std::time(nullptr), status.st_mtime);
    if (age > static_cast<double>(kStaleTemporaryMaxSeconds)) return true;
    // kill with signal 0 only asks whether the process exists (EPERM: it does, as another user's).
    const bool ownerGone = ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
    return ownerGone && age > static_cast<double>(kStaleTemporaryGraceSeconds);
}

void removeStaleTemporaryFiles(const std::string& folder, unsigned depthLimit, const std::string& ofFile) {
    StaleTemporarySweep sweep(ofFile);
    forEachFileInDir(folder, sweep, nullptr, depthLimit);
}

bool getFileStamp(const std::string& path, FileStamp& stamp) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    stamp.sizeBytes = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

FileWriteResult writeFileAtomically(const std::string& path, const std::string& contents) {
    static std::atomic<unsigned> counter{0};
    // Same folder as the target, so the rename never crosses file systems; the name does not end in an
    // extension the loaders look for, so a leftover from a crash is never read as a preset.
    const PathParts parts = splitPath(path);
    const std::string stem = parts.folder + temporaryStem(parts.name, fileNameLimit(parts.folder));
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return FileWriteResult::cannotCreate;

    int failure = 0;
    std::size_t written = 0;
    while (failure == 0 && written < contents.size()) {
        const ssize_t count = ::write(fd, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0)
            failure = errno;
        else if (count == 0)
            failure = EIO;
        else
            written += static_cast<std::size_t>(count);
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        errno = failure;
        return FileWriteResult::writeFailed;
    }
    return FileWriteResult::written;
}

} // namespace Platform
