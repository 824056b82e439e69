#pragma once
// The company profile: the name, report footer, contact and tax numbers that every print
// carries, and the logo and header pictures. Texts are stored as typed; a picture is stored
// only when its file loads as a picture.
#include "companyprofile.h"
#include "windowrights.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
namespace Ui { class frmCompanyInfo; }

class frmCompanyInfo : public QWidget, public shell::RightsGuard {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuCompanyInfo";

    explicit frmCompanyInfo(QWidget *parent = nullptr);
    ~frmCompanyInfo() override;

    QString rightsKey() const override { return QString::fromLatin1(MenuKey); }
    void setUserRights(const QString &rights) override;

    // Tests: answers the open-file dialog (its title and filter) instead of showing it.
    using FileDialogHook = std::function<QString(const QString &title, const QString &filter)>;
    static void setFileDialogHook(FileDialogHook hook);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetFieldState(bool enabled);
    void ShowRecord();
    // The stored row, out of entry; pictures chosen and not saved are dropped.
    void showStored();
    bool ValidateEntry();
    void Edit();
    void Save();
    // The chosen picture file into the box and the pending bytes; a file that is no picture is refused.
    void Browse(QLabel *box, std::optional<QByteArray> &pending);

    std::unique_ptr<Ui::frmCompanyInfo> ui;
    bool m_hasRow = false;
    Recordset m_read;                               // the row as shown, for the save to check
    std::optional<QByteArray> m_logo, m_header;     // chosen since the entry began
};
