#include "dialogmacros.h"
#include "ui_dialogmacros.h"

#include "macroengine.h"
#include "treeview.h"

#include <QCloseEvent>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>
#include <QSettings>
#include <QStandardItemModel>

namespace {

// Folder names that the catalogue translates; any other folder name shows as it is.
[[maybe_unused]] const char *const TranslatedFolderNames[] = {
    QT_TRANSLATE_NOOP("DialogMacros", "Document"),
    QT_TRANSLATE_NOOP("DialogMacros", "Structure"),
    QT_TRANSLATE_NOOP("DialogMacros", "Mathematics"),
    QT_TRANSLATE_NOOP("DialogMacros", "List"),
    QT_TRANSLATE_NOOP("DialogMacros", "Table"),
    QT_TRANSLATE_NOOP("DialogMacros", "Figure"),
};

QString translatedFolderName(const QString &name)
{
    if (name.isEmpty())
        return name;
    return QCoreApplication::translate("DialogMacros", name.toUtf8().constData());
}

QString storedName(const QStandardItem *item)
{
    return item->data(DialogMacros::NameRole).toString();
}

// The macro's own name: the part after the folder.
QString ownName(const QString &fullName)
{
    return fullName.mid(fullName.indexOf(QLatin1Char('/')) + 1);
}

QString folderPart(const QString &fullName)
{
    const int slash = fullName.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fullName.left(slash);
}

bool isFolder(const QStandardItem *item)
{
    return !(item->flags() & Qt::ItemIsEditable);
}

QStandardItem *newFolderItem()
{
    auto *item = new QStandardItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    return item;
}

QStandardItem *newMacroItem()
{
    auto *item = new QStandardItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled |
                   Qt::ItemIsDragEnabled);
    return item;
}

} // namespace

DialogMacros::DialogMacros(MacroEngine &engine, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogMacros)
    , _engine(engine)
{
    ui->setupUi(this);
    // The main window alone decides when the program ends, even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    QTreeView *formTree = ui->tree;
    auto *tree = new TreeView(this);
    tree->setObjectName(formTree->objectName());
    tree->setGeometry(formTree->geometry());
    // The tree takes the form tree's place in the Tab order and has the first focus.
    QWidget::setTabOrder(formTree, tree);
    formTree->setFocusPolicy(Qt::NoFocus);
    formTree->hide();
    formTree->deleteLater();
    ui->tree = tree;
    tree->setFocus();

    _model = new QStandardItemModel(0, 1, this);
    QMap<QString, QStandardItem *> folders;
    for (const Macro &macro : _engine.orderedMacros()) {
        QStandardItem *parentItem = _model->invisibleRootItem();
        const QString folder = folderPart(macro.name);
        if (!folder.isEmpty()) {
            QStandardItem *folderItem = folders.value(folder);
            if (!folderItem) {
                folderItem = newFolderItem();
                folderItem->setText(translatedFolderName(folder));
                folderItem->setData(folder, NameRole);
                _model->appendRow(folderItem);
                folders.insert(folder, folderItem);
            }
            parentItem = folderItem;
        }
        if (macro.isFolderPlaceholder())
            continue;
        QStandardItem *item = newMacroItem();
        item->setText(ownName(macro.name));
        item->setData(macro.name, NameRole);
        parentItem->appendRow(item);
    }

    tree->setModel(_model);
    tree->setDragEnabled(true);
    tree->setDropIndicatorShown(true);
    tree->setDragDropMode(QAbstractItemView::InternalMove);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One column without a title: its header would only read "1".
    tree->setHeaderHidden(true);

    connect(tree, &QAbstractItemView::pressed, this, &DialogMacros::onClicked);
    connect(ui->plainTextEdit, &QPlainTextEdit::textChanged, this,
            qOverload<>(&DialogMacros::setModified));
    for (QLineEdit *edit : {ui->lineEditDescription, ui->lineEditKeys, ui->lineEditLeftWord}) {
        connect(edit, &QLineEdit::textChanged, this,
                qOverload<const QString &>(&DialogMacros::setModified));
    }
    connect(ui->checkBoxReadOnly, &QCheckBox::toggled, this, &DialogMacros::setMacroReadOnly);
    connect(_model, &QStandardItemModel::itemChanged, this, &DialogMacros::onItemChanged);
    connect(_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &DialogMacros::followMovedItem);
    connect(ui->pushButtonNewMacro, &QPushButton::clicked, this, &DialogMacros::onNewItem);
    connect(ui->pushButtonNewFolder, &QPushButton::clicked, this, &DialogMacros::onNewFolder);
    connect(ui->pushButtonDeleteMacro, &QPushButton::clicked, this, &DialogMacros::deleteCurrent);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QWidget::close);

    showMacro(QString());
}

