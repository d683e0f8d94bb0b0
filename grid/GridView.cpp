// A grid on screen: the view over its grid, the cells it shows, their layout and widths, the
// header sort and the selection kept in step with the grid's. Its editing, its fixed columns
// and tips, and its keys and mouse are in GridViewEditing.cpp, GridViewFrozen.cpp and
// GridViewInput.cpp.

#include "grid/GridView.h"

#include "grid/GridData.h"
#include "grid/GridDelegate.h"
#include "grid/GridModel.h"

#include <QAbstractButton>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace grid {

GridView::GridView(QWidget* parent) : QTableView(parent) { init(nullptr); }

GridView::GridView(Grid* grid, QWidget* parent) : QTableView(parent) { init(grid); }

GridView::~GridView()
{
    // An editor still open goes with the view, its edit dropped without a signal: the window that
    // handles them may be going too.
    dropEditor();
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
}

void GridView::init(Grid* grid)
{
    m_ownGrid = new Grid(this);
    m_model = new GridModel(this);
    setItemDelegate(new GridDelegate(this));
    m_grid = m_ownGrid;
    setModel(m_model);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->viewport()->installEventFilter(this);
        h->viewport()->setMouseTracking(true);
    }
    // An empty fixed column (row numbers off) keeps the width of two digits, so that its cells
    // and the top-left cell stay within reach of the mouse.
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00")) +
                                      2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this));
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &GridView::headerClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &GridView::sectionResized);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        if (!m_scrollTips)
            return;
        Q_EMIT scrollTip(value + rowOffset());
        if (!m_scrollTipText.isEmpty())
            QToolTip::showText(QCursor::pos(), m_scrollTipText, this);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridView::viewSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &GridView::viewSelectionChanged);
    setGrid(grid);
}

void GridView::setGrid(Grid* grid)
{
    if (!grid)
        grid = m_ownGrid;
    if (isEditing())
        finishEditing(true);
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_model->swapGrid([this, grid] { m_grid = grid; });
    GridModel* m = m_model;
    m_connections << connect(grid, &Grid::cellsChanged, m,
                             [m](int r1, int c1, int r2, int c2) { m->cellsChanged(r1, c1, r2, c2); });
    m_connections << connect(grid, &Grid::rowsAboutToBeInserted, m,
                             [m](int a, int b) { m->rowsAboutToInsert(a, b); });
    m_connections << connect(grid, &Grid::rowsInserted, m, [m](int, int) { m->rowsInsertedDone(); });
    m_connections << connect(grid, &Grid::rowsAboutToBeRemoved, m,
                             [m](int a, int b) { m->rowsAboutToRemove(a, b); });
    m_connections << connect(grid, &Grid::rowsRemoved, m, [m](int, int) { m->rowsRemovedDone(); });
    m_connections << connect(grid, &Grid::aboutToReset, m, [this, m] {
        if (isEditing())
            finishEditing(true);
        m->beginReset();
    });
    m_connections << connect(grid, &Grid::reset, m, [m] { m->endReset(); });
    m_connections << connect(grid, &Grid::selectionChanged, this, &GridView::gridSelectionChanged);
    m_connections << connect(grid, &Grid::columnSettingsChanged, this, [this, m](int col) {
        m->columnChanged(col);
        applyColumn(col);
    });
    m_connections << connect(grid, &QObject::destroyed, this, [this] {
        if (m_grid == m_ownGrid)
            return;
        // The grid goes with its owner, typically a window whose grids go before its child views:
        // the view falls back on its own grid without a signal, which the window would handle
        // half destroyed.
        const QSignalBlocker quiet(this);
        m_model->swapGrid([this] { m_grid = m_ownGrid; });
    });
}

int GridView::rowOffset() const { return m_grid && m_grid->fixedRows() >= 1 ? 1 : 0; }
int GridView::colOffset() const { return m_grid && m_grid->fixedCols() >= 1 ? 1 : 0; }

int GridView::gridRow(const QModelIndex& index) const
{
    return index.isValid() ? index.row() + rowOffset() : -1;
}
int GridView::gridCol(const QModelIndex& index) const
{
    return index.isValid() ? index.column() + colOffset() : -1;
}

