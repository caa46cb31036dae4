#pragma once

#include <QDialog>
#include <QPersistentModelIndex>

class MacroEngine;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class DialogMacros;
}

// The macro editor: a tree of the store's folders and macros beside a form with the fields of
// the chosen one. Every change goes through the store; closing records the tree's order.
class DialogMacros : public QDialog
{
    Q_OBJECT
public:
    // The data role of an item's stored name: a macro's full name, or a folder's name.
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit DialogMacros(MacroEngine &engine, QWidget *parent = nullptr);
    ~DialogMacros() override;

public slots:
    void onClicked(const QModelIndex &index);
    void setMacroReadOnly(bool checked);
    void onItemChanged(QStandardItem *item);
    void onNewItem();
    void onNewFolder();

private slots:
    void setModified();
    void setModified(const QString &text);
    void deleteCurrent();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showMacro(const QString &name);
    void showFolder(const QString &name);
    void saveCurrentMacro();
    void saveForm(const QString &name);
    void saveOrder();
    void updateChildNames(const QString &oldName, const QString &newName);
    void removeItem(QStandardItem *item);
    void removeAndShowNext(QStandardItem *item);
    void followMovedItem(const QModelIndex &parent, int first, int last);
    QString positionName(const QStandardItem *item) const;
    QString bindingName(const QStandardItem *item) const;

    Ui::DialogMacros *ui;
    MacroEngine &_engine;
    QStandardItemModel *_model;
    QPersistentModelIndex _currentMacroIndex;
    bool _modified = false;
    QStandardItem *_itemBeingRemoved = nullptr;
};