DialogMacros::~DialogMacros()
{
    delete ui;
}

QString DialogMacros::positionName(const QStandardItem *item) const
{
    const QStandardItem *folder = item->parent();
    if (!folder)
        return item->text();
    return storedName(folder) + QLatin1Char('/') + item->text();
}

// The form reads and writes a macro under the name the store holds it by. An item whose move or
// new name the store refused shows a name that may belong to another macro, which must not be
// touched through this item.
QString DialogMacros::bindingName(const QStandardItem *item) const
{
    return storedName(item);
}

void DialogMacros::showMacro(const QString &name)
{
    ui->label->setText(tr("Description:"));
    const Macro macro = _engine.macro(name);
    ui->plainTextEdit->setPlainText(macro.content);
    ui->lineEditDescription->setText(macro.description);
    ui->lineEditKeys->setText(macro.keys);
    ui->lineEditLeftWord->setText(macro.leftWord);
    _modified = false;
    ui->checkBoxReadOnly->setChecked(macro.readOnly);
    ui->plainTextEdit->setReadOnly(macro.readOnly);
    ui->lineEditDescription->setReadOnly(macro.readOnly);
    const bool enabled = !macro.name.isEmpty();
    ui->plainTextEdit->setEnabled(enabled);
    ui->lineEditDescription->setEnabled(enabled);
    ui->lineEditKeys->setEnabled(enabled);
    ui->lineEditLeftWord->setEnabled(enabled);
    ui->checkBoxReadOnly->setEnabled(enabled);
}

void DialogMacros::showFolder(const QString &name)
{
    ui->plainTextEdit->clear();
    ui->plainTextEdit->setEnabled(false);
    ui->lineEditKeys->clear();
    ui->lineEditKeys->setEnabled(false);
    ui->lineEditLeftWord->clear();
    ui->lineEditLeftWord->setEnabled(false);
    ui->checkBoxReadOnly->setEnabled(false);
    ui->lineEditDescription->setText(translatedFolderName(name));
    ui->lineEditDescription->setEnabled(true);
    ui->lineEditDescription->setReadOnly(false);
    ui->label->setText(tr("Name:"));
    _modified = false;
}

void DialogMacros::setMacroReadOnly(bool checked)
{
    ui->plainTextEdit->setReadOnly(checked);
    ui->lineEditDescription->setReadOnly(checked);
}

void DialogMacros::setModified()
{
    _modified = true;
}

void DialogMacros::setModified(const QString &)
{
    _modified = true;
}

void DialogMacros::onClicked(const QModelIndex &index)
{
    const QPersistentModelIndex chosen = index.sibling(index.row(), 0);
    saveCurrentMacro();
    // Saving may have removed the chosen item (a new folder that could not be made).
    if (!chosen.isValid()) {
        showMacro(QString());
        return;
    }
    _currentMacroIndex = chosen;
    const QStandardItem *item = _model->itemFromIndex(chosen);
    if (isFolder(item)) {
        showFolder(storedName(item));
        ui->pushButtonDeleteMacro->setText(tr("Delete folder"));
        ui->pushButtonDeleteMacro->setEnabled(!item->hasChildren());
    } else {
        showMacro(bindingName(item));
        ui->pushButtonDeleteMacro->setText(tr("Delete macro"));
        ui->pushButtonDeleteMacro->setEnabled(true);
    }
}

