#pragma once

#include "platform/grid/tableview.h"

#include <QString>
#include <vector>

namespace platform::grid {

class BandHeader;
class BandedTableView;

// A band: a header above a run of columns.
class GridBand : public QObject
{
    Q_OBJECT
public:
    GridBand(BandedTableView* view, const QString& caption);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

private:
    BandedTableView* view_;
    QString caption_;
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
    std::vector<std::unique_ptr<GridBand>> bands_;
    std::vector<std::pair<const GridColumn*, GridBand*>> membership_;
    BandHeader* header_;
};

// The row of band captions above the column header.
class BandHeader : public QWidget
{
    Q_OBJECT
public:
    explicit BandHeader(BandedTableView* view);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BandedTableView* view_;
};

} // namespace platform::grid
