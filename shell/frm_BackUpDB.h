#pragma once
// The backup window: backs the database up to the device (file) the configuration names.
#include <QWidget>
#include <memory>

namespace Ui { class frm_BackUpDB; }

class frm_BackUpDB : public QWidget {
    Q_OBJECT
public:
    explicit frm_BackUpDB(QWidget *parent = nullptr);
    ~frm_BackUpDB() override;
    // Runs the backup for the device in the combo box; true when it was written.
    bool StartBackUp();

protected:
    bool event(QEvent *e) override;

private:
    void activated();
    void okClicked();
    std::unique_ptr<Ui::frm_BackUpDB> ui;
};
