#include "app/desktop/kept_window_place.h"

#include "app/collection/collector_state.h"
#include "app/desktop/main_window.h"
#include "app/store/collection_database.h"
#include "app/store/window_place.h"

void ShowWindowAtKeptPlace(MainWindow& window, std::shared_ptr<const CollectorState> state,
                           std::function<void()> afterClose) {
  const std::optional<WindowPlace> kept = ReadWindowPlace(state->Database());
  // A window that closes where it was kept writes nothing: the database is not rewritten
  // whole for a place it holds already.
  window.SetCloseHandler([&window, state, kept, afterClose = std::move(afterClose)] {
    if (const WindowPlace place = window.Place(); place != kept) WriteWindowPlace(state->Database(), place);
    if (afterClose) afterClose();
  });
  window.ShowAtPlace(kept);
}
