#pragma once

// Sections: identity · folders · file names and folder walks · comparison · showing things to the user ·
// version text · reading files · atomic file writes.
//
// Linux mapping of the folder roles:
//   bundle resources  <bundle>/Contents/Resources/, the bundle being the running module's file minus its
//                     last three components (Calvane.so, x86_64-linux, Contents); programs that do not
//                     live in the bundle call setResourceDirectory instead
//   data folder       $XDG_DATA_HOME/Quillmark Data/<key>/
//   user presets      $XDG_DATA_HOME/Audio/Presets/<key>/
//   user themes       $XDG_DATA_HOME/Quillmark Data/<key>/Appearance/
//   preferences       $XDG_CONFIG_HOME/Quillmark/<domain>.yaml
// XDG_DATA_HOME defaults to ~/.local/share and XDG_CONFIG_HOME to ~/.config (relative values are ignored).
// Every folder is returned with a trailing "/".

#include "DirTreeCallback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// [main-thread] Once, before anything else here. Both texts are kept as pointers, not copied.
void init(const char* pluginName, const char* pluginKey);
// Empty texts until init ran.
const char* getPluginName();
const char* getPluginKey();

// [main-thread] For programs outside the bundle (command-line renderer, LV2 plug-in, tests): replaces the
// resource folder found through the dynamic loader. Call before other threads use the folders; may be
// called again (the factory folders follow it).
void setResourceDirectory(const std::string& folder);
// The bundle's resource folder, or the one set above; empty when neither is known.
std::string getResourceDirectory();
// The bundle folder holding the running module ("…/Calvane.vst/"); empty, with a note on standard
// output, when the module path has no "/".
std::string getBundleDirectory();
// "/x/Calvane.vst/Contents/x86_64-linux/Calvane.so" → "/x/Calvane.vst"; empty when the path has too few
// components.
std::string bundleFolderFromModulePath(const std::string& modulePath);

std::string getPathForAppResource(const std::string& name);
std::string getAppUserDataDirectory();
// The user folders are created (with missing parents) on the first call only; failures go to syslog.
// Factory folders are empty when the resource folder is unknown.
std::string getPresetsDirectory(bool user);
std::string getAppearanceDirectory(bool user);
// The per-user preferences file of a domain such as "com.Quillmark.Calvane" (not created here).
std::string getPreferencesFilePath(const std::string& domain);

// folder + "/" + name, the "/" omitted when the folder already ends with one.
std::string appendPathComponent(const std::string& folder, const std::string& name);
// A path in folder for a file that does not exist yet: the name with unsafe bytes translated (every byte
// from 0x80 becomes "@", "/" and "\" become "%", so the result never leaves the folder), then a number
// from 1 when needed, then "." and the extension. A name too long for the folder's file-name limit is cut
// at the last UTF-8 character boundary that fits (only the file name: the document keeps the whole name).
std::string buildSafeFileName(const std::string& folder, const std::string& name,
                              const std::string& extension);
// The longest file name (in bytes) the file system of folder takes; 255 when it does not say.
std::size_t fileNameLimit(const std::string& folder);
// Visits regular files (suffix null: all of them) in directory-listing order; depthLimit 0 is
// unlimited, 1 is this folder only. Folders starting with "." and symbolic links are skipped.
void forEachFileInDir(const std::string& folder, DirTreeCallback& callback, const char* suffix,
                      unsigned depthLimit);

// What tells one version of a file from another without reading it: size and modification time.
struct FileStamp {
    std::uint64_t sizeBytes = 0;
    std::int64_t modifiedNs = 0; // since the epoch
    bool operator==(const FileStamp&) const = default;
};
// [any-thread] The stamp of a regular file (symbolic links followed); false when there is none.
bool getFileStamp(const std::string& path, FileStamp& stamp);

// [any-thread] −1, 0 or 1: the user's collation order (LC_COLLATE) of the case-folded texts.
int utf8CaseInsensitiveCompare(const std::string& left, const std::string& right);

// What became of a program started to show something to the user: failed at once when it could not be
// started, and opened or failed once it has ended (xdg-open's exit status says whether anything opened;
// it may also run on as long as the program it started). Copies share one outcome. [any-thread]
class Launch {
public:
    enum class Outcome { pending, opened, failed };

    // Outcomes known from the start (the tests' stand-ins hand these back).
    static Launch opened();
    static Launch failed(const std::string& problem);

    Outcome outcome() const;
    // Why it failed, for the user ("xdg-open is not installed"); empty unless failed.
    std::string problem() const;
    // The program could be started (whatever it does next).
    bool started() const;

    struct State;

private:
    explicit Launch(std::shared_ptr<State> state);
    friend Launch startLaunch(const std::vector<std::string>& arguments);
    std::shared_ptr<State> state;
};

// [ui-thread] Each starts xdg-open with one argument (never through a shell) and returns at once. The
// child is reaped in the background, so no zombie stays; its exit status becomes the launch's outcome.
Launch exploreDirectory(const std::string& path);
Launch launchBrowser(const std::string& url);
Launch launchBrowserWithLocalFile(const std::string& path);

// version + " AU (" + the architecture this module was built for + ")".
std::string buildVersionString(const std::string& version);

// Every file the product reads from a path a user or another program controls (presets, themes,
// preferences, the renderer's inputs) goes through these: a FIFO, a device or a socket there is refused
// before anything waits on it, so no host hangs at a scan. The path is checked with stat, then opened
// non-blocking and checked again on the descriptor (a file swapped in between is refused too).
enum class FileOpenResult { opened, missing, notRegular, cannotOpen };
// On opened, fd is a close-on-exec descriptor in blocking mode again; the caller closes it.
FileOpenResult openRegularFileForReading(const std::string& path, int& fd);
// The whole file, or its first maxBytes + 1 bytes when it is larger (so the caller sees it is too
// large without it being read whole); false when it cannot be opened, is no regular file or a read fails.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents);

enum class FileWriteResult { written, cannotCreate, writeFailed };
// Writes contents to a temporary file in the same folder and renames it over path, so an interrupted or
// failed write leaves the file that was there untouched. The temporary file is "<name>.tmp-<pid>-<n>",
// <name> cut so that it fits the file-name limit; on failure errno says why.
FileWriteResult writeFileAtomically(const std::string& path, const std::string& contents);

// Temporary files of writeFileAtomically that a crash left behind: ours by their name, and stale when
// the process that wrote one is gone and it is over kStaleTemporaryGraceSeconds old (a save takes well
// under a second; the grace covers a process of another PID namespace sharing the folder), or when it is
// over kStaleTemporaryMaxSeconds old whatever its number (a process id is reused in time). Regular files
// only; links, folders and every other name are left alone.
inline constexpr long kStaleTemporaryGraceSeconds = 60;
inline constexpr long kStaleTemporaryMaxSeconds = 3600;
bool isStaleTemporaryFile(const std::string& path);
// Removes the stale temporary files in folder (and its subfolders, depthLimit as forEachFileInDir);
// with ofFile given, only those of the file of that name.
void removeStaleTemporaryFiles(const std::string& folder, unsigned depthLimit,
                               const std::string& ofFile = {});

} // namespace Platform
