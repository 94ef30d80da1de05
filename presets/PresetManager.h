#pragma once

// Sections: categories and ordering · loading · adding · selection · saving · factory list for the host.

#include "DirTreeCallback.h"
#include "Program.h"
#include "ProgramFactory.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Owns every program, groups them into categories (the banks of the preset menus) in a fixed order,
// tracks the current program and saves programs as user preset files.
//
// Threads: everything runs on the caller's thread without locks. [ui-thread] and [main-thread] for
// loading, adding, saving and chunks; selectProgram and the current-program getters also run on the
// [audio-thread] for MIDI program changes, where they neither allocate, lock nor touch files. The
// current selection (program, category and program index) is published in atomics, so any thread may
// read it while another selects; what selectProgram reads of the category lists is published whole too
// (a host may load its state on the main thread while MIDI program changes arrive on the audio thread).
// The lists themselves are not: loading and adding run on one thread at a time.
class PresetManager {
public:
    // Fixed categories; folder names are the others. Guillemets are UTF-8 (U+00AB, U+00BB).
    static constexpr const char* kFactoryPresetsCategory = "\xc2\xab"
                                                           "Factory presets"
                                                           "\xc2\xbb";
    static constexpr const char* kUserPresetsCategory = "\xc2\xab"
                                                        "User presets"
                                                        "\xc2\xbb";
    static constexpr const char* kProjectPresetsCategory = "\xc2\xab"
                                                           "Project presets"
                                                           "\xc2\xbb";
    static constexpr const char* kConvertedPresetsCategory = "\xc2\xab"
                                                             "Converted old presets"
                                                             "\xc2\xbb";
    static constexpr const char* kInitCategory = "\xc2\xab"
                                                 "Init"
                                                 "\xc2\xbb";
    static constexpr const char* kInitProgramName = "Init";
    static constexpr const char* kPresetFileSuffix = ".yaml";

    // Folder-named categories first, then the guillemet ones; each group case-insensitively in the
    // user's collation order.
    static bool compareCategoryNames(const std::string& left, const std::string& right);
    static bool compareProgramNames(const Program* left, const Program* right);

    explicit PresetManager(ProgramFactory& factory);
    ~PresetManager();
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // Factory presets folder, then user presets folder, recursively; a file in a subfolder is listed
    // under the name of the folder that holds it. Creates "Init" when nothing loaded. Selects nothing.
    void loadPresets();
    // A host project chunk: added to "«Project presets»" and selected; null when the text yields no
    // program (the reasons are in the log).
    Program* loadYamlChunk(const std::string& text);
    // Takes the program over and files it under its own category (a new category goes last); select
    // makes it current. Returns the program, or null for null.
    Program* addProgram(std::unique_ptr<Program> program, bool select);
    // "«User presets»" when it was saved as a file, else "«Converted old presets»"; not selected.
    Program* addConvertedProgram(std::unique_ptr<Program> program, bool savedAsUserPreset);
    std::string getYamlChunkForProgram(const Program* program) const;

    // [any-thread] The current program, or the default program when none is current (null before
    // anything was loaded).
    Program* getCurrentProgram() const {
        Program* current = currentProgram.load(std::memory_order_acquire);
        return current != nullptr ? current : defaultProgram.load(std::memory_order_acquire);
    }
    // [any-thread] Each index on its own: a reader may see the category of a switch before its program.
    std::size_t getCurrentCategoryIndex() const {
        return currentCategoryIndex.load(std::memory_order_relaxed);
    }
    std::size_t getCurrentProgramIndex() const { return currentProgramIndex.load(std::memory_order_relaxed); }
    std::string getCurrentProgramName() const;
    // Makes the "Init" program from the parameter defaults when there is none yet.
    void createDefaultProgram();
    // A new user program from the current one, owned by the caller: no file, the given name, category
    // "«User presets»", dirty. Null when there is no current program.
    std::unique_ptr<Program> copyCurrentProgram(const std::string& name) const;

