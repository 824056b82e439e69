#pragma once
// The check-in window: one stay at a time (main guest, room and rent, the party the stay is
// charged to, extra guests, vehicle), in the order of all sessions' check-ins, on the document
// window template. Its rules live in checkin.h and stays.h.
#include "checkin.h"
#include "documentwindow.h"
#include "guestfields.h"

#include <memory>

namespace Ui { class frm_CheckInFields; }

class frm_CheckIn : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuCheckIn";
    static const QString BaseSQL;          // " SELECT * FROM Voucher WHERE VoucherNo like  'CI-%' "
    static const QString PrintTitle;       // "CHECK-IN INFROMATION SLIP"

    explicit frm_CheckIn(QWidget *parent = nullptr);
    ~frm_CheckIn() override;

    void FillCombo() override;
    // The entry as the fields hold it.
    checkin::Entry entry() const;

protected:
    void SetFieldState(int state) override;
    void showDocument(const Recordset &rs) override;
    void BeginNewDocument(const QString &previewNumber) override;
    bool ValidateEntry() override;
    void BeginEdit() override;
    docs::Saved saveDocument(db::Connection &c, docs::DocumentStore &store) override;
    void updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key) override;
    void showChangedSinceRead() override;
    void refuseDelete(db::Connection &c, qint64 key) override;
    PrintSet printSet(int style) const override;
    QWidget *firstField() const override;
    void LayoutGrid() override;
    void CancelEntry() override;
    QWidget *escapeField() const override;

    bool ValidateLine() override;
    QString entryKeyText() const override;
    DocumentLines::Line entryLine() const override;
    bool entryLineEmpty() const override;
    void clearEntryLine() override;
    void takeBackLine(const DocumentLines::Line &line) override;
    QWidget *entryFirstField() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEntry(const checkin::Entry &e);
    void FormatNicEntry(bool mainGuest);
    void nameRegisteredGuest(const checkin::RegisteredOtherwise &r);
    bool m_extraLookedUp = false;   // the extra-guest entry row shows a guest looked up by his card
    QHash<qint64, Recordset> m_extrasRead;  // the entry's extrasRead: lines a Save named a registered guest for
    void LoadExtraGuest(qint64 guestId);
    void roomChanged();
    void fillRoomRent();
    void comboKey(QComboBox *combo, bool accounts);
    bool confirmGuestNumber();

    std::unique_ptr<Ui::frm_CheckInFields> ui;
    GuestFields m_guest;
};
