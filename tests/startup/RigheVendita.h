#pragma once
// The lines of the start-up tests' till sale, as keys for the lines window: ACC0007 (8,90 a piece)
// twice, CAS0016 (10,90) with 10 % off, CAS0023 (9,90) once, each line's total read into the
// report after it is typed ("txt(70)=…"), each line saved with the key given (F10 inserts the
// next line, Alt+S saves and goes on to a new one), and the new line's price read, empty
// ("txt(60)="; the first and the third line are saved from the price field, so a key that also
// typed into the field it left shows there); six entries. The keys given as "poi" run next, on
// the new empty line; then F10 on the empty line goes on to the footer. Each "campo" waits for
// the focus where the cashier expects it, so a key never goes to the wrong field unnoticed.
#include <QString>

inline QString RigheVendita(const QString &salva = QStringLiteral("F10"), const QString &poi = QString())
{
    return QStringLiteral("attendi frmVendulDett\n"
                          "campo txt 20\n"
                          "testo ACC0007\n"
                          "tasto Tab\n"
                          "campo txt 30\n"
                          "testo 2\n"
                          "tasto Tab\n"
                          "leggi frmVendulDett txt 70\n"
                          "tasto %1\n"
                          "campo txt 20\n"
                          "leggi frmVendulDett txt 60\n"
                          "testo CAS0016\n"
                          "tasto Tab\n"
                          "campo txt 30\n"
                          "tasto Tab\n"
                          "campo txt 60\n"
                          "tasto Tab\n"
                          "campo txt 80\n"
                          "testo 10\n"
                          "tasto Tab\n"
                          "leggi frmVendulDett txt 70\n"
                          "tasto %1\n"
                          "campo txt 20\n"
                          "leggi frmVendulDett txt 60\n"
                          "testo CAS0023\n"
                          "tasto Tab\n"
                          "campo txt 30\n"
                          "tasto Tab\n"
                          "leggi frmVendulDett txt 70\n"
                          "tasto %1\n"
                          "campo txt 20\n"
                          "leggi frmVendulDett txt 60\n"
                          "%2"
                          "# F10 on an empty line goes on to the footer\n"
                          "tasto F10\n")
        .arg(salva, poi);
}

// From the receipt header to the first line's quantity: F10 opens the lines window, ACC0007 is
// typed as the line's article and Tab takes the focus on to its quantity.
inline QString FinoAllaQuantita()
{
    return QStringLiteral("attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "tasto F10\n"
                          "attendi frmVendulDett\n"
                          "campo txt 20\n"
                          "testo ACC0007\n"
                          "tasto Tab\n"
                          "campo txt 30\n");
}

// From the receipt header to the lines window.
inline QString ApriRighe()
{
    return QStringLiteral("attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "tasto F10\n");
}

// From the footer's allowance: cash, the amount tendered typed and left (the keyboard in the next
// field, the receipt not yet issued).
inline QString PagaContanti(const QString &contante = QStringLiteral("50"))
{
    return QStringLiteral("tasto Tab 2\n"
                          "campo OptFormaPag 0\n"
                          "tasto Spazio\n"
                          "tasto Tab 3\n"
                          "campo txt 50\n"
                          "testo ")
           + contante + QStringLiteral("\ntasto Tab\n");
}

// The footer's keys: cash, the amount tendered (50 unless given), F10 issues; then the next
// receipt's header.
inline QString PiedeContanti(const QString &contante = QStringLiteral("50"))
{
    return QStringLiteral("attendi frmVendulPiede\n"
                          "campo txt 20\n") +
           PagaContanti(contante) +
           QStringLiteral("tasto F10\n"
                          "attendi frmVendulTest\n"
                          "campo txt 10\n");
}

// From the header's date field to its close button, which ends the program.
inline QString ChiudiDallaTestata()
{
    return QStringLiteral("tasto Backtab 2\n"
                          "campo comChiudi\n"
                          "tasto Invio\n");
}
