#include "app/desktop/kept_window_place.h"

#include "app/collection/collector_state.h"
#include "app/desktop/main_window.h"
#include "app/store/collection_database.h"
#include "app/store/window_place.h"

void ShowWindowAtKeptPlace(MainWindow& window, std::shared_ptr<const CollectorState> state,
                           std::function<void()> afterClose) {
  window.SetCloseHandler([&window, state, afterClose = std::move(afterClose)] {
    WriteWindowPlace(state->Database(), window.Place());
    if (afterClose) afterClose();
  });
  window.ShowAtPlace(ReadWindowPlace(state->Database()));
}