QModelIndex GridView::indexOf(int row, int col) const
{
    return m_model->index(row - rowOffset(), col - colOffset());
}

int GridView::rowAtPoint(const QPoint& p) const
{
    const int r = rowAt(p.y());
    return r < 0 ? -1 : r + rowOffset();
}

int GridView::colAtPoint(const QPoint& p) const
{
    const int c = columnAt(p.x());
    return c < 0 ? -1 : c + colOffset();
}

bool GridView::isCheckCell(int row, int col) const
{
    if (row < m_grid->fixedRows())
        return false;
    return m_grid->colDataType(col) == Grid::DataType::Boolean ||
           m_grid->checkState(row, col) != Grid::NoCheck;
}

bool GridView::isEditableCell(int row, int col) const
{
    return m_grid->editable() != Grid::Editable::None && row >= m_grid->fixedRows() &&
           col >= m_grid->fixedCols() && row < m_grid->rows() && col < m_grid->cols() &&
           !m_grid->isReadOnly(row, col) && !m_grid->colHidden(col);
}

// ---------------------------------------------------------------- layout

void GridView::applyLayout()
{
    if (!m_grid)
        return;
    horizontalHeader()->setVisible(rowOffset() == 1);
    verticalHeader()->setVisible(colOffset() == 1 && !m_grid->colHidden(0));
    if (m_grid->selectionMode() == Grid::SelectionMode::ListBox) {
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
    } else {
        setSelectionBehavior(SelectItems);
        setSelectionMode(ContiguousSelection);
    }
    for (int c = colOffset(); c < m_grid->cols(); ++c)
        applyColumn(c);
    updateFrozen();
    gridSelectionChanged();
}

void GridView::applyColumn(int col)
{
    if (col == 0 && colOffset() == 1) {
        verticalHeader()->setVisible(!m_grid->colHidden(0));
        return;
    }
    const int mc = col - colOffset();
    if (mc < 0 || mc >= m_model->columnCount())
        return;
    setColumnHidden(mc, m_grid->colHidden(col));
    const int w = m_grid->colWidth(col);
    if (w >= 0 && columnWidth(mc) != w) {
        m_applyingWidths = true;
        setColumnWidth(mc, w);
        m_applyingWidths = false;
    }
    if (mc < frozenCount())
        updateFrozen();
}

void GridView::sectionResized(int section, int, int newSize)
{
    if (section < frozenCount())
        updateFrozen();
    if (m_applyingWidths || !m_grid || isColumnHidden(section) || newSize <= 0)
        return;
    m_grid->setColWidth(section + colOffset(), newSize);
}

// ---------------------------------------------------------------- widths and header sort

void GridView::fitColumnWidths(int firstCol, int lastCol, int extraTwips)
{
    if (lastCol < 0 || lastCol >= m_grid->cols())
        lastCol = m_grid->cols() - 1;
    const int extra = twipsToPixels(std::max(0, extraTwips));
    for (int c = std::max(firstCol, colOffset()); c <= lastCol; ++c) {
        const int mc = c - colOffset();
        if (isColumnHidden(mc))
            continue;
        resizeColumnToContents(mc);
        const int width = std::max(columnWidth(mc) + extra, m_minimumWidths.value(c));
        if (width != columnWidth(mc))
            setColumnWidth(mc, width);
    }
}

void GridView::setMinimumColumnWidth(int col, int pixels)
{
    m_minimumWidths.insert(col, std::max(0, pixels));
    const int mc = col - colOffset();
    if (m_grid && mc >= 0 && mc < m_model->columnCount() && !isColumnHidden(mc) && columnWidth(mc) < pixels)
        setColumnWidth(mc, pixels);
}

