/*
 * Gives the work windows their shared behaviour: loading, focus colours, keys, number formats and
 * barcode prefixes. A window's load is bracketed by IniziaForm, which colours, retitles and
 * announces it, and FineCaricaForm, which removes the notice and does the actual rescaling; both
 * need the same pbNoSplash, or a notice shown by the first is left loaded. Windows are reached
 * through property and control names, so no window class is known here. KeyDownComune records the
 * last key and its decision about Enter in variables shared by all windows, and KeyPressComune
 * reads them for the character that follows. ColoriAvvio must run before the focus colour
 * functions, which read the globals it fills.
 */
#include "common/QorendaUtil.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/ParametriMenu.h"
#include "common/RisVid.h"
#include "common/frmConn.h"
#include "common/modHTMLHelp.h"
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/linpag/InterfacciaLinPag.h"
#include "platform/menu/MenuClient.h"
#include "platform/finestre/SfondoControllo.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTranslator>
#include <QWidget>

namespace QorendaUtil {

namespace {

// Keyboard state shared by every window for the life of the program.
int miUltKeyCode = 0;
// Modifier sum as the code below tests it: 1 Shift, 2 Ctrl, 4 Alt, so 3 is Ctrl+Shift, 6 Ctrl+Alt
// and 7 all three.
int miUltShift = 0;
// Set when KeyDownComune leaves Enter to a multi-line box; KeyPressComune then lets the character
// through instead of dropping it.
bool mbInvioMultiLinea = false;
// The search and replacement texts outlive the dialog: they are proposed again the next time, and
// PageUp and PageDown reuse them without asking.
QString msTestoCerca;
QString msTestoSost;
QVariant mvModoConfronto; // 1 case-insensitive, 0 exact; empty until first set

// A null object matches no name, so callers can pass a missing focus widget directly.
bool NomeE(const QObject *o, const char *nome)
{
    return o && o->objectName().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0;
}

// The property holds a plain QObject pointer, and the run-time cast reaches the interface from it.
// A null window, a missing property or an object without the interface all give null, so each
// caller tests the answer.
InterfacciaLinPag *LinPagDi(const QWidget *pfrm)
{
    if (!pfrm)
        return nullptr;
    auto *o = pfrm->property("ogLinPag").value<QObject *>();
    return dynamic_cast<InterfacciaLinPag *>(o);
}

// A window that lacks the property counts as read-write (1); only a stored value that converts to
// 0 makes it read-only.
int AbilRW(const QWidget *pfrm)
{
    const QVariant v = pfrm ? pfrm->property("oiAbilRW") : QVariant();
    return v.isValid() ? v.toInt() : 1;
}

// A single- or multi-line text box, seen as the system's text box: text, selection start and
// length, selected text.
class CasellaTesto {
public:
    // For a null widget, or one of another kind, all three casts give null and Valida answers
    // false.
    explicit CasellaTesto(QWidget *w)
        : mRiga(qobject_cast<QLineEdit *>(w)), mTesto(qobject_cast<QTextEdit *>(w)),
          mPiano(qobject_cast<QPlainTextEdit *>(w))
    {
    }
    bool Valida() const { return mRiga || mTesto || mPiano; }
    bool MultiLinea() const { return mTesto || mPiano; }
    QString Testo() const
    {
        if (mRiga)
            return mRiga->text();
        if (mTesto)
            return mTesto->toPlainText();
        return mPiano ? mPiano->toPlainText() : QString();
    }
    // QLineEdit answers -1 for the selection start when nothing is selected, so the cursor
    // position stands in for it, as it does for an empty selection in the multi-line boxes.
    int SelStart() const
    {
        if (mRiga)
            return mRiga->hasSelectedText() ? mRiga->selectionStart() : mRiga->cursorPosition();
        return Cursore().selectionStart();
    }
    int SelLength() const
    {
        if (mRiga)
            return mRiga->hasSelectedText() ? mRiga->selectedText().size() : 0;
        const QTextCursor c = Cursore();
        return c.selectionEnd() - c.selectionStart();
    }
    // Cut from the plain text rather than taken from the cursor, because QTextCursor::selectedText
    // marks line ends with U+2029 instead of a newline and a comparison with typed text would
    // fail.
    QString SelText() const { return Testo().mid(SelStart(), SelLength()); }
    // The anchor goes to the start and the cursor to the end, so a length of 0 just places the
    // cursor. The box scrolls and shows it only once the cursor is written back.
    void Seleziona(int inizio, int lunghezza)
    {
        if (mRiga) {
            mRiga->setSelection(inizio, lunghezza);
            return;
        }
        QTextCursor c = Cursore();
        c.setPosition(inizio);
        c.setPosition(inizio + lunghezza, QTextCursor::KeepAnchor);
        ImpostaCursore(c);
    }
    // Replaces the selection and leaves the inserted text selected.
    void SostituisciSelezione(const QString &nuovo)
    {
        // The start is read before the insertion, since afterwards the cursor stands behind the
        // new text and the old start is lost.
        const int inizio = SelStart();
        if (mRiga) {
            mRiga->insert(nuovo);
        } else {
            QTextCursor c = Cursore();
            c.insertText(nuovo);
            ImpostaCursore(c);
        }
        Seleziona(inizio, nuovo.size());
    }
    void ImpostaTesto(const QString &testo)
    {
        if (mRiga)
            mRiga->setText(testo);
        else if (mTesto)
            mTesto->setPlainText(testo);
        else if (mPiano)
            mPiano->setPlainText(testo);
    }
    // A multi-line box in which not all the text is selected: the user is editing in it.
    bool InModifica() const { return MultiLinea() && SelLength() != Testo().size(); }

private:
    // Needs a valid multi-line box: with neither kind set this would go through a null mPiano.
    // InModifica tests MultiLinea first for this reason.
    QTextCursor Cursore() const { return mTesto ? mTesto->textCursor() : mPiano->textCursor(); }
    // Qt hands out a copy of the text cursor, so moving it has no effect on the box until it is
    // set again here.
    void ImpostaCursore(const QTextCursor &c)
    {
        if (mTesto)
            mTesto->setTextCursor(c);
        else
            mPiano->setTextCursor(c);
    }

