/*
 * Builds the state the whole process shares, and opens its database on demand.
 */
#include "app/collection/collector_state.h"

#include "app/store/collection_database.h"

CollectorState::CollectorState(Text programDirectory, Text databaseFile)
    : programDirectory(std::move(programDirectory)),
      databaseFile(databaseFile.empty() ? CollectionDatabase::PathIn(this->programDirectory)
                                        : std::move(databaseFile)) {}

CollectionDatabase CollectorState::Database() const { return CollectionDatabase(databaseFile); }
