/*
 * Turns pixel sizes, column and row counts and group shapes into column widths, cell slots, cell
 * heights and scroll offsets, without writing anything back. NextCellHeight takes off the grid's
 * padding, has the view model's groups reduced to plain shapes, and passes those to the height
 * formula. NextColumnWidth and NextCellHeight return nothing for a negligible change, so the
 * caller can skip the write.
 */
#include "viewmodels/grid/SoundGridLayout.h"

#include "viewmodels/main/MainWindowViewModel.h"

#include <algorithm>

namespace kv {

std::optional<double> NextColumnWidth(double current, double listWidth, int gridColumns)
{
    // The negated comparison also rejects a NaN width, which listWidth <= 0 would let through.
    if (gridColumns <= 0 || !(listWidth > 0)) return std::nullopt;
    const double usable = listWidth - kCardHorizontalChrome;
    if (usable <= 0) return std::nullopt;
    // A list 810 wide with 8 columns gives 800 / 8 = 100.
    const double width = usable / gridColumns;
    if (!std::isnan(current) && std::abs(width - current) < 0.1) return std::nullopt;
    return width;
}

double EffectiveColumnWidth(double calculated) { return std::isnan(calculated) ? kDefaultColumnWidth : calculated; }

int PlacementColumns(int gridColumns) { return gridColumns <= 0 ? 8 : gridColumns; }

CellSlot CellPosition(int index, int gridColumns)
{
    const int c = PlacementColumns(gridColumns);
    return {index / c, index % c};
}

int CellRows(int count, int gridColumns)
{
    const int c = PlacementColumns(gridColumns);
    // Rounds up: 9 cells in 8 columns give (9 + 7) / 8 = 2 rows.
    return count <= 0 ? 0 : (count + c - 1) / c;
}

double GetDynamicCellHeight(const std::vector<CueGroupShape>& groups, int gridColumns, int gridRows, double available)
{
    double headers = 0;
    int rows = 0;
    for (const CueGroupShape& g : groups) {
        headers += 38;
        if (!g.IsCollapsed) rows += CellRows(g.Buttons, gridColumns);
    }
    const double used = rows * kCellRowSpacing + headers + 20;
    double cell;
    // Two open groups of 16 buttons in 8 columns make 4 rows and use 24 + 76 + 20 = 120; of 520
    // available, 400 / 4 = 100 per cell.
    if (rows >= 1) cell = std::max(available - used, 100.0) / rows;
    else if (gridRows > 0) cell = (available - used) / gridRows;
    else return std::nan("");
    return std::clamp(cell, 30.0, 120.0);
}

double GetDynamicCellHeight(const MainWindowViewModel& viewModel, double available)
{
    std::vector<CueGroupShape> groups;
    for (const CueGroupViewModel* g : viewModel.CueGroups().toList())
        groups.push_back({g->ButtonsModel()->count(), g->IsCollapsed()});
    return GetDynamicCellHeight(groups, viewModel.GridColumns(), viewModel.GridRows(), available);
}

std::optional<double> NextCellHeight(const MainWindowViewModel& viewModel, double containerHeight)
{
    const double available = containerHeight - kGridContainerPadding;
    if (!(available > 0)) return std::nullopt;
    const double cell = GetDynamicCellHeight(viewModel, available);
    if (std::isnan(cell) || std::abs(viewModel.CellHeight() - cell) <= 1) return std::nullopt;
    return cell;
}

double ScrollOffsetToShow(double top, double height, double offset, double viewportHeight, double contentHeight)
{
    double next = offset;
    if (top < offset) next = top;
    else if (top + height > offset + viewportHeight) next = top + height - viewportHeight;
    // A cell taller than the viewport shows its top.
    if (height > viewportHeight) next = top;
    // The inner max keeps the upper bound at 0 when the content is shorter than the viewport;
    // std::clamp needs its bounds in order.
    return std::clamp(next, 0.0, std::max(0.0, contentHeight - viewportHeight));
}

} // namespace kv
