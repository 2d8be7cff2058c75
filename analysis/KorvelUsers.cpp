/*
 * Administers users, data roles and interface profiles from four lists of the main data module,
 * each shown in a grid with its own navigator and kept as cached updates until a save button
 * writes it on IBTransaction1. The constructor binds four data sources to the queries, builds the
 * views, adds extra navigator buttons, opens the lists and hooks key numbering for new users and
 * roles. Saving users first checks each changed account with StoredAccounts and refuses the whole
 * save on the first account that cannot log in. Leaving through a tab's exit button first resolves
 * the profile lists, then saves or drops that tab's list and closes.
 */
#include "analysis/KorvelUsers.h"

#include "data/KorvelData.h"
#include "data/StoredAccounts.h"
#include "kit/PageWidgets.h"
#include "platform/dataset/cachedsave.h"
#include "platform/dataset/field.h"
#include "platform/dataset/query.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/recordnavigator.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "ui_KorvelUsers.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <memory>

using PageWidgets::u;
using platform::dataset::Dataset;
using platform::dataset::DataSource;
using platform::dataset::Query;
using platform::grid::RecordNavigator;

namespace {

// Name of the dynamic property on the password editor that keeps the stored value while the editor
// shows empty.
const char kStoredValue[] = "storedPassword";

// The navigator buttons beyond the platform's own: append, refresh, bookmark and the
// filter button, which stays disabled. They sit in the navigator's row in the usual
// order (append after insert; refresh, bookmark and filter at the end).
void addNavigatorExtras(RecordNavigator* navigator, DataSource& source)
{
    // Insert positions are counted from the platform's own buttons: with Cancel at index 10,
    // refresh goes to 11, bookmark to 12 and filter to 13.
    auto* row = qobject_cast<QBoxLayout*>(navigator->layout());
    const auto make = [navigator](const char* name, const char* glyph, const QString& hint) {
        auto* button = new QToolButton(navigator);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(glyph));
        button->setToolTip(hint);
        button->setAutoRaise(true);
        return button;
    };
    QToolButton* append = make("navAppend", "⊕", u("добавить запись"));
    QToolButton* refresh = make("navRefresh", "↻", u("обновить набор"));
    QToolButton* bookmark = make("navBookmark", "⚑", u("закладка"));
    QToolButton* filter = make("navFilter", "▼", QString());
    bookmark->setCheckable(true);
    filter->setEnabled(false);
    row->insertWidget(row->indexOf(navigator->button(RecordNavigator::Insert)) + 1, append);
    const int end = row->indexOf(navigator->button(RecordNavigator::Cancel)) + 1;
    row->insertWidget(end, refresh);
    row->insertWidget(end + 1, bookmark);
    row->insertWidget(end + 2, filter);

    // The bookmarked record: a press remembers the current record, the next press
    // returns to it.
    auto marked = std::make_shared<int>(-1);
    // Recomputes every extra button from the dataset's state and runs on each change the data
    // source reports, so the buttons never lag behind the grid.
    const auto update = [&source, append, refresh, bookmark, marked] {
        Dataset* data = source.dataset();
        const bool active = data && data->isActive();
        const bool browsing = active && !data->isEditing();
        append->setEnabled(active && !data->isReadOnly());
        // Re-reading would drop the cached changes, so it waits until they are saved
        // or discarded.
        refresh->setEnabled(browsing && !data->updatesPending());
        // A bookmark past the last record, after deletes or a reload with fewer rows, is dropped:
        // with 5 records a mark at row 5 is reset to -1.
        if (!active || *marked >= data->recordCount())
            *marked = -1;
        bookmark->setEnabled(browsing && !data->isEmpty());
        bookmark->setChecked(*marked >= 0);
    };
    QObject::connect(append, &QToolButton::clicked, navigator, [&source] {
        platform::ui::guarded([&] {
            // Append is done only on an open dataset; a closed or missing one makes the press do
            // nothing.
            if (Dataset* data = source.dataset(); data && data->isActive())
                data->append();
        });
    });
    QObject::connect(refresh, &QToolButton::clicked, navigator, [&source, update] {
        platform::ui::guarded([&] {
            Dataset* data = source.dataset();
            if (!data || !data->isActive())
                return;
            // A record in edit joins the pending changes, which a reload would drop.
            data->checkBrowseMode();
            if (data->updatesPending())
                return;
            // The row number, not the record, is restored: after the reload the cursor returns to
            // the same position when it still exists, otherwise it stays where the reopen left it.
            const int row = data->currentRow();
            data->close();
            data->open();
            if (row >= 0 && row < data->recordCount())
                data->moveTo(row);
        });
        // Called after the guarded body as well, so the buttons follow the state whether the
        // reload ran, was skipped or failed.
        update();
    });
    QObject::connect(bookmark, &QToolButton::clicked, navigator, [&source, marked, update] {
        platform::ui::guarded([&] {
            Dataset* data = source.dataset();
            if (!data || !data->isActive())
                return;
            // The button toggles: the first press stores the current row, the next moves back to
            // it and clears the mark.
            if (*marked >= 0) {
                data->moveTo(*marked);
                *marked = -1;
            } else {
                *marked = data->currentRow();
            }
        });
        update();
    });
    QObject::connect(&source, &DataSource::currentRowChanged, navigator, update);
    QObject::connect(&source, &DataSource::rowChanged, navigator, update);
    QObject::connect(&source, &DataSource::rowsInserted, navigator, update);
    QObject::connect(&source, &DataSource::rowsRemoved, navigator, update);
    QObject::connect(&source, &DataSource::stateChanged, navigator, update);
    QObject::connect(&source, &DataSource::dataReset, navigator, update);
    QObject::connect(&source, &DataSource::datasetChanged, navigator, update);
    QObject::connect(&source, &DataSource::activeChanged, navigator, update);
    update();
}

} // namespace