    // At most one of the three is set, and it decides the branch in each method. The box is not
    // owned.
    QLineEdit *mRiga;
    QTextEdit *mTesto;
    QPlainTextEdit *mPiano;
};

// Cancel gives a null text. The callers test isEmpty, so confirming an empty field counts as a
// cancel too.
QString ChiediTesto(QWidget *pfrm, const QString &domanda, const QString &proposta)
{
    QInputDialog dialogo(pfrm);
    dialogo.setWindowTitle(QGuiApplication::applicationDisplayName());
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setLabelText(domanda);
    dialogo.setTextValue(proposta);
    if (dialogo.exec() != QDialog::Accepted)
        return QString();
    return dialogo.textValue();
}

void Avviso(QWidget *pfrm, const QString &testo) { MsgBox::Ok(testo, QMessageBox::NoIcon, pfrm); }

// Zeroes the caller's key code through the reference and gives the 1 that KeyDownComune answers
// for a used key.
int Consuma(int &KeyCode)
{
    KeyCode = 0;
    return 1;
}

// Ctrl and Ctrl+Shift keys the menu program assigns: swallowed, or a text for the field.
// Answers true when the key was used.
bool TastoCtrlMenu(int KeyCode, int Shift, QWidget *pfrm)
{
    if (!goMenuClient)
        return false;
    // The sign carries the Shift key to the menu program: key code 65 is sent as 65 with Ctrl and
    // as -65 with Ctrl+Shift.
    const int codice = Shift == 3 ? -KeyCode : KeyCode;
    QString risposta;
    try {
        risposta = goMenuClient->ComandoMenu(QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), codice);
    } catch (const ErroreRT &) {
        // A menu that cannot answer assigns nothing: the key goes on to the window.
        return false;
    }
    if (FunzGen::AIntero(risposta, true, true) == 1)
        return true;
    // An answer beginning with N or D carries a text after that letter: "N 120 " puts "120" in the
    // field. Other answers leave the key to the window.
    const QString primo = risposta.left(1).toUpper();
    if (primo != QLatin1String("N") && primo != QLatin1String("D"))
        return false;
    const QString testo = risposta.mid(1).trimmed();
    QWidget *attivo = pfrm ? pfrm->focusWidget() : nullptr;
    // Only a field named "txt" receives the text: a multi-line box gets it at the selection, with
    // the cursor left behind it, while a single-line one has its whole content replaced. With
    // another control in focus the text is dropped, but the key still counts as used.
    if (NomeE(attivo, "txt")) {
        CasellaTesto casella(attivo);
        if (casella.MultiLinea()) {
            casella.SostituisciSelezione(testo);
            casella.Seleziona(casella.SelStart() + casella.SelLength(), 0);
        } else if (casella.Valida()) {
            casella.ImpostaTesto(testo);
        }
    }
    if (pfrm)
        pfrm->activateWindow();
    return true;
}

// Ctrl+Alt F, S, PageUp, PageDown in a text box: find and replace. Always uses the key.
void CercaSostituisci(int KeyCode, int Shift, QWidget *pfrm, CasellaTesto &casella)
{
    const bool conShift = (Shift & CodiciTasto::ShiftMask) != 0;
    // The sign is the way to search, backwards when negative. Size 1 searches the whole text, size
    // 2 only the part before or after the present selection.
    int direzione = 0;
    if (KeyCode == CodiciTasto::TastoF || KeyCode == CodiciTasto::TastoS) {
        const QString cerca = ChiediTesto(pfrm, QStringLiteral("Stringa da cercare"), msTestoCerca);
        if (cerca.isEmpty())
            return;
        msTestoCerca = cerca;
        direzione = conShift ? -1 : 1;
    }
    if (msTestoCerca.isEmpty())
        return;
    // Cancelling this second question stops before any change, but the search text just typed has
    // already been stored.
    if (KeyCode == CodiciTasto::TastoS) {
        const QString sost = ChiediTesto(pfrm, QStringLiteral("Sostituire con"), msTestoSost);
        if (sost.isEmpty())
            return;
        msTestoSost = sost;
    }
    if (KeyCode == CodiciTasto::PagSu)
        direzione = -2;
    else if (KeyCode == CodiciTasto::PagGiu)
        direzione = 2;

    bool sostituzioneInSospeso = false;
    // With PageUp and PageDown, Shift turns a plain find (6) into a replace (7).
    const bool sostituisce = KeyCode == CodiciTasto::TastoS ||
                             ((KeyCode == CodiciTasto::PagSu || KeyCode == CodiciTasto::PagGiu) && Shift == 7);
    if (sostituisce) {
        // A selection that already holds the searched text is replaced at once, and the search
        // then moves to the next occurrence. Otherwise the replacement waits until an occurrence
        // has been found and selected below. For S, the direction becomes 2 or -2 so that the
        // search goes on from the replaced place, not from the end of the text.
        if (casella.SelText().compare(msTestoCerca, Qt::CaseInsensitive) == 0) {
            casella.SostituisciSelezione(msTestoSost);
            if (KeyCode == CodiciTasto::TastoS)
                direzione = conShift ? -2 : 2;
        } else {
            sostituzioneInSospeso = true;
        }
    }

    // Read after the possible replacement above, which may have changed the length and shifted the
    // positions.
    const QString tutto = casella.Testo();
    QString regione = tutto;
    int scarto = 0;
    if (direzione == -2) {
        regione = tutto.left(casella.SelStart());
    } else if (direzione == 2) {
        // Starting one character past the selection start keeps the present hit from being found
        // again. In "abcabc" with the first "abc" selected, the region is "bcabc", the hit is at
        // 2, and adding the offset 1 selects position 3. Backwards, the region starts at 0 and
        // needs no offset.
        scarto = casella.SelStart() + 1;
        regione = tutto.mid(scarto);
    }
    const Qt::CaseSensitivity modo = (mvModoConfronto.isValid() && mvModoConfronto.toInt() == 0)
                                         ? Qt::CaseSensitive
                                         : Qt::CaseInsensitive;
    const qsizetype trovato = direzione < 0 ? regione.lastIndexOf(msTestoCerca, -1, modo)
                                            : regione.indexOf(msTestoCerca, 0, modo);
    if (trovato < 0) {
        Avviso(pfrm, QStringLiteral("Testo non trovato"));
        return;
    }
    casella.Seleziona(static_cast<int>(trovato) + scarto, msTestoCerca.size());
    if (sostituzioneInSospeso)
        casella.SostituisciSelezione(msTestoSost);
}

} // namespace