namespace {

bool isMultiLine(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

// A cell drawn in the grid's font, without a check box of its own.
bool isPlainFormat(const CellFormat& f) { return f.font == 0 && f.fontSize == 0 && f.check == Grid::NoCheck; }

// A row shown as one line of text in the grid's font: no line break in its texts, no font or check
// box of its own, no check-box column.
bool isOneLine(const GridRow& row, bool checkColumn)
{
    if (checkColumn)
        return false;
    for (const QString& text : row.cells)
        if (isMultiLine(text))
            return false;
    for (const CellFormat& f : row.fmt)
        if (!isPlainFormat(f))
            return false;
    return true;
}

// The widest of many texts drawn in one font. Shaping a text takes microseconds, and a list has
// thousands of rows to a column: each text's width is first estimated by adding the advances of its
// characters, and only the widest few by that estimate are measured as drawn, where kerning and
// ligatures move them by a pixel or two. A text outside the Latin alphabets, whose characters may
// combine, is measured as drawn at once.
class WidestText
{
public:
    explicit WidestText(const QFont& font) : m_font(font), m_metrics(font) { m_advances.fill(-1); }

    void add(int row, const QString& text)
    {
        const qreal estimate = estimated(text);
        if (m_kept.size() == kKept && estimate <= m_kept.front().estimate)
            return;
        if (m_kept.size() == kKept) {
            std::pop_heap(m_kept.begin(), m_kept.end(), narrower);
            m_kept.pop_back();
        }
        m_kept.push_back({estimate, row, text});
        std::push_heap(m_kept.begin(), m_kept.end(), narrower);
    }

    // The row of the widest text as drawn; -1 without any.
    int row() const
    {
        const QFontMetrics drawn(m_font);
        int widest = -1;
        int row = -1;
        for (const Kept& k : m_kept) {
            const int width = drawn.horizontalAdvance(k.text);
            if (width > widest || (width == widest && k.row < row)) {
                widest = width;
                row = k.row;
            }
        }
        return row;
    }

private:
    static constexpr size_t kKept = 16;
    static constexpr char16_t kEstimated = 0x300; // below the combining marks
    struct Kept
    {
        qreal estimate;
        int row;
        QString text;
    };
    // The heap keeps the narrowest of the widest texts on top.
    static bool narrower(const Kept& a, const Kept& b) { return a.estimate > b.estimate; }

    qreal estimated(const QString& text)
    {
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.unicode() >= kEstimated)
                return m_metrics.horizontalAdvance(text);
            qreal& advance = m_advances[c.unicode()];
            if (advance < 0)
                advance = m_metrics.horizontalAdvance(c);
            sum += advance;
        }
        return sum;
    }

    QFont m_font;
    QFontMetricsF m_metrics;
    std::array<qreal, kEstimated> m_advances;
    std::vector<Kept> m_kept;
};

} // namespace

int GridView::sizeHintForColumn(int column) const
{
    if (!m_grid || column < 0 || column >= m_model->columnCount())
        return -1;
    ensurePolished();
    const int col = column + colOffset();
    const GridContent& content = m_grid->content();
    const bool checkColumn = m_grid->colDataType(col) == Grid::DataType::Boolean;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const auto drawnWidth = [&](int row) {
        const QModelIndex index = m_model->index(row, column);
        return itemDelegateForIndex(index)->sizeHint(option, index).width();
    };
    // The cells of one line in the grid's font differ only by their text: the widest text makes
    // the widest cell. The others are measured one by one.
    int hint = 0;
    std::optional<WidestText> widest;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        const int row = r + rowOffset();
        const GridRow& cells = content.rows[size_t(row)];
        const QString text = m_grid->displayText(row, col);
        if (checkColumn || (!cells.fmt.empty() && !isPlainFormat(cells.fmt[size_t(col)])) ||
            isMultiLine(text)) {
            hint = std::max(hint, drawnWidth(r));
            continue;
        }
        if (!widest)
            widest.emplace(m_model->fontOf(row, col).value<QFont>());
        widest->add(r, text);
    }
    if (const int row = widest ? widest->row() : -1; row >= 0)
        hint = std::max(hint, drawnWidth(row));
    if (m_editor && m_editCol == col)
        hint = std::max(hint, m_editor->sizeHint().width());
    return showGrid() ? hint + 1 : hint;
}

