#include "PresetManager.h"

#include "FactoryBankCache.h"
#include "Platform.h"

#include <algorithm>
#include <cstdio>

// ---------------------------------------------------------------------------- categories and ordering

namespace {
bool beginsWithGuillemet(const std::string& name) {
    return name.size() >= 2 && static_cast<unsigned char>(name[0]) == 0xc2 &&
           static_cast<unsigned char>(name[1]) == 0xab;
}
} // namespace

bool PresetManager::compareCategoryNames(const std::string& left, const std::string& right) {
    const bool leftFixed = beginsWithGuillemet(left);
    const bool rightFixed = beginsWithGuillemet(right);
    if (leftFixed != rightFixed) return rightFixed;
    return Platform::utf8CaseInsensitiveCompare(left, right) < 0;
}

bool PresetManager::compareProgramNames(const Program* left, const Program* right) {
    return Platform::utf8CaseInsensitiveCompare(left->getName(), right->getName()) < 0;
}

PresetManager::PresetManager(ProgramFactory& factory) : factory(factory) {}

PresetManager::~PresetManager() = default;

// ---------------------------------------------------------------------------------------------- loading

PresetManager::YamlFileCallback::YamlFileCallback(PresetManager& manager, const std::string& startingCategory,
                                                  const std::string& factoryFolder)
    : manager(manager), categoryStack{startingCategory}, factoryFolder(factoryFolder) {}

void PresetManager::YamlFileCallback::handleFile(const std::string& path) {
    // Factory files are read once per process (and again when changed on disk); user files every time.
    std::unique_ptr<Program> program =
        factoryFolder.empty() ? manager.factory.loadYamlPreset(path)
                              : FactoryBankCache::process().loadProgram(factoryFolder, path, manager.factory);
    if (!program) {
        manager.allPresetFilesLoaded = false;
        return;
    }
    program->setCategory(categoryStack.back());
    manager.addProgram(std::move(program), false);
}

std::uintptr_t PresetManager::YamlFileCallback::enterDirectory(const std::string& folderName) {
    const std::uintptr_t token = categoryStack.size();
    categoryStack.push_back(folderName);
    return token;
}

void PresetManager::YamlFileCallback::leaveDirectory(std::uintptr_t token) {
    if (token >= 1 && token <= categoryStack.size()) categoryStack.resize(token);
}

void PresetManager::loadPresets() {
    allPresetFilesLoaded = true;
    // Published once, when every list is sorted.
    loading = true;

    factory.createFactoryPresets();
    const std::string factoryFolder = Platform::getPresetsDirectory(false);
    YamlFileCallback factoryFiles(*this, kFactoryPresetsCategory, factoryFolder);
    if (!factoryFolder.empty()) Platform::forEachFileInDir(factoryFolder, factoryFiles, kPresetFileSuffix, 0);

    factory.createUserPrograms();
    YamlFileCallback userFiles(*this, kUserPresetsCategory);
    const std::string userFolder = Platform::getPresetsDirectory(true);
    // What a crash in the middle of an earlier save left behind goes now.
    Platform::removeStaleTemporaryFiles(userFolder, 0);
    Platform::forEachFileInDir(userFolder, userFiles, kPresetFileSuffix, 0);

    loading = false;
    if (programs.empty()) {
        createDefaultProgram();
        return;
    }
    sortAll();
}

void PresetManager::sortAll() {
    std::sort(categories.begin(), categories.end(), compareCategoryNames);
    for (auto& [name, list] : programsByCategory)
        std::sort(list.begin(), list.end(), compareProgramNames);
    publishSelectable();
}

void PresetManager::publishSelectable() {
    auto next = std::make_unique<Selectable>();
    next->programsByCategory.reserve(categories.size());
    for (const std::string& category : categories)
        next->programsByCategory.push_back(programsByCategory[category]);
    selectable.store(next.get(), std::memory_order_release);
    publishedSelectables.push_back(std::move(next));
}

Program* PresetManager::loadYamlChunk(const std::string& text) {
    std::unique_ptr<Program> program = factory.loadYamlChunk(text);
    if (!program) return nullptr;
    program->setCategory(kProjectPresetsCategory);
    return addProgram(std::move(program), true);
}

// ----------------------------------------------------------------------------------------------- adding

Program* PresetManager::addProgram(std::unique_ptr<Program> owned, bool select) {
    if (!owned) return nullptr;
    Program* program = owned.get();
    programs.push_back(std::move(owned));
    std::vector<Program*>& list = programsByCategory[program->getCategory()];
    if (list.empty()) categories.push_back(program->getCategory());
    list.push_back(program);
    if (select) {
        std::sort(list.begin(), list.end(), compareProgramNames);
        currentCategoryIndex.store(
            static_cast<std::size_t>(std::find(categories.begin(), categories.end(), program->getCategory()) -
                                     categories.begin()),
            std::memory_order_relaxed);
        currentProgramIndex.store(
            static_cast<std::size_t>(std::find(list.begin(), list.end(), program) - list.begin()),
            std::memory_order_relaxed);
        currentProgram.store(program, std::memory_order_release);
    }
    if (!loading) publishSelectable();
    return program;
}

Program* PresetManager::addConvertedProgram(std::unique_ptr<Program> program, bool savedAsUserPreset) {
    if (!program) return nullptr;
    program->setCategory(savedAsUserPreset ? kUserPresetsCategory : kConvertedPresetsCategory);
    return addProgram(std::move(program), false);
}

std::string PresetManager::getYamlChunkForProgram(const Program* program) const {
    return factory.getYamlForProgram(program, true);
}