    // [audio-thread] Reverts the current program (even when it is selected again), then selects the
    // program at those indexes; out-of-range indexes change nothing further. The program selected is
    // reverted too before it is published: an edit another thread wrote into it while it was being left
    // (it read the pointer just before that switch) does not come back with it. No allocation, lock or I/O.
    void selectProgram(std::size_t categoryIndex, std::size_t programIndex);
    // [any-thread] The indexes of the program of that category and name (byte-wise), for selectProgram;
    // false when there is none. No allocation, lock or I/O.
    bool findProgram(std::string_view category, std::string_view name, std::size_t& categoryIndex,
                     std::size_t& programIndex) const;

    // Saves a new file named after the program in directory (empty: the user presets folder) without
    // replacing any existing file; the path becomes the program's file path.
    bool saveNew(Program* program, const std::string& directory);
    // The edited values are written and become the saved ones.
    bool savePresetFile(Program* program, const std::string& path);
    // Rewrites the program's own file.
    bool overwrite(Program* program);
    // Exactly that name (byte-wise) directly in "«User presets»".
    bool userPresetNameExists(const std::string& name) const;

    std::size_t numCategories() const { return categories.size(); }
    std::vector<std::string> getCategories() const { return categories; }
    // Null means ""; an unknown category gives an empty list.
    std::vector<Program*> getProgramsInCategory(const char* name) const;
    bool areAllPresetFilesLoaded() const { return allPresetFilesLoaded; }

    // Full names of every factory (read-only) program, in menu order, built on the first call.
    const std::vector<std::string>& getIndexedFactoryProgramNames();
    // Selects the program an entry of that list names; an index outside the list does nothing.
    void selectFactoryProgramByIndex(std::size_t index);

private:
    struct FactoryProgramRef {
        std::size_t categoryIndex;
        std::size_t programIndex;
        Program* program;
    };

    // Walk callback: keeps the category of the folder being walked.
    class YamlFileCallback : public Platform::DirTreeCallback {
    public:
        // factoryFolder: the walk is of that factory folder, whose files come through the process's
        // FactoryBankCache; empty for the user folder, read file by file.
        YamlFileCallback(PresetManager& manager, const std::string& startingCategory,
                         const std::string& factoryFolder = {});
        void handleFile(const std::string& path) override;
        std::uintptr_t enterDirectory(const std::string& folderName) override;
        void leaveDirectory(std::uintptr_t token) override;

    private:
        PresetManager& manager;
        std::vector<std::string> categoryStack; // the token is the depth to return to
        std::string factoryFolder;
    };

    void sortAll();
    // Publishes the programs of each category, by index, for selectProgram.
    void publishSelectable();

    struct Selectable {
        std::vector<std::vector<Program*>> programsByCategory;
    };

    ProgramFactory& factory;
    std::vector<std::unique_ptr<Program>> programs;
    std::vector<std::string> categories;
    std::map<std::string, std::vector<Program*>, std::less<>> programsByCategory;
    // The selection, read from any thread. The pointers are published with release: a program added on
    // the main thread (a host chunk) is complete for the thread that loads the pointer.
    std::atomic<std::size_t> currentCategoryIndex{0};
    std::atomic<std::size_t> currentProgramIndex{0};
    std::atomic<Program*> currentProgram{nullptr};
    std::atomic<Program*> defaultProgram{nullptr};
    std::unique_ptr<Program> unlistedDefaultProgram; // owns "Init" when it was not added to programs
    // What selectProgram reads. A replaced one is kept until the manager goes: a MIDI program change on
    // the audio thread may still be reading it (a few pointers per state load or saved preset).
    std::atomic<const Selectable*> selectable{nullptr};
    std::vector<std::unique_ptr<const Selectable>> publishedSelectables;
    bool allPresetFilesLoaded = true;
    bool loading = false;
    std::vector<FactoryProgramRef> factoryProgramRefs;
    std::vector<std::string> factoryProgramNames;
};
