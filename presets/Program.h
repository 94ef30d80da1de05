#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

// One preset: name, category, source file and two value sets of one normalised value (0..1) per
// parameter: the saved values (`Original`) and the edited ones (`Current`). Both vectors have their
// size fixed at construction; nothing after that allocates except the text setters.
//
// Threads. The values, the selected set and the dirty mark are read and written from any thread (host
// automation and MIDI program changes on the audio thread, edits and compare on the UI thread, host reads
// on others), so each is its own lock-free atomic. Values and the selected set are loaded and stored
// relaxed: a single aligned float, as plain a load or store as the processor has; the mark orders itself
// against the values (see changeParameterValue). A copy of the whole set under one swapped pointer would
// need a new record for every automated value (an allocation on the audio thread) and a way to know
// when the old one can go; per-value atomics need neither, and a reader that sees a program half
// switched or half reverted is what the routing expects anyway (it sends every value after a switch).
// The texts, the file path and the factory flag are set while a program is built or saved, before any
// other thread can reach it, and only the UI and main threads read them.
class Program {
public:
    enum ValueType { Original = 0, Current = 1 };

    // Every value starts at 0; the factory fills in the defaults.
    Program(std::size_t numParameters, bool isFactoryPreset);
    // A copy has no file: it is a new preset until saved. Copying reads the other program value by value;
    // assigning one with another number of parameters replaces the sets, so only a program that no other
    // thread can reach may be assigned one.
    Program(const Program& other);
    Program& operator=(const Program& other);

    void setName(const std::string& text) { name = text; }
    void setName(const char* text) { name = text != nullptr ? text : ""; }
    void setCategory(const std::string& text) { category = text; }
    void setFilePath(const std::string& path) { filePath = path; }
    const std::string& getName() const { return name; }
    const std::string& getCategory() const { return category; }
    const std::string& getFilePath() const { return filePath; }
    // category + ": " + name
    std::string getFullName() const { return category + ": " + name; }

    // Writes both sets; used while the program is being built.
    void setInitialParameterValue(std::size_t index, float value);
    // [any-thread] (host automation, often the audio thread) Writes the edited set and marks the program
    // dirty when the value differs from the saved one; going back to the saved value does not clear the
    // mark.
    void changeParameterValue(std::size_t index, float value);
    // [any-thread] false (a save): the edited values become the saved ones.
    void markDirty(bool flag);
    // [any-thread] (a program change, on the audio thread for MIDI) Discards the edits; copies in place,
    // no allocation.
    void revert();
    // [any-thread] Any value other than Original or Current leaves the selection unchanged.
    void selectValueSet(int type);
    // The set selectValueSet chose, the one getParameterValue reads.
    ValueType getSelectedValueSet() const { return selectedValueSet.load(std::memory_order_relaxed); }
    // Its long-standing name, kept for the callers that know it; new code calls getSelectedValueSet.
    ValueType getGetValueSetType() const { return getSelectedValueSet(); }
    // [any-thread] From the selected set; an index past the end reads 0.
    float getParameterValue(std::size_t index) const;

    std::size_t getNumParameters() const { return currentValues.size(); }
    bool isDirty() const { return dirty.load(std::memory_order_relaxed); }
    bool isFactoryPreset() const { return factoryPreset; }
    bool isUnsavedChunk() const { return filePath.empty(); }
    void convertToUserPreset() { factoryPreset = false; }

private:
    using ValueSet = std::vector<std::atomic<float>>;
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<ValueType>::is_always_lock_free &&
                      std::atomic<bool>::is_always_lock_free,
                  "values are handed between threads without a lock");

    static void copyValues(const ValueSet& from, ValueSet& to);

    std::string name;
    std::string category;
    std::string filePath;
    ValueSet originalValues;
    ValueSet currentValues;
    std::atomic<ValueType> selectedValueSet{Current};
    std::atomic<bool> dirty{false};
    bool factoryPreset;
};
