/*
 * PictureBox holds one decoded image and paints it stretched over its whole area on a
 * window-coloured background; TFrmViewPicture fills a margin-free layout with a single PictureBox.
 */
#include "analysis/ViewPicture.h"

#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PictureBox::loadFromFile(const QString& path)
{
    QImageReader reader(path, "jpeg");
    // A file that is no JPEG is tried by its content.
    reader.setDecideFormatFromContent(true);
    // A failed read leaves a null image, so the old picture is always replaced.
    picture_ = reader.read();
    update();
    // The repaint after a failed read shows only the background.
    return !picture_.isNull();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // drawImage into rect() scales the image to the widget, ignoring its aspect ratio.
    if (!picture_.isNull())
        painter.drawImage(rect(), picture_);
}

TFrmViewPicture::TFrmViewPicture(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmViewPicture"));
    resize(688, 493);
    cxImagePicture = new PictureBox(this);
    cxImagePicture->setObjectName(QStringLiteral("cxImagePicture"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxImagePicture);
}
