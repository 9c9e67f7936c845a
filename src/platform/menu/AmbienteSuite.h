#pragma once
// The suite-environment object: the settings of the suite that the search-help and page-lines
// components take from the program (the menu client they reach the menu through, and the
// suite's option 8). One instance, goLinPagGlob, created on first use.
class MenuClient;

class AmbienteSuite {
public:
    // Option 8 of the suite; the program turns it on at start.
    void Opzione8(bool pbValore) { mOpzione8 = pbValore; }
    bool Opzione8() const { return mOpzione8; }

    // The menu client the components use for parameters, the user and the Ctrl keys.
    void MenuClient(::MenuClient *pgMenuClient) { mMenuClient = pgMenuClient; }
    ::MenuClient *MenuClient() const { return mMenuClient; }

    // goLinPagGlob, created on first use.
    static AmbienteSuite *Istanza();

private:
    bool mOpzione8 = false;
    ::MenuClient *mMenuClient = nullptr;
};

inline AmbienteSuite *goLinPagGlob = nullptr;