// --- Loading -------------------------------------------------------------------------------

void IniziaForm(QWidget *pfrm, bool pbLinPag, bool pbVerificaRO, bool pbNoSplash, bool pbRisVid,
                const QString &psNoColore)
{
    // Call it once per load: the company is appended to the caption without checking whether it is
    // already there.
    if (!pfrm)
        return;
    // Form colour: the window and every control still in the button-face colour, unless the
    // window names it among those that keep their own.
    if (glColBackForm != 0) {
        SfondoControllo::Imposta(pfrm, glColBackForm);
        const auto controlli = pfrm->findChildren<QWidget *>();
        for (QWidget *c : controlli) {
            if (c->objectName().isEmpty() && !Controlli::Indice(c))
                continue; // parts of a composite control, not controls of the window
            // Names are matched together with their comma, so each name in the list needs one
            // after it, the last included: "lblA,lblB," protects both labels, "lblA,lblB" only the
            // first.
            if (psNoColore.contains(c->objectName() + QLatin1Char(','), Qt::CaseInsensitive))
                continue;
            if (ColoreBGR::Uguali(SfondoControllo::Leggi(c), ColoreBGR::SistemaSfondoPulsante))
                SfondoControllo::Imposta(c, glColBackForm);
        }
    }

    if (!pbNoSplash) {
        try {
            MostraFrmConn(true, false);
            if (frmConn *splash = frmConn::Istanza()) {
                const QString titolo = QStringLiteral("Caricamento maschera");
                if (splash->txtNomeDb)
                    splash->txtNomeDb->setText(titolo + QLatin1Char(' ') + pfrm->windowTitle());
                splash->MostraConTitolo(titolo);
            }
        } catch (...) {
            // The notice is a courtesy: the window loads without it.
        }
    }

    // Labels show "&" as it is.
    const auto etichette = pfrm->findChildren<QLabel *>();
    for (QLabel *l : etichette)
        l->setBuddy(nullptr);

    // Done after the notice, which therefore shows the window's own caption without the company.
    pfrm->setWindowTitle(TitoloConDitta(pfrm->windowTitle()));
    AnteprimaTasti::Imposta(pfrm, true);

    // Without this flag oiAbilRW stays as the window set it. FineCaricaForm passes the value on to
    // the list, so it must be settled here first.
    if (pbVerificaRO) {
        const QString param = pfrm->property("osParam").toString();
        const bool soloLettura =
            FunzGen::ParRiga(param, QStringLiteral("RO")).compare(QLatin1String("/RO"), Qt::CaseInsensitive) == 0;
        pfrm->setProperty("oiAbilRW", soloLettura ? 0 : 1);
    }

    if (pbRisVid) {
        try {
            // The second argument asks for the factor only: no control is resized and the factor
            // is not limited to the screen. -2 takes the factor from the settings. The resizing
            // itself waits for FineCaricaForm.
            const double fattore = RisVid::AdattaRisVid(pfrm, true, -2, QVariantList());
            if (fattore > 0 && pbLinPag)
                if (InterfacciaLinPag *lista = LinPagDi(pfrm))
                    lista->ImpostaLeggiPar(QStringLiteral("RisVid"), fattore);
        } catch (...) {
            // A window that cannot be scaled keeps its design size.
        }
    }
}

