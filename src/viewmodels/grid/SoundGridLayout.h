#pragma once
// Geometry of the sound grid: one column width shared by every cue-group card, cells placed row by
// row, and the cell height that lets the visible rows fill the grid's height.
#include <cmath>
#include <optional>
#include <vector>

namespace kv {

class MainWindowViewModel;

// Column width while none has been computed.
inline constexpr double kDefaultColumnWidth = 80;
// Left and right margins of a cell: a row is the cell height plus these.
inline constexpr double kCellRowSpacing = 6;
// The grid's top and bottom padding, which the cards cannot use.
inline constexpr double kGridContainerPadding = 16;
// What a card takes from the list's width beside its columns: edge and body padding.
inline constexpr double kCardHorizontalChrome = 10;

// The new column width for a list of the given width, or nothing when it stays: no columns, no width,
// or a result within 0.1 of the current one (a NaN current width always changes).
std::optional<double> NextColumnWidth(double current, double listWidth, int gridColumns);
// The width the cells use: the computed one, or 80 while there is none (NaN).
double EffectiveColumnWidth(double calculated);

struct CellSlot {
    int Row = 0;
    int Column = 0;
    bool operator==(const CellSlot&) const = default;
};
// Columns used for placing: the grid's, or 8 when it has none.
int PlacementColumns(int gridColumns);
// Cell k of a card: row k / c, column k mod c.
CellSlot CellPosition(int index, int gridColumns);
// Rows a card of `count` cells fills.
int CellRows(int count, int gridColumns);

struct CueGroupShape {
    int Buttons = 0;
    bool IsCollapsed = false;
};
// The cell height that shares the available height among the visible rows (38 per card header, 6 per
// visible row, 20 for the margins; the rows share at least 100), clamped to 30..120. NaN when no row
// is visible and the grid has no rows to share with.
double GetDynamicCellHeight(const std::vector<CueGroupShape>& groups, int gridColumns, int gridRows, double available);
double GetDynamicCellHeight(const MainWindowViewModel& viewModel, double available);
// The cell height to write for a container of the given height, or nothing when the change would be
// 1 pixel or less (or there is nothing to compute).
std::optional<double> NextCellHeight(const MainWindowViewModel& viewModel, double containerHeight);

// The scroll offset that brings [top, top + height) into a viewport of the given height at `offset`,
// moving as little as possible; the offset stays within the content.
double ScrollOffsetToShow(double top, double height, double offset, double viewportHeight, double contentHeight);

} // namespace kv
