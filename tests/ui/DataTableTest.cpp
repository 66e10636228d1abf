// The shared result grid: column widths with a "*" column, a header border dragged, read-only text cells
// that follow their row, template cells built per row, row selection and the double tap.
#include "UiTestSupport.h"
#include "viewmodels/mvvm/ObjectListModel.h"

#include <QQuickWindow>
#include <QTest>

using namespace kv;

namespace {

// A row of the model under test. Name announces its changes and Number is CONSTANT, so a cell
// bound to Number is never told to read it again. The tests keep rows on the stack, declared
// before the model and the window, so both are gone before the rows they point to.
class Row : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName NOTIFY nameChanged)
    Q_PROPERTY(int Number READ Number CONSTANT)
public:
    Row(QString name, int number) : name_(std::move(name)), number_(number) {}
    QString Name() const { return name_; }
    // Emits even when the name is unchanged; the signal is what makes a bound cell read Name
    // again.
    void SetName(const QString& n)
    {
        name_ = n;
        emit nameChanged();
    }
    int Number() const { return number_; }
signals:
    void nameChanged();

private:
    QString name_;
    int number_;
};

// The "*" column gets 600 - 100 - 80 = 420 at the starting size. Columns with a role show that
// property as text, while the last one builds buttonCell, whose text starts with "#" so it can't
// be mistaken for a plain Number cell. The window counts double taps and keeps the last item for
// the tests to read.
constexpr const char* kTable = R"(
    import QtQuick
    import Korvalinde
    Window {
        id: w
        width: 600; height: 300; visible: true
        property var rows
        property int taps: 0
        property var tapped: null
        Component {
            id: buttonCell
            Text { required property var modelData; objectName: "Template"; text: "#" + modelData.Number }
        }
        DataTable {
            id: table
            objectName: "Table"
            anchors.fill: parent
            model: w.rows
            gridLines: "All"
            columns: [
                { header: "Name", width: 100, role: "Name" },
                { header: "Rest", width: "*", role: "Number" },
                { header: "Act", width: 80, delegate: buttonCell }
            ]
            onRowDoubleTapped: (index, item) => { w.taps += 1; w.tapped = item }
        }
    }
)";

// Unpacks the variant list so that widths compare as plain numbers; a missing property gives an
// empty list and a failed comparison.
QList<qreal> Widths(QObject* table)
{
    QList<qreal> out;
    for (const QVariant& v : table->property("columnWidths").toList()) out.append(v.toReal());
    return out;
}

// Goes from row to cell to text by object name. Each failed step returns its own marker, so a
// failed comparison shows how far the lookup got.
QString CellText(QObject* window, int row, int column)
{
    auto* r = kvtest::Named<QQuickItem>(window, QByteArray("DataTableRow" + QByteArray::number(row)).constData());
    if (!r) return "<no row>";
    // Searched below the row, because the cell names carry the column alone and repeat in the
    // other rows.
    auto* cell = kvtest::Named<QQuickItem>(r, QByteArray("DataTableCell" + QByteArray::number(column)).constData());
    if (!cell) return "<no cell>";
    // Takes the first visible direct child with a text property; hidden children are passed over.
    for (QQuickItem* child : cell->childItems())
        if (child->isVisible() && child->property("text").isValid()) return child->property("text").toString();
    return "<no text>";
}

} // namespace

TEST(DataTable, StarColumnTakesWhatTheFixedColumnsLeave)
{
    kvtest::TestApp t;
    ObjectListModel rows;
    auto window = t.Create(kTable, {{"rows", QVariant::fromValue<QObject*>(&rows)}});
    auto* quick = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quick));
    auto* table = kvtest::Named(window.get(), "Table");
    EXPECT_EQ(Widths(table), (QList<qreal>{100, 420, 80}));

    quick->resize(800, 300);
    // The resize may reach the content item some events later, so up to 20 rounds are allowed;
    // then 800 - 180 = 620 is left for the star column.
    for (int i = 0; i < 20 && quick->contentItem()->width() != 800; ++i) kvtest::ProcessEvents();
    EXPECT_EQ(Widths(table), (QList<qreal>{100, 620, 80}));
}

TEST(DataTable, TextCellsFollowTheirRowAndTemplateCellsGetTheRow)
{
    kvtest::TestApp t;
    Row a("alpha", 1), b("beta", 2);
    ObjectListModel rows;
    rows.appendObject(&a);
    rows.appendObject(&b);
    auto window = t.Create(kTable, {{"rows", QVariant::fromValue<QObject*>(&rows)}});
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow*>(window.get())));

    EXPECT_EQ(CellText(window.get(), 0, 0), "alpha");
    EXPECT_EQ(CellText(window.get(), 1, 1), "2");
    auto* row1 = kvtest::Named<QQuickItem>(window.get(), "DataTableRow1");
    ASSERT_TRUE(row1);
    // The template's object name is the same in all rows, hence the search inside row 1.
    auto* templ = kvtest::Named<QQuickItem>(row1, "Template");
    ASSERT_TRUE(templ);
    EXPECT_EQ(templ->property("text").toString(), "#2");

    b.SetName("gamma");
    // No events are processed after SetName, so the cell has to follow the signal at once.
    EXPECT_EQ(CellText(window.get(), 1, 0), "gamma");
}

TEST(DataTable, DraggingAHeaderBorderResizesItsColumn)
{
    kvtest::TestApp t;
    ObjectListModel rows;
    auto window = t.Create(kTable, {{"rows", QVariant::fromValue<QObject*>(&rows)}});
    auto* quick = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quick));
    auto* table = kvtest::Named(window.get(), "Table");

    // The border between the first two columns sits at x = 100 in the header row.
    QTest::mousePress(quick, Qt::LeftButton, {}, QPoint(100, 15));
    QTest::mouseMove(quick, QPoint(130, 15));
    QTest::mouseMove(quick, QPoint(160, 15));
    QTest::mouseRelease(quick, Qt::LeftButton, {}, QPoint(160, 15));
    // The full 60 pixels from press to release count: 100 + 60 = 160. The star column gives them
    // up, 420 - 60 = 360, and the sum stays 600.
    EXPECT_EQ(Widths(table), (QList<qreal>{160, 360, 80}));
}

TEST(DataTable, AClickSelectsARowAndADoubleTapReportsIt)
{
    kvtest::TestApp t;
    Row a("alpha", 1), b("beta", 2);
    ObjectListModel rows;
    rows.appendObject(&a);
    rows.appendObject(&b);
    auto window = t.Create(kTable, {{"rows", QVariant::fromValue<QObject*>(&rows)}});
    auto* quick = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quick));
    auto* table = kvtest::Named(window.get(), "Table");
    EXPECT_EQ(table->property("selectedIndex").toInt(), -1);

    // Header 30, rows 30 each: the second row's middle is at y = 75.
    QTest::mouseClick(quick, Qt::LeftButton, {}, QPoint(50, 75));
    // (75 - 30) / 30 = 1.5, which lies in row 1.
    EXPECT_EQ(table->property("selectedIndex").toInt(), 1);
    EXPECT_EQ(table->property("selectedItem").value<QObject*>(), &b);

    // y = 45 is the middle of row 0, not the row just clicked, so the selection has to move along
    // with the double tap.
    QTest::mouseDClick(quick, Qt::LeftButton, {}, QPoint(50, 45));
    // The two presses of a double click count as one double tap.
    EXPECT_EQ(window->property("taps").toInt(), 1);
    EXPECT_EQ(window->property("tapped").value<QObject*>(), &a);
    EXPECT_EQ(table->property("selectedIndex").toInt(), 0);
}

#include "DataTableTest.moc"