void FineCaricaForm(QWidget *pfrm, bool pbLinPag, bool pbNoSplash, bool pbRisVid, const QVariant &pvNoRisVid)
{
    if (!pfrm)
        return;
    // A text that is not a number, the empty one included, leaves the window state alone. A number
    // first clears minimized and maximized, so 0 means a normal window.
    bool numerico = false;
    const int stato = gsWindowState.trimmed().toInt(&numerico);
    if (numerico) {
        Qt::WindowStates s = pfrm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (stato == 1)
            s |= Qt::WindowMinimized;
        else if (stato == 2)
            s |= Qt::WindowMaximized;
        pfrm->setWindowState(s);
    }

    if (pbLinPag) {
        if (InterfacciaLinPag *lista = LinPagDi(pfrm)) {
            lista->ImpostaAbilRW(AbilRW(pfrm));
            QString a, b;
            // The list fills both texts, and the counter reads for example "3 / 120". A window
            // without txtRiga just has no counter.
            lista->RecCorrSuTot(a, b);
            if (auto *riga = qobject_cast<QLineEdit *>(Controlli::Trova(pfrm, QStringLiteral("txtRiga"))))
                riga->setText(a + QStringLiteral(" / ") + b);
        }
    }

    if (!pbNoSplash) {
        try {
            frmConn::Scarica();
        } catch (...) {
        }
    }

    if (pbRisVid) {
        try {
            QVariantList escluse;
            // The triple goes in as one nested list, which RisVid flattens and reads three values
            // at a time. For example ("cmdOk", -1, 3) keeps both position (1) and size (2) of
            // cmdOk, whatever its index.
            if (pvNoRisVid.isValid())
                escluse.append(pvNoRisVid);
            // This pass moves and resizes the controls, and may use a smaller factor than
            // IniziaForm computed, because only here is the window fitted to the screen. The list
            // is told afterwards, also when the factor is 1.
            const double fattore = RisVid::AdattaRisVid(pfrm, false, -2, escluse);
            if (fattore > 0 && pbLinPag)
                if (InterfacciaLinPag *lista = LinPagDi(pfrm))
                    lista->ImpostaLeggiPar(QStringLiteral("RisVidFatta"), true);
        } catch (...) {
        }
    }
}

