/*
 * Keeps the one process-wide CollectorState in a file-local unique_ptr. Globals dereferences it,
 * so it may be called only after InitGlobals and before ReleaseGlobals. Calling InitGlobals again
 * replaces the state, and references already handed out then dangle.
 */
#include "app/workflow/collector_state.h"

#include "app/store/collection_database.h"

CollectorState::CollectorState(Text programDirectory)
    : programDirectory(std::move(programDirectory)) {}

CollectionDatabase CollectorState::Database() const {
  return CollectionDatabase(CollectionDatabase::PathIn(programDirectory));
}

namespace {
std::unique_ptr<CollectorState> globals;
}

CollectorState& InitGlobals(Text programDirectory) {
  globals = std::make_unique<CollectorState>(std::move(programDirectory));
  return *globals;
}

CollectorState& Globals() { return *globals; }

void ReleaseGlobals() { globals.reset(); }