void DialogMacros::saveCurrentMacro()
{
    if (!_currentMacroIndex.isValid() || !_modified)
        return;
    // Cleared first: renaming a folder renames items, which comes back here.
    _modified = false;
    QStandardItem *item = _model->itemFromIndex(_currentMacroIndex);
    if (!isFolder(item)) {
        saveForm(bindingName(item));
    } else {
        const QString oldName = storedName(item);
        const QString newName = ui->lineEditDescription->text();
        if (_engine.renameFolder(oldName, newName)) {
            item->setData(newName, NameRole);
            item->setText(newName);
            updateChildNames(oldName, newName);
        } else if (oldName.isEmpty()) {
            removeItem(item);
        }
    }
}

void DialogMacros::saveForm(const QString &name)
{
    const Macro macro{name,
                      ui->lineEditKeys->text(),
                      ui->plainTextEdit->toPlainText(),
                      ui->lineEditLeftWord->text(),
                      ui->lineEditDescription->text(),
                      false};
    if (!macro.canBeWritten()) {
        QMessageBox::warning(this, tr("Macro not saved."),
                             tr("The macro %1 holds characters that a macro file cannot hold "
                                "(control characters, U+FFFE, U+FFFF): it was not saved.")
                                 .arg(name));
        return;
    }
    _engine.saveMacro(name, macro.description, macro.keys, macro.leftWord, macro.content);
}

// Only the macros that the store holds in the renamed folder change name, wherever the tree
// shows them: one dragged out of the folder but not yet moved is one of them, while a macro
// dropped into the folder keeps the name under which the store holds it.
void DialogMacros::updateChildNames(const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty())
        return;
    const QString oldPrefix = oldName + QLatin1Char('/');
    QList<QPersistentModelIndex> macros;
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QStandardItem *top = _model->item(row);
        macros << top->index();
        for (int child = 0; child < top->rowCount(); ++child)
            macros << top->child(child)->index();
    }
    for (const QPersistentModelIndex &index : qAsConst(macros)) {
        if (!index.isValid())
            continue;
        QStandardItem *item = _model->itemFromIndex(index);
        const QString name = storedName(item);
        if (!isFolder(item) && name.startsWith(oldPrefix))
            item->setData(newName + QLatin1Char('/') + name.mid(oldPrefix.size()), NameRole);
    }
}

void DialogMacros::removeItem(QStandardItem *item)
{
    if (item == _itemBeingRemoved)
        return;
    if (item->index() == QModelIndex(_currentMacroIndex)) {
        _currentMacroIndex = QPersistentModelIndex();
        _modified = false;
    }
    // The view commits an editor still open on the item while the row goes.
    _itemBeingRemoved = item;
    const QModelIndex parent = item->parent() ? item->parent()->index() : QModelIndex();
    _model->removeRow(item->row(), parent);
    _itemBeingRemoved = nullptr;
}

// A drag and drop inserts a copy of the moved item and then removes the original: the form
// follows the copy, which carries the same stored name.
void DialogMacros::followMovedItem(const QModelIndex &parent, int first, int last)
{
    if (!_currentMacroIndex.isValid() || _currentMacroIndex.parent() != parent ||
        _currentMacroIndex.row() < first || _currentMacroIndex.row() > last) {
        return;
    }
    const QStandardItem *bound = _model->itemFromIndex(_currentMacroIndex);
    const QString name = storedName(bound);
    _currentMacroIndex = QPersistentModelIndex();
    if (name.isEmpty() || isFolder(bound))
        return;
    const QModelIndexList matches = _model->match(_model->index(0, 0), NameRole, name, -1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex &match : matches) {
        const bool removed =
            match.parent() == parent && match.row() >= first && match.row() <= last;
        if (!removed && !isFolder(_model->itemFromIndex(match))) {
            _currentMacroIndex = match;
            return;
        }
    }
    _modified = false;
}