QString TitoloConDitta(const QString &psTitolo, const QVariant &psTesto)
{
    // Only an invalid variant brings in the company. An empty text is a valid one and gives the
    // caption followed by a bare " - ".
    const QString testo = psTesto.isValid() ? psTesto.toString() : gsDescQore;
    return psTitolo + QStringLiteral(" - ") + testo;
}

// Reads the application's palette, so the QApplication must exist and have its final palette; a
// later palette change is not followed.
void ColoriAvvio()
{
    const QPalette p = QApplication::palette();
    glColErrore = 255;
    glColNormale = ColoreBGR::daColore(p.color(QPalette::Active, QPalette::Base));
    glColTesto = ColoreBGR::daColore(p.color(QPalette::Active, QPalette::Text));
    glColGrigio = ColoreBGR::daColore(p.color(QPalette::Disabled, QPalette::Text));
    glColGotFocus = 0xFFFF80;
    // Copied from glColNormale, so it must come after that is set.
    glColLostFocus = glColNormale;
}

// Builds the masks from the decimal counts in the globals, which must be loaded first; call it
// again when they or the currency change. The masks ending in B are built without the "#" argument
// that the others get.
void FormatiMonete()
{
    auto maschera = [](int decimali, bool riempi) {
        return FunzGen::FormatoNumero(0, decimali, riempi ? QVariant(QStringLiteral("#")) : QVariant(), true,
                                      QStringLiteral("#,###"), QVariant(), QString(), QStringLiteral("^"));
    };
    gsFmtLireB = maschera(giNumDecLire, false);
    gsFmtLire = maschera(giNumDecLire, true);
    gsFmtEuroB = maschera(giNumDecVet[1], false);
    gsFmtEuro = maschera(giNumDecVet[1], true);
    // Picks one of the masks built above, so it stays last. Any currency other than the lira gets
    // the euro mask.
    gsFmtMon = gsMoneta.compare(gsCodLira, Qt::CaseInsensitive) == 0 ? gsFmtLire : gsFmtEuro;
}

