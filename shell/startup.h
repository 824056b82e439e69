#pragma once
// The entry procedure: the splash and main windows, then the login component, which opens the
// database and logs the user in.
#include <memory>

class frm_Main;
class frmSplash;

namespace shell {

class Program {
public:
    Program();
    ~Program();
    // True when the login is up and the event loop should run; false when the database could
    // not be reached (the user has been told) and the program is to end.
    bool start();
    frm_Main *mainWindow() const { return m_main.get(); }
    frmSplash *splash() const { return m_splash.get(); }
private:
    std::unique_ptr<frmSplash> m_splash;
    std::unique_ptr<frm_Main> m_main;
};

} // namespace shell
