#pragma once
// The window's place kept between runs, in the database (app/store/window_place.h).

#include <functional>
#include <memory>

struct CollectorState;
class MainWindow;

// Shows the window at the place the database keeps (its first place when none), and has its
// close keep the place it has then, before afterClose runs (where the program ends).
void ShowWindowAtKeptPlace(MainWindow& window, std::shared_ptr<const CollectorState> state,
                           std::function<void()> afterClose);