bool TraduzioneItaliana()
{
    // Loaded once and kept for the life of the application.
    static QTranslator *traduzione = nullptr;
    if (traduzione)
        return true;
    // The application owns the translator and frees it at exit, so the application object must
    // exist already. A failed load is not remembered: the next call tries again.
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traduzione = t;
    return true;
}

// Same pair of masks as for the currencies, with and without the "#" argument, from the quantity
// decimals in giNumDecQta.
void FormatiQuantita()
{
    gsFmtQta = FunzGen::FormatoNumero(0, giNumDecQta, QStringLiteral("#"), true, QStringLiteral("#,###"), QVariant(),
                                      QString(), QStringLiteral("^"));
    gsFmtQtaB = FunzGen::FormatoNumero(0, giNumDecQta, QVariant(), true, QStringLiteral("#,###"), QVariant(), QString(),
                                       QStringLiteral("^"));
}

void ColoreGotFocus(QWidget *ctl, bool pbForza)
{
    if (!ctl)
        return;
    // When both colours are the same there is no focus colour to take away, and the search through
    // the fields is skipped.
    if (!ColoreBGR::Uguali(glColGotFocus, glColLostFocus)) {
        // Takes away a focus colour left on another field of the window (at any depth, in a
        // window of its own included).
        QWidget *finestra = ctl->window();
        const auto daTogliere = [](const QWidget *c) {
            return c->objectName().size() == 3 && NomeE(c, "txt")
                   && ColoreBGR::Uguali(SfondoControllo::Leggi(c), glColGotFocus);
        };
        if (ColoreBGR::eColoreSistema(glColGotFocus)) {
            // A system colour is also what a field never coloured reads: every field is looked at.
            for (QWidget *c : finestra->findChildren<QWidget *>())
                if (daTogliere(c))
                    SfondoControllo::Imposta(c, glColLostFocus);
        } else {
            // Any other colour a field only has when it was given it (backgrounds are set through
            // SfondoControllo alone): the fields given it are asked, not all of the window's.
            for (QWidget *c : SfondoControllo::Colorati(glColGotFocus)) {
                // The parents are walked one by one because QWidget::isAncestorOf stops at a
                // window boundary, while findChildren in the other branch also enters child
                // windows. Both branches must cover the same fields.
                bool dentro = false;
                for (const QObject *p = c->parent(); p && !dentro; p = p->parent())
                    dentro = p == finestra;
                if (dentro && daTogliere(c))
                    SfondoControllo::Imposta(c, glColLostFocus);
            }
        }
    }
    // A field marked with the error colour keeps it when focus arrives, unless the caller forces
    // the change. ColoreLostFocus follows the same rule, so the mark survives a pass through the
    // field.
    if (pbForza || !ColoreBGR::Uguali(SfondoControllo::Leggi(ctl), glColErrore))
        SfondoControllo::Imposta(ctl, glColGotFocus);
}

