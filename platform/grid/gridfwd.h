#pragma once

// The grid classes a window's header holds by pointer, declared without their
// definitions: the header names them, only the window's source includes the grid.

namespace platform::grid {
class Grid;
class LookupComboBox;
class LookupComboBoxProperties;
class RecordNavigator;
class TableView;
} // namespace platform::grid
