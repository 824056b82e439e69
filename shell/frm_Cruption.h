#pragma once
// A small tool that shows the encoder's and decoder's output for a typed text.
#include <QWidget>
#include <memory>

namespace Ui { class frm_Cruption; }

class frm_Cruption : public QWidget {
    Q_OBJECT
public:
    explicit frm_Cruption(QWidget *parent = nullptr);
    ~frm_Cruption() override;

protected:
    bool event(QEvent *e) override;

private:
    void activated();
    std::unique_ptr<Ui::frm_Cruption> ui;
    bool m_centred = false;
};
