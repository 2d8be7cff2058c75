#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

// The image control of the photo window: the picture stretched to the control.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Reads the picture from a file with Qt's image readers; false (and an empty
    // picture) when the file is no picture they can decode.
    bool loadFromFile(const QString& path);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// The goods photo: a window of 688 by 493 pixels filled by the picture.
class TFrmViewPicture : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmViewPicture(QWidget* owner = nullptr);

    PictureBox* cxImagePicture = nullptr;
};