// The password column: a stored password shows as a fixed row of asterisks (its
// stored form is no text for anyone to read, and its length says nothing), and the
// editor opens empty. Text typed there becomes the new password, which the data
// module stores as its derived key; leaving the editor empty keeps the stored one.
class StoredPasswordProperties : public platform::grid::EditProperties
{
public:
    using EditProperties::EditProperties;

    bool showsOwnText() const override { return true; }
    std::optional<QString> displayText(const QVariant& value) const override
    {
        // Null and empty values show as empty text, so only a row that has a password shows the
        // asterisks.
        return value.isNull() || value.toString().isEmpty() ? QString() : QStringLiteral("********");
    }
    QWidget* createEditor(QWidget* parent) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    void setEditorValue(QWidget* editor, const QVariant& value) const override
    {
        // The stored value rides on the editor itself so that editorValue can hand it back when
        // nothing is typed.
        editor->setProperty(kStoredValue, value);
        static_cast<QLineEdit*>(editor)->clear();
    }
    QVariant editorValue(QWidget* editor) const override
    {
        const QString typed = static_cast<QLineEdit*>(editor)->text();
        // An untouched editor returns the stored value unchanged, so opening and leaving the cell
        // never changes the password.
        return typed.isEmpty() ? editor->property(kStoredValue) : QVariant(typed);
    }
};