void DialogMacros::onItemChanged(QStandardItem *item)
{
    if (!item || item == _itemBeingRemoved || isFolder(item))
        return;
    QString stored = storedName(item);
    const QString text = item->text();
    if (text.isEmpty()) {
        if (stored.isEmpty())
            removeItem(item);
        else
            item->setText(ownName(stored));
        return;
    }
    static const QRegExp forbidden(QStringLiteral("[\"*:<>?\\\\/|]"));
    if (forbidden.indexIn(text) >= 0) {
        QMessageBox::warning(
            this, tr("Wrong name."),
            tr("Macro name cannot contains the following characters : \"*:<>?\\/|"));
        // For a new macro this empties the name, which removes the item.
        item->setText(ownName(stored));
        return;
    }
    if (positionName(item) == stored)
        return;
    // Edits pending in the form reach their macro under its old name before it changes.
    const QPersistentModelIndex index = item->index();
    if (_modified && index == _currentMacroIndex) {
        saveForm(stored);
        _modified = false;
    } else {
        saveCurrentMacro();
    }
    if (!index.isValid())
        return;
    // Saving may have renamed the folder that holds the macro, or the macro itself.
    stored = storedName(item);
    const QString newName = positionName(item);
    if (newName == stored)
        return;
    if (_engine.renameMacro(stored, newName)) {
        item->setData(newName, NameRole);
        _currentMacroIndex = index;
        showMacro(newName);
        ui->pushButtonDeleteMacro->setText(tr("Delete macro"));
        ui->pushButtonDeleteMacro->setEnabled(true);
    } else if (stored.isEmpty()) {
        // The store refused the name of a new macro (one of that name exists): it stays untouched.
        removeItem(item);
    }
}

void DialogMacros::onNewItem()
{
    QStandardItem *item = newMacroItem();
    _model->appendRow(item);
    // Choosing it may remove a new folder left unnamed above it.
    const QPersistentModelIndex index = item->index();
    ui->tree->setCurrentIndex(index);
    onClicked(index);
    if (index.isValid())
        ui->tree->edit(index);
}

void DialogMacros::onNewFolder()
{
    QStandardItem *item = newFolderItem();
    _model->appendRow(item);
    const QModelIndex index = item->index();
    ui->tree->setCurrentIndex(index);
    onClicked(index);
    ui->lineEditDescription->setFocus();
    _modified = true;
}

void DialogMacros::deleteCurrent()
{
    const QModelIndex current = ui->tree->currentIndex();
    if (!current.isValid())
        return;
    QStandardItem *item = _model->itemFromIndex(current.sibling(current.row(), 0));
    if (item->hasChildren()) {
        QMessageBox::warning(
            this, tr("Cannot delete folders."),
            tr("You cannot delete folder %1, because it contains macros.").arg(item->text()));
        return;
    }
    const QString name = storedName(item);
    // A new macro left unnamed or a new folder not made yet exists in the tree alone.
    if (name.isEmpty()) {
        removeAndShowNext(item);
        return;
    }
    QMessageBox box(QMessageBox::Information, tr("Delete?"),
                    tr("Are you sure you want to delete %1.").arg(name), QMessageBox::NoButton,
                    this);
    // One role for both keeps them in this order on every platform.
    QPushButton *cancelButton = box.addButton(tr("Cancel"), QMessageBox::ActionRole);
    const QPushButton *deleteButton = box.addButton(tr("Delete"), QMessageBox::ActionRole);
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() != deleteButton)
        return;
    if (_engine.deleteMacro(name))
        removeAndShowNext(item);
}

void DialogMacros::removeAndShowNext(QStandardItem *item)
{
    removeItem(item);
    const QModelIndex next = ui->tree->currentIndex();
    if (next.isValid())
        onClicked(next);
    else
        showMacro(QString());
}

void DialogMacros::closeEvent(QCloseEvent *event)
{
    saveCurrentMacro();
    saveOrder();
    QDialog::closeEvent(event);
}

void DialogMacros::saveOrder()
{
    QList<QPersistentModelIndex> taken;
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QStandardItem *top = _model->item(row);
        if (!top->hasChildren()) {
            taken << top->index();
            continue;
        }
        for (int child = 0; child < top->rowCount(); ++child)
            taken << top->child(child)->index();
    }
    QStringList order;
    for (const QPersistentModelIndex &index : qAsConst(taken)) {
        if (!index.isValid())
            continue;
        // A macro dropped into another folder gets its new name here; an unnamed one goes.
        onItemChanged(_model->itemFromIndex(index));
        if (!index.isValid())
            continue;
        const QString name = storedName(_model->itemFromIndex(index));
        if (!name.isEmpty())
            order << name;
    }
    QSettings settings;
    settings.beginGroup(QStringLiteral("Macros"));
    settings.setValue(QStringLiteral("macrosOrder"), order);
}