void ColoreLostFocus(QWidget *ctl, bool pbForza)
{
    if (!ctl)
        return;
    if (pbForza || !ColoreBGR::Uguali(SfondoControllo::Leggi(ctl), glColErrore))
        SfondoControllo::Imposta(ctl, glColLostFocus);
}

bool ScritturaConsentita(const QWidget *pfrm) { return AbilRW(pfrm) != 0; }

// Throws instead of answering, so a caller that writes right after it never reaches the write on a
// read-only window.
void VerificaScrittura(const QWidget *pfrm)
{
    if (!ScritturaConsentita(pfrm))
        throw ErroreRT(CodiciErrore::SoloLettura,
                       QStringLiteral("Impossibile aggiornare. Il database o l'oggetto è di sola lettura."));
}

// --- Keys ----------------------------------------------------------------------------------

int KeyDownComune(int &KeyCode, int Shift, QWidget *pfrm, bool pbInvioGriglia, bool pbVerificaMultiLinea)
{
    // Help comes before everything else, and a key it uses is not recorded as the last key.
    if (modHTMLHelp::GestTastoF1(KeyCode, Shift, pfrm, true))
        return 1;
    // Recorded before any branch can zero KeyCode, because KeyPressComune needs the key that was
    // really pressed.
    miUltKeyCode = KeyCode;
    miUltShift = Shift;

    if ((Shift == 2 || Shift == 3) && KeyCode != 0 && TastoCtrlMenu(KeyCode, Shift, pfrm))
        return Consuma(KeyCode);

    if (Shift == 6 || Shift == 7) {
        // This key only switches the comparison mode, to ignoring case with Ctrl+Alt and to exact
        // with Shift added. It is not used up and still reaches the window.
        if (KeyCode == CodiciTasto::WinDestro)
            mvModoConfronto = Shift == 6 ? 1 : 0;
        if (!mvModoConfronto.isValid())
            mvModoConfronto = 1;
        if (KeyCode == CodiciTasto::TastoF || KeyCode == CodiciTasto::TastoS || KeyCode == CodiciTasto::PagSu ||
            KeyCode == CodiciTasto::PagGiu) {
            CasellaTesto casella(pfrm ? pfrm->focusWidget() : nullptr);
            if (casella.Valida()) {
                CercaSostituisci(KeyCode, Shift, pfrm, casella);
                return Consuma(KeyCode);
            }
        }
    }

    if (KeyCode == CodiciTasto::Invio && (Shift == 0 || Shift == 1)) {
        QWidget *attivo = pfrm ? pfrm->focusWidget() : nullptr;
        const CasellaTesto casella(attivo);
        // Enter stays in a multi-line box while it is being edited. With all of its text selected,
        // or with no text at all, the box does not count as being edited and Enter moves to the
        // next control.
        if (pbVerificaMultiLinea && casella.InModifica()) {
            mbInvioMultiLinea = true;
            return 0;
        }
        // A table keeps its own Enter unless the caller asks for it to move the focus.
        if (!pbInvioGriglia && qobject_cast<QTableView *>(attivo))
            return 0;
        try {
            FunVarie::FocusProssimo(1, Shift);
        } catch (...) {
            // No control to move from: the key is still used up.
        }
        mbInvioMultiLinea = false;
        return Consuma(KeyCode);
    }
    return 0;
}

