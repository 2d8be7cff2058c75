#pragma once

#include "platform/grid/tableview.h"

#include <QString>
#include <vector>

namespace platform::grid {

class BandHeader;
class BandedTableView;

// The MIME type of a band dragged between the band header and the customisation form; the
// data is the band's index in its view, as decimal text.
inline constexpr const char* kBandMimeType = "application/x-platform-grid-band";

// A band: a header above a run of columns. A hidden band hides its columns with it.
class GridBand : public QObject
{
    Q_OBJECT
public:
    GridBand(BandedTableView* view, const QString& caption);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    // Whether the band is offered in the view's customisation form.
    bool isVisibleForCustomization() const { return visibleForCustomization_; }
    void setVisibleForCustomization(bool on) { visibleForCustomization_ = on; }

private:
    BandedTableView* view_;
    QString caption_;
    bool visible_ = true;
    bool visibleForCustomization_ = true;
};

// A table view whose columns are gathered under bands, each with its own header above the
// column headers. A column joins a band with setColumnBand(); the band header spans the
// columns it holds, as they lie side by side on the screen.
class BandedTableView : public TableView
{
    Q_OBJECT
public:
    explicit BandedTableView(QWidget* parent = nullptr);

    GridBand* addBand(const QString& caption);
    int bandCount() const { return int(bands_.size()); }
    GridBand* band(int index) const { return bands_[std::size_t(index)].get(); }
    void setColumnBand(GridColumn* column, GridBand* band);
    GridBand* columnBand(const GridColumn* column) const;
    int indexOfBand(const GridBand* band) const;

    struct BandSpan
    {
        GridBand* band;
        int left; // viewport x of its first column
        int width;
    };
    // The band headers as drawn: one span per run of adjacent visible columns of a band.
    std::vector<BandSpan> bandSpans() const;
    BandHeader* bandHeader() const { return header_; }

private:
    friend class GridBand;
    void applyBandVisibility(GridBand* band);

    std::vector<std::unique_ptr<GridBand>> bands_;
    std::vector<std::pair<GridColumn*, GridBand*>> membership_;
    BandHeader* header_;
};

// The row of band captions above the column header. While the customisation form is shown a
// band can be dragged to it (and is hidden); a band dragged back from it is shown again.
class BandHeader : public QWidget
{
    Q_OBJECT
public:
    explicit BandHeader(BandedTableView* view);
    QSize sizeHint() const override;
    // What a band dropped on the header does: it is shown again.
    void dropBand(int band);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    BandedTableView* view_;
    QPoint pressPos_;
    GridBand* pressedBand_ = nullptr;
};

} // namespace platform::grid