void GridView::fitRowHeights()
{
    // Measuring a row shapes the text of every cell in it, and a list has thousands of rows. Rows
    // of one line all take the height of the first of them, measured once; the others are measured
    // one by one, or all together when they are many.
    const int rows = m_model->rowCount();
    const GridContent& content = m_grid->content();
    bool checkColumn = false;
    for (int c = colOffset(); c < m_grid->cols(); ++c)
        checkColumn = checkColumn || m_grid->colDataType(c) == Grid::DataType::Boolean;
    QList<int> others;
    int sample = -1;
    for (int r = 0; r < rows; ++r) {
        if (!isOneLine(content.rows[size_t(r + rowOffset())], checkColumn))
            others.append(r);
        else if (sample < 0)
            sample = r;
    }
    if (sample >= 0) {
        // As the header sizes a row to its contents: the larger of the cells' and the header's.
        verticalHeader()->setDefaultSectionSize(
            std::max(sizeHintForRow(sample), verticalHeader()->sectionSizeHint(sample)));
    }
    if (others.size() > 64 && others.size() > rows / 4) {
        resizeRowsToContents();
        return;
    }
    for (int r : std::as_const(others))
        resizeRowToContents(r);
}

void GridView::setHeaderSort(bool on)
{
    m_headerSort = on;
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(on);
}

void GridView::headerClicked(int section)
{
    if (!m_headerSort || !m_grid)
        return;
    const int col = section + colOffset();
    const Grid::Sort order = (m_sortCol == col && m_sortOrder == Grid::Sort::GenericAscending)
                                 ? Grid::Sort::GenericDescending
                                 : Grid::Sort::GenericAscending;
    m_sortCol = col;
    m_sortOrder = order;
    m_grid->sortRange(GridRange{m_grid->fixedRows(), col, m_grid->rows() - 1, col}, order);
    horizontalHeader()->setSortIndicator(
        section, order == Grid::Sort::GenericAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    Q_EMIT afterSort(col, int(order));
}

// ---------------------------------------------------------------- selection

void GridView::gridSelectionChanged()
{
    if (m_syncing || !m_grid || m_model->resetting())
        return;
    m_syncing = true;
    QItemSelection sel;
    const int ro = rowOffset(), co = colOffset();
    const int lastModelCol = m_model->columnCount() - 1;
    if (m_grid->selectionMode() == Grid::SelectionMode::ListBox) {
        for (int r : m_grid->selectedRows())
            if (r >= ro && lastModelCol >= 0)
                sel.select(m_model->index(r - ro, 0), m_model->index(r - ro, lastModelCol));
    } else {
        const GridRange g = m_grid->selection();
        const int r1 = std::max(g.row1 - ro, 0), r2 = g.row2 - ro;
        const int c1 = std::max(g.col1 - co, 0), c2 = g.col2 - co;
        if (!g.isEmpty() && r1 <= r2 && c1 <= c2)
            sel.select(m_model->index(r1, c1), m_model->index(r2, c2));
    }
    const QModelIndex current = indexOf(m_grid->row(), m_grid->col());
    if (current.isValid())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    Q_EMIT selChange();
}

void GridView::viewSelectionChanged()
{
    if (m_syncing || !m_grid || m_model->resetting())
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    const int r = gridRow(cur), c = gridCol(cur);
    int rowSel = r, colSel = c;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    QList<int> rows;
    if (!selected.isEmpty()) {
        int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
        for (const QModelIndex& i : selected) {
            top = std::min(top, i.row());
            bottom = std::max(bottom, i.row());
            left = std::min(left, i.column());
            right = std::max(right, i.column());
        }
        if (cur.row() >= top && cur.row() <= bottom && cur.column() >= left && cur.column() <= right) {
            rowSel = (cur.row() == top ? bottom : top) + rowOffset();
            colSel = (cur.column() == left ? right : left) + colOffset();
        }
    }
    if (m_grid->selectionMode() == Grid::SelectionMode::ListBox) {
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows << i.row() + rowOffset();
        std::sort(rows.begin(), rows.end());
    }
    m_syncing = true;
    m_grid->selectFromView(r, c, rowSel, colSel, rows);
    m_syncing = false;
    Q_EMIT selChange();
}

} // namespace grid