// Answers 0 on every path; the outcome travels in the two reference texts and in the call to
// ButtonComando. A command already present in psComando is sent as it is, whatever the key.
int TastiPagina(int KeyCode, int Shift, QWidget *pfrm, bool pbLinPag, QString &psComando, QString &psTastoBottone)
{
    if (!pbLinPag || !pfrm)
        return 0;
    const bool inModifica = CasellaTesto(pfrm->focusWidget()).InModifica();
    // Page and arrow keys move through the list only without modifiers and while no multi-line box
    // is being edited, where they must move the cursor.
    if (Shift == 0 && psComando.isEmpty() && !inModifica) {
        switch (KeyCode) {
        case CodiciTasto::PagSu: psComando = QStringLiteral("PageUp"); break;
        case CodiciTasto::PagGiu: psComando = QStringLiteral("PageDown"); break;
        case CodiciTasto::Su: psComando = QStringLiteral("Precedente"); break;
        case CodiciTasto::Giu: psComando = QStringLiteral("Successiva"); break;
        default: break;
        }
    }
    if (!psComando.isEmpty()) {
        // A direct connection runs the window's command before this function returns.
        QMetaObject::invokeMethod(pfrm, "ButtonComando", Qt::DirectConnection, Q_ARG(QString, psComando));
        return 0;
    }
    // With Alt, the list translates the key into the name of a toolbar button, unless the caller
    // has already given one.
    if (Shift == CodiciTasto::AltMask && psTastoBottone.isEmpty())
        if (InterfacciaLinPag *lista = LinPagDi(pfrm))
            psTastoBottone = lista->TastoPremuto(KeyCode);
    if (psTastoBottone.isEmpty())
        return 0;
    auto *barra = qobject_cast<QWidget *>(pfrm->property("tolLinPag").value<QObject *>());
    if (!barra)
        return 0;
    const auto bottoni = barra->actions();
    for (QAction *b : bottoni) {
        if (b->objectName() != psTastoBottone)
            continue;
        // The key obeys the button: a hidden or disabled one runs nothing. The first action with
        // the name ends the search.
        if (b->isVisible() && b->isEnabled())
            QMetaObject::invokeMethod(pfrm, "ButtonComando", Qt::DirectConnection, Q_ARG(QString, psTastoBottone));
        break;
    }
    return 0;
}

int KeyPressComune(int KeyAscii)
{
    // The decimal point of the numeric keypad becomes a comma when the setting is "S". The
    // recorded key tells it apart from the full stop of the main keyboard, which gives the same
    // character.
    if (gsTastierinoVirgola.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 &&
        miUltKeyCode == CodiciTasto::PuntoTastierino && miUltShift == 0 && KeyAscii == '.')
        return ',';
    if (KeyAscii == CodiciTasto::Esc)
        return 0;
    // Answers 0 for an Enter that KeyDownComune did not leave to a multi-line box.
    if (KeyAscii == CodiciTasto::Invio && !mbInvioMultiLinea)
        return 0;
    return KeyAscii;
}

// --- Barcode prefixes and brackets -----------------------------------------------------------

QString PrefissoLivCodBar(const QString &psTipo)
{
    for (int i = 1; i <= 5; ++i) {
        // The empty type is refused explicitly, or it would match a slot whose symbology is not
        // set.
        if (gsTipoCodBar[i].compare(psTipo, Qt::CaseInsensitive) != 0 || psTipo.isEmpty())
            continue;
        // Read on first use and then kept in the slot: type "39" reads the personal option
        // "CodIniLiv39" of section "BarCode". A later change of the option is not seen until the
        // slot holds gsCodIniLivNonLetto again.
        if (gsCodIniLiv[i] == gsCodIniLivNonLetto)
            gsCodIniLiv[i] = LeggiParPers(QStringLiteral("BarCode"), QStringLiteral("CodIniLiv") + psTipo, QString()).toString();
        return gsCodIniLiv[i];
    }
    return QString();
}

// "((a)" gives -1 and "a))" gives 2. Only the totals count: ")(" gives 0, and brackets inside
// quoted text are counted as well.
short BilancioParentesi(const QString &psTesto)
{
    short saldo = 0;
    for (const QChar c : psTesto) {
        if (c == QLatin1Char(')'))
            ++saldo;
        else if (c == QLatin1Char('('))
            --saldo;
    }
    return saldo;
}

} // namespace QorendaUtil
