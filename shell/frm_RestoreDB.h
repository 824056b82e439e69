#pragma once
// The restore window: picks a backup file (one file dialog filtered by the pattern box) and
// restores the database from it, with the current login's rights for its menu key.
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui { class frm_RestoreDB; }

class frm_RestoreDB : public QWidget {
    Q_OBJECT
public:
    explicit frm_RestoreDB(QWidget *parent = nullptr);
    ~frm_RestoreDB() override;

    // Tests: answers the file dialog (start folder, name filter) instead of showing it.
    using FileDialogHook = std::function<QString(const QString &folder, const QString &nameFilter)>;
    static void setFileDialogHook(FileDialogHook hook);

    // The current login's rights for "mnuUtilRestoreDatabase", read at each call: the login may
    // have changed since the window opened.
    QString UserRights() const;

protected:
    bool event(QEvent *e) override;

private:
    void browse();
    void restore();
    std::unique_ptr<Ui::frm_RestoreDB> ui;
};
