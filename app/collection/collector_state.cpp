#include "app/collection/collector_state.h"

#include "app/store/collection_database.h"

CollectorState::CollectorState(Text programDirectory)
    : programDirectory(std::move(programDirectory)) {}

CollectionDatabase CollectorState::Database() const {
  return CollectionDatabase(CollectionDatabase::PathIn(programDirectory));
}
