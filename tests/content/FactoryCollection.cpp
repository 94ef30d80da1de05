/*
 * Loads the presets of one resource folder once, in the constructor, and copies the results into
 * plain members, so the accessors need neither the engine nor the manager afterwards. The
 * parameter set comes first because the program factory is built over it. The manager then loads,
 * selects category 0, program 0, and is walked category by category to fill the list.
 */
#include "FactoryCollection.h"

#include "Logger.h"
#include "MeteringData.h"
#include "Parameters.h"
#include "Platform.h"
#include "PresetManager.h"
#include "ProgramFactory.h"
#include "VstSynth.h"

#include <memory>

FactoryCollection::FactoryCollection(const std::string& resourceFolder) {
    Platform::init("Calvane", "Calvane");
    Platform::setResourceDirectory(resourceFolder);

    // The engine defines the parameter set, as it does in the plug-in.
    MeteringData meter;
    Parameters parameters;
    std::make_unique<VstSynth>(meter)->defineParameters(parameters);
    // Defaults and names share one index, the same one each program's values are pushed in below.
    for (std::size_t index = 0; index < parameters.getCount(); ++index) {
        defaultValues.push_back(parameters.getNormalisedDefaultValue(index));
        names.push_back(parameters.getFullName(index));
    }

    Platform::Logger logger;
    ProgramFactory factory(parameters, "Calvane", "1.0.0", logger);
    PresetManager manager(factory);
    manager.loadPresets();
    manager.selectProgram(0, 0);
    allLoaded = manager.areAllPresetFilesLoaded();
    categoryNames = manager.getCategories();
    if (const Program* first = manager.getCurrentProgram(); first != nullptr) firstName = first->getName();

    for (const std::string& category : categoryNames) {
        for (const Program* program : manager.getProgramsInCategory(category.c_str())) {
            FactoryProgram entry{category, program->getName(), program->getFilePath(), {}, {}};
            for (std::size_t index = 0; index < program->getNumParameters(); ++index)
                entry.values.push_back(program->getParameterValue(index));
            entry.writtenDocument = factory.getYamlForProgram(program, false);
            list.push_back(std::move(entry));
        }
    }
    // Read last, so messages logged while the documents were written are kept too.
    logMessages = logger.getMessages();
}