std::string PresetManager::getCurrentProgramName() const {
    const Program* program = getCurrentProgram();
    return program != nullptr ? program->getName() : kInitProgramName;
}

void PresetManager::createDefaultProgram() {
    if (defaultProgram.load(std::memory_order_relaxed) != nullptr) return;
    factory.startNewProgram();
    std::unique_ptr<Program> program = factory.getProgram();
    if (!program) {
        std::fputs(
            "Failed to load any presets or even create a default program. This is likely to be terminal.\n",
            stderr);
        return;
    }
    program->setName(kInitProgramName);
    program->setCategory(kInitCategory);
    program->markDirty(true);
    defaultProgram.store(program.get(), std::memory_order_release);
    if (programs.empty())
        addProgram(std::move(program), true);
    else
        unlistedDefaultProgram = std::move(program);
}

std::unique_ptr<Program> PresetManager::copyCurrentProgram(const std::string& name) const {
    const Program* current = getCurrentProgram();
    if (current == nullptr) return nullptr;
    auto copy = std::make_unique<Program>(*current);
    copy->setName(name);
    copy->convertToUserPreset();
    copy->setCategory(kUserPresetsCategory);
    copy->markDirty(true);
    return copy;
}

// -------------------------------------------------------------------------------------------- selection

void PresetManager::selectProgram(std::size_t categoryIndex, std::size_t programIndex) {
    if (Program* leaving = currentProgram.load(std::memory_order_acquire)) leaving->revert();
    const Selectable* lists = selectable.load(std::memory_order_acquire);
    if (lists == nullptr || categoryIndex >= lists->programsByCategory.size()) return;
    currentCategoryIndex.store(categoryIndex, std::memory_order_relaxed);
    const std::vector<Program*>& list = lists->programsByCategory[categoryIndex];
    if (programIndex >= list.size()) return;
    Program* entering = list[programIndex];
    entering->revert();
    currentProgramIndex.store(programIndex, std::memory_order_relaxed);
    currentProgram.store(entering, std::memory_order_release);
}

// From the published lists, as selectProgram reads them; a category's name is its programs' category.
bool PresetManager::findProgram(std::string_view category, std::string_view name, std::size_t& categoryIndex,
                                std::size_t& programIndex) const {
    const Selectable* lists = selectable.load(std::memory_order_acquire);
    if (lists == nullptr) return false;
    for (std::size_t c = 0; c < lists->programsByCategory.size(); ++c) {
        const std::vector<Program*>& list = lists->programsByCategory[c];
        if (list.empty() || list.front()->getCategory() != category) continue;
        for (std::size_t p = 0; p < list.size(); ++p)
            if (list[p]->getName() == name) {
                categoryIndex = c;
                programIndex = p;
                return true;
            }
        return false;
    }
    return false;
}

// ----------------------------------------------------------------------------------------------- saving

bool PresetManager::savePresetFile(Program* program, const std::string& path) {
    if (program == nullptr) return false;
    program->selectValueSet(Program::Current);
    const bool saved = factory.saveProgramToYamlFile(program, path);
    if (saved) program->markDirty(false);
    return saved;
}

bool PresetManager::saveNew(Program* program, const std::string& directory) {
    if (program == nullptr) return false;
    const std::string folder = directory.empty() ? Platform::getPresetsDirectory(true) : directory;
    const std::string path = Platform::buildSafeFileName(folder, program->getName(), "yaml");
    if (!savePresetFile(program, path)) return false;
    program->setFilePath(path);
    return true;
}

bool PresetManager::overwrite(Program* program) {
    if (program == nullptr) return false;
    return savePresetFile(program, program->getFilePath());
}

bool PresetManager::userPresetNameExists(const std::string& name) const {
    const auto found = programsByCategory.find(kUserPresetsCategory);
    if (found == programsByCategory.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const Program* program) { return program->getName() == name; });
}

std::vector<Program*> PresetManager::getProgramsInCategory(const char* name) const {
    const auto found = programsByCategory.find(name != nullptr ? name : "");
    return found != programsByCategory.end() ? found->second : std::vector<Program*>();
}

// ------------------------------------------------------------------------------- factory list for the host

const std::vector<std::string>& PresetManager::getIndexedFactoryProgramNames() {
    if (!factoryProgramRefs.empty()) return factoryProgramNames;
    for (std::size_t categoryIndex = 0; categoryIndex < categories.size(); ++categoryIndex) {
        const std::vector<Program*>& list = programsByCategory[categories[categoryIndex]];
        for (std::size_t programIndex = 0; programIndex < list.size(); ++programIndex) {
            if (!list[programIndex]->isFactoryPreset()) continue;
            factoryProgramRefs.push_back({categoryIndex, programIndex, list[programIndex]});
            factoryProgramNames.push_back(list[programIndex]->getFullName());
        }
    }
    return factoryProgramNames;
}

void PresetManager::selectFactoryProgramByIndex(std::size_t index) {
    if (index >= factoryProgramRefs.size()) return;
    const FactoryProgramRef& ref = factoryProgramRefs[index];
    // A later project chunk re-sorts its category, so the program is looked up by identity; the
    // recorded position is only the starting guess.
    std::size_t programIndex = ref.programIndex;
    const auto found = programsByCategory.find(categories[ref.categoryIndex]);
    if (found != programsByCategory.end()) {
        const std::vector<Program*>& list = found->second;
        const auto position = std::find(list.begin(), list.end(), ref.program);
        if (position != list.end()) programIndex = static_cast<std::size_t>(position - list.begin());
    }
    selectProgram(ref.categoryIndex, programIndex);
}
