// The goods photo of the page "Товарные группы" on a copy of the fixture: the
// picture stored with a goods item is shown at its own size in the photo window,
// a goods item without one (or with a stub of a few bytes) gives "Данные
// отсутствуют", and a damaged picture gives a message and no window.
#include "analysis/ViewPicture.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/grid/cardview.h"
#include "tests/workspace/programfixture.h"
#include "workspace/GoodsGroupTab.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A 120 x 80 JPEG: red on the left half, blue on the right.
QByteArray jpeg()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 60, 80, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

class GoodsPhoto : public support::ProgramTest
{
protected:
    void SetUp() override
    {
        start();
        login();
        tab = window->goodsGroupTab();
        ASSERT_NE(tab, nullptr);
        // The litre of milk (1) has a photo, the half litre (2) a damaged one, the
        // Russian cheese (3) a stub of 40 bytes, the Gouda (4) none.
        QByteArray damaged = jpeg().left(20);
        damaged.append(QByteArray(400, '\x5a'));
        store(1, jpeg());
        store(2, damaged);
        store(3, QByteArray(40, '\x11'));
    }

    void store(int goods, const QByteArray& picture)
    {
        auto connection = db.connection();
        {
            platform::db::Transaction transaction(*connection);
            platform::db::Statement update(*connection, transaction);
            update.setSql(QStringLiteral("update LISTWARES_EXT set FOTO = :FOTO where IDWARES = :IDWARES"));
            update.param(QStringLiteral("FOTO")).setBinary(picture);
            update.param(QStringLiteral("IDWARES")).setInt32(goods);
            update.execute();
            transaction.commit();
        }
        connection->close();
    }

    // The main module's goods editor over the dairy group, on one goods item.
    void standOn(int goods)
    {
        platform::dataset::Query& edit = KorvelDataModule->IBQueryEditWares;
        edit.close();
        edit.paramByName(QStringLiteral("ingroup")).setInt32(110);
        edit.open();
        ASSERT_TRUE(edit.locate(QStringLiteral("IDWARES"), {goods})) << goods;
    }

    GoodsGroupTab* tab = nullptr;
};

TEST_F(GoodsPhoto, StoredPictureIsShownAtItsSize)
{
    standOn(1);
    QSize shown;
    QColor left;
    QColor right;
    responder.onWindow(QStringLiteral("TFrmViewPicture"), [&](QDialog& dialog) {
        auto& view = static_cast<TFrmViewPicture&>(dialog);
        EXPECT_EQ(view.parent(), window.data());
        EXPECT_EQ(view.size(), QSize(688, 493));
        const QImage& picture = view.cxImagePicture->picture();
        shown = picture.size();
        left = picture.pixelColor(10, 40);
        right = picture.pixelColor(110, 40);
        dialog.close();
    });
    tab->ViewPictureItem->trigger();
    EXPECT_EQ(shown, QSize(120, 80));
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // Nothing is left in the current folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Data.jpeg"))));
}

struct NoPictureCase
{
    const char* name;
    int goods;
    const char* message;
};

class GoodsWithoutPicture : public GoodsPhoto, public ::testing::WithParamInterface<NoPictureCase>
{
};

TEST_P(GoodsWithoutPicture, ShowsAMessageAndNoWindow)
{
    const NoPictureCase& c = GetParam();
    standOn(c.goods);
    // A double click on the card does what "Просмотр" does.
    platform::grid::CardView& cards = *tab->cxGrid6DBCardView1;
    emit cards.doubleClicked(cards.model()->index(0, 0));
    EXPECT_EQ(responder.messageTexts(), QStringList{q(c.message)});
    for (const support::Shown& shown : responder.shown())
        EXPECT_NE(shown.kind, support::Shown::Kind::Window);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GoodsWithoutPicture,
    ::testing::Values(NoPictureCase{"None", 4, "Данные отсутствуют"},
                      NoPictureCase{"Stub", 3, "Данные отсутствуют"},
                      NoPictureCase{"Damaged", 2, "Изображение товара повреждено и не может быть показано"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodsPhoto, NoGoodsListOpenGivesTheMessage)
{
    KorvelDataModule->IBQueryEditWares.close();
    tab->ViewPictureItem->trigger();
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Данные отсутствуют")});
}

TEST_F(GoodsPhoto, CardViewListsTheGoodsEditorsRowsOnNoLevel)
{
    standOn(1);
    platform::grid::CardView& cards = *tab->cxGrid6DBCardView1;
    EXPECT_FALSE(cards.isVisibleTo(tab));
    EXPECT_EQ(cards.cardCount(), 4);
    EXPECT_TRUE(cards.cardLines(0).first().startsWith(q("Наименование товара")));
}

} // namespace