TFrmUsersDeals::TFrmUsersDeals(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmUsersDeals>())
{
    // Checked before setupUi: every handler below dereferences KorvelDataModule without checking
    // it again.
    if (KorvelDataModule == nullptr)
        throw platform::AppError(u("Модуль данных не создан"));
    ui->setupUi(this);
    cxPageControl1 = ui->cxPageControl1;
    cxGrid1 = ui->cxGrid1;
    cxGrid2 = ui->cxGrid2;
    cxGrid3 = ui->cxGrid3;
    cxGrid4 = ui->cxGrid4;
    cxDBNavigator1 = ui->cxDBNavigator1;
    cxDBNavigator2 = ui->cxDBNavigator2;
    cxDBNavigator3 = ui->cxDBNavigator3;
    cxDBNavigator4 = ui->cxDBNavigator4;

    TKorvelDataModule& data = *KorvelDataModule;
    DSUsers.setObjectName(QStringLiteral("DSUsers"));
    DSUsers.setDataset(&data.IBQueryUsers);
    DSRole.setObjectName(QStringLiteral("DSRole"));
    DSRole.setDataset(&data.IBQueryRole);
    DSMenu.setObjectName(QStringLiteral("DSMenu"));
    DSMenu.setDataset(&data.IBQueryMenu);
    DSMenuDetails.setObjectName(QStringLiteral("DSMenuDetails"));
    DSMenuDetails.setDataset(&data.IBQueryMenuDetails);

    createUsersView();
    createRolesView();
    createMenuViews();
    setUpNavigator(cxDBNavigator1, DSUsers);
    setUpNavigator(cxDBNavigator2, DSRole);
    setUpNavigator(cxDBNavigator3, DSMenu);
    setUpNavigator(cxDBNavigator4, DSMenuDetails);

    openDatasets();
    // Attached once nothing can fail any more: the destructor takes them off again.
    data.IBQueryUsers.events.onNewRecord = [this](Dataset& d) { assignNextKey(d, QStringLiteral("IDUSER")); };
    data.IBQueryRole.events.onNewRecord = [this](Dataset& d) { assignNextKey(d, QStringLiteral("IDROLE")); };

    using platform::ui::guardedSlot;
    connect(ui->cxButton2, &QPushButton::clicked, this, guardedSlot([this] { cxButton2Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    // cxButton5 runs the same handler as cxButton1, so both leave through the users' list.
    connect(ui->cxButton5, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, guardedSlot([this] { cxButton4Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));
    connect(ui->cxButton6, &QPushButton::clicked, this, guardedSlot([this] { cxButton6Click(); }));
    // "Добавить список" has no handler.
}

TFrmUsersDeals::~TFrmUsersDeals()
{
    if (KorvelDataModule == nullptr)
        return;
    TKorvelDataModule& data = *KorvelDataModule;
    data.IBQueryUsers.events.onNewRecord = nullptr;
    data.IBQueryRole.events.onNewRecord = nullptr;
    // Details first, lists last: the users' lookups read the lists until the end.
    // The window's close has settled every edit; what is left goes with it.
    for (Query* query : {&data.IBQueryMenuDetails, &data.IBQueryUsers, &data.IBQueryMenu, &data.IBQueryRole}) {
        query->cancel();
        query->close();
    }
}

void TFrmUsersDeals::openDatasets()
{
    TKorvelDataModule& data = *KorvelDataModule;
    // The lists first, so the users' choice columns find their names at once.
    for (Query* query :
         {&data.IBQueryRole, &data.IBQueryMenu, &data.IBQueryUsers, &data.IBQueryMenuDetails}) {
        // Each list is closed before opening, so an already open one is read again from the
        // database instead of keeping its old rows and changes.
        query->close();
        query->open();
    }
}

platform::grid::TableView* TFrmUsersDeals::addView(platform::grid::Grid* grid, const char* name,
                                                   DataSource& source)
{
    auto* view = new platform::grid::TableView;
    view->setObjectName(QString::fromLatin1(name));
    view->setDataSource(&source);
    view->setGroupByBoxVisible(false);
    // The view becomes the grid's single level; its tab row is hidden because there is nothing to
    // switch between.
    grid->addLevel(QString(), 0, view);
    grid->setLevelTabsVisible(false);
    return view;
}

void TFrmUsersDeals::createUsersView()
{
    using platform::grid::GridColumn;
    cxGrid1DBTableView1 = addView(cxGrid1, "cxGrid1DBTableView1", DSUsers);
    platform::grid::TableView& view = *cxGrid1DBTableView1;
    view.setAppending(true);
    GridColumn* id = view.createColumn(QStringLiteral("IDUSER"));
    id->setVisible(false);
    id->setVisibleForCustomization(false);
    view.createColumn(QStringLiteral("ANAME"), u("Пользователь"));
    view.createColumn(QStringLiteral("LOGIN"), u("Логин"));
    // The properties objects are held by the window for as long as the columns use them.
    password_ = std::make_unique<StoredPasswordProperties>();
    view.createColumn(QStringLiteral("PASSWORD"), u("Пароль"))->setProperties(password_.get());

    // Each choice stores the row's key and shows its name.
    menuList_ = std::make_unique<platform::grid::LookupComboBoxProperties>();
    menuList_->setKeyFieldNames(QStringLiteral("IDMENU"));
    menuList_->setListColumns({{.fieldName = QStringLiteral("NAME")}});
    menuList_->setListSource(&DSMenu);
    view.createColumn(QStringLiteral("AMENU"), u("Допуск к интерфейсу"))->setProperties(menuList_.get());
    roleList_ = std::make_unique<platform::grid::LookupComboBoxProperties>();
    roleList_->setKeyFieldNames(QStringLiteral("IDROLE"));
    roleList_->setListColumns({{.fieldName = QStringLiteral("ROLE")}});
    roleList_->setListSource(&DSRole);
    view.createColumn(QStringLiteral("AROLE"), u("Допуск к данным"))->setProperties(roleList_.get());
}

void TFrmUsersDeals::createRolesView()
{
    cxGrid2DBTableView1 = addView(cxGrid2, "cxGrid2DBTableView1", DSRole);
    platform::grid::GridColumn* id = cxGrid2DBTableView1->createColumn(QStringLiteral("IDROLE"));
    id->setVisible(false);
    id->setVisibleForCustomization(false);
    cxGrid2DBTableView1->createColumn(QStringLiteral("ROLE"),
                                      u("Наименование допуска в соответствии с данными в базе"));
}

void TFrmUsersDeals::createMenuViews()
{
    cxGrid3DBTableView1 = addView(cxGrid3, "cxGrid3DBTableView1", DSMenu);
    // Unlike users and roles, IDMENU stays visible in both profile grids.
    cxGrid3DBTableView1->createColumn(QStringLiteral("IDMENU"));
    cxGrid3DBTableView1->createColumn(QStringLiteral("NAME"), u("Наименование допуска к интерфейсу"));

    cxGrid4DBTableView1 = addView(cxGrid4, "cxGrid4DBTableView1", DSMenuDetails);
    cxGrid4DBTableView1->createColumn(QStringLiteral("IDMENU"));
    cxGrid4DBTableView1->createColumn(QStringLiteral("AFORM"), u("Место расположения"));
    cxGrid4DBTableView1->createColumn(QStringLiteral("AOBJECT"), u("Элемент"));
    activeChoice_ = std::make_unique<platform::grid::ImageComboBoxProperties>();
    // AACTIVE stores 1 for "Да" and 2 for "Нет".
    activeChoice_->setItems({{.value = 1, .description = u("Да")}, {.value = 2, .description = u("Нет")}});
    cxGrid4DBTableView1->createColumn(QStringLiteral("AACTIVE"), u("Влючить"))
        ->setProperties(activeChoice_.get());
}

void TFrmUsersDeals::setUpNavigator(RecordNavigator* navigator, DataSource& source)
{
    navigator->setDataSource(&source);
    const std::pair<RecordNavigator::Button, const char*> hints[] = {
        {RecordNavigator::First, "первая запись"},
        {RecordNavigator::PriorPage, "предыдущая группа записей"},
        {RecordNavigator::Prior, "предыдущая запись"},
        {RecordNavigator::Next, "следующая запись"},
        {RecordNavigator::NextPage, "следующая группа записей"},
        {RecordNavigator::Last, "последняя запись"},
        {RecordNavigator::Insert, "вставить запись по месту"},
        {RecordNavigator::Delete, "удалить запись"},
        {RecordNavigator::Edit, "редактировать"},
        {RecordNavigator::Post, "завершить редактирование"},
        {RecordNavigator::Cancel, "отменить изменения"},
    };
    for (const auto& [button, hint] : hints)
        navigator->setButtonHint(button, u(hint));
    // The extra buttons follow the same data source as the navigator's own buttons.
    addNavigatorExtras(navigator, source);
}

void TFrmUsersDeals::assignNextKey(Dataset& dataset, const QString& keyField)
{
    // One more than the largest key among the records read and those added since;
    // the new record itself holds no key yet.
    platform::dataset::Field& key = dataset.fieldByName(keyField);
    // Starts at 0, so an empty list gives key 1; keys 3, 7 and a null give 8.
    int largest = 0;
    for (int row = 0; row < dataset.recordCount(); ++row)
        if (!key.isNullAt(row))
            largest = std::max(largest, key.valueAt(row).toInt());
    key.setAsInteger(largest + 1);
}

void TFrmUsersDeals::refuseAccountsThatCannotLogIn()
{
    TKorvelDataModule& data = *KorvelDataModule;
    Query& users = data.IBQueryUsers;
    const Query& roles = data.IBQueryRole;
    const platform::dataset::Field& name = users.fieldByName(QStringLiteral("ANAME"));
    const platform::dataset::Field& login = users.fieldByName(QStringLiteral("LOGIN"));
    const platform::dataset::Field& password = users.fieldByName(QStringLiteral("PASSWORD"));
    const platform::dataset::Field& role = users.fieldByName(QStringLiteral("AROLE"));
    for (int row = 0; row < users.recordCount(); ++row) {
        // The record in edit is checked as typed, before its post refuses an empty
        // field by the column's name.
        const bool editing = users.isEditing() && row == users.currentRow();
        // Only rows with pending updates and the row in edit are checked; unchanged accounts are
        // never refused.
        if (!editing && !users.pendingUpdateAt(row))
            continue;
        // A role removed in the roles' tab counts as none.
        const bool hasRole =
            !role.isNullAt(row) &&
            (!roles.isActive() || roles.findRow(QStringLiteral("IDROLE"), {role.valueAt(row)}) >= 0);
        const QString loginText = login.valueAt(row).toString();
        const QString shownName = name.valueAt(row).toString().trimmed();
        // The account's name falls back to the trimmed login when ANAME is blank; an empty
        // returned reason means the account can log in.
        const QString reason = StoredAccounts::whyLoginCannotMatch(
            shownName.isEmpty() ? loginText.trimmed() : shownName, loginText, password.valueAt(row).toString(),
            hasRole);
        if (!reason.isEmpty()) {
            // The cursor moves to the refused account so the user sees it; the record in edit is
            // already current.
            if (!editing)
                users.moveTo(row);
            // The error leaves every change pending: nothing has been written yet.
            throw platform::AppError(reason + u("\n\nИзменения не сохранены."));
        }
    }
}

void TFrmUsersDeals::save(std::initializer_list<Query*> queries)
{
    TKorvelDataModule& data = *KorvelDataModule;
    // Accounts are checked only when the users' list is among those saved; roles and profiles are
    // saved without it.
    if (std::find(queries.begin(), queries.end(), &data.IBQueryUsers) != queries.end())
        refuseAccountsThatCannotLogIn();
    // All the given lists go in one call on IBTransaction1, in the order given.
    platform::dataset::saveCachedUpdates({queries.begin(), queries.end()}, data.IBTransaction1);
}

void TFrmUsersDeals::resolveProfiles()
{
    TKorvelDataModule& data = *KorvelDataModule;
    Query* profiles[] = {&data.IBQueryMenu, &data.IBQueryMenuDetails};
    // Records in edit are posted first so they count as pending updates in the check below.
    for (Query* query : profiles)
        if (query->isEditing())
            query->post();
    // With nothing pending in either profile list, no question is asked.
    if (std::none_of(std::begin(profiles), std::end(profiles), [](Query* q) { return q->updatesPending(); }))
        return;
    if (platform::ui::askYesNo(u("Сохранить изменения допусков к интерфейсу?"))) {
        save({&data.IBQueryMenu, &data.IBQueryMenuDetails});
    } else {
        // A "no" drops the profile changes without touching the transaction.
        for (Query* query : profiles)
            query->cancelUpdates();
    }
}

void TFrmUsersDeals::leave(Query& query)
{
    // A save that fails keeps the window open with every change still pending: the
    // error goes to the default display, and closing would drop the changes.
    resolveProfiles();
    // A record in edit is posted first; pending changes ask "Сохранить изменения?".
    if (query.isEditing())
        query.post();
    // The question comes only when the list has pending changes; with none, the else branch still
    // runs and rolls back IBTransaction1.
    if (query.updatesPending() && platform::ui::askYesNo(u("Сохранить изменения?"))) {
        // If this save throws, close below is skipped, so the window stays open with the changes
        // pending.
        save({&query});
    } else {
        query.cancelUpdates();
        // Cancelling the cached updates drops them in memory; the rollback ends whatever
        // IBTransaction1 still holds.
        KorvelDataModule->IBTransaction1.rollback();
    }
    close();
}

void TFrmUsersDeals::cxButton2Click()
{
    // Saves only the users' list; accounts that cannot log in stop it with an error before
    // anything is written.
    save({&KorvelDataModule->IBQueryUsers});
}

void TFrmUsersDeals::cxButton1Click()
{
    leave(KorvelDataModule->IBQueryUsers);
}

void TFrmUsersDeals::cxButton4Click()
{
    // The roles' list is saved alone, without the account check.
    save({&KorvelDataModule->IBQueryRole});
}

void TFrmUsersDeals::cxButton6Click()
{
    // The profiles before their entries, which refer to them.
    save({&KorvelDataModule->IBQueryMenu, &KorvelDataModule->IBQueryMenuDetails});
}

void TFrmUsersDeals::cxButton3Click()
{
    // Leaves through the roles' list, after the profile lists are resolved in the same way as for
    // the users.
    leave(KorvelDataModule->IBQueryRole);
}
