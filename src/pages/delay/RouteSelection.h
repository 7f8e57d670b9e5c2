#pragma once

// Makes output channel ch the current channel of every page. The equaliser page
// owns that choice; until it exists nothing happens. The current channel itself
// is never chosen again, so a click on it reloads nothing.
void SelectOutputRoute(int ch);
