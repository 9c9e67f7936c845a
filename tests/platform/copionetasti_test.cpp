// The key player goes on inside the modal windows its keys open: a message box answered by its
// caption, a dialog typed into, a message box opened from inside that dialog; each window's exec
// returns to the code that opened it with what the script did there. A job that waits in a loop
// of its own without a window is let finish before the next command. A wait that runs out stops
// the script with the window it waited for and what was in front.
#include "platform/finestre/CopioneTasti.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QPushButton *Pulsante(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *b = new QPushButton(testo, genitore);
    b->setObjectName(QLatin1String(nome));
    genitore->layout()->addWidget(b);
    return b;
}

// A window whose buttons open modal windows by exec and write what came back into "esito".
class Prova : public QWidget {
public:
    QLineEdit *esito;
    Prova()
    {
        setObjectName(QStringLiteral("Prova"));
        new QVBoxLayout(this);
        esito = new QLineEdit(this);
        esito->setObjectName(QStringLiteral("esito"));
        layout()->addWidget(esito);
        connect(Pulsante(this, "domanda", QStringLiteral("&Domanda")), &QPushButton::clicked, this, [this] {
            QMessageBox m(QMessageBox::Question, QStringLiteral("Prova"), QStringLiteral("Continuare?\nDavvero?"),
                          QMessageBox::Yes | QMessageBox::No, this);
            m.button(QMessageBox::Yes)->setText(QStringLiteral("&Si"));
            m.button(QMessageBox::No)->setText(QStringLiteral("&No"));
            esito->setText(m.exec() == QMessageBox::No ? QStringLiteral("no") : QStringLiteral("si"));
        });
        connect(Pulsante(this, "scheda", QStringLiteral("&Scheda")), &QPushButton::clicked, this, [this] {
            QDialog d(this);
            d.setObjectName(QStringLiteral("Scheda"));
            new QVBoxLayout(&d);
            auto *nome = new QLineEdit(&d);
            nome->setObjectName(QStringLiteral("nome"));
            d.layout()->addWidget(nome);
            auto *ok = Pulsante(&d, "ok", QStringLiteral("&Ok"));
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
            connect(Pulsante(&d, "controlla", QStringLiteral("&Controlla")), &QPushButton::clicked, &d, [&d, nome] {
                QMessageBox::information(&d, QStringLiteral("Controllo"), QStringLiteral("Scritto: ") + nome->text());
            });
            nome->setFocus();
            esito->setText(d.exec() == QDialog::Accepted ? nome->text() : QStringLiteral("annullata"));
        });
        // A long job without a window of its own: the loop it waits in is idle between ticks.
        connect(Pulsante(this, "lavoro", QStringLiteral("&Lavoro")), &QPushButton::clicked, this, [this] {
            esito->setText(QStringLiteral("in corso"));
            QEventLoop lavoro;
            QTimer passi;
            int fatti = 0;
            connect(&passi, &QTimer::timeout, &lavoro, [&] {
                if (++fatti == 5)
                    lavoro.quit();
            });
            passi.start(2);
            lavoro.exec();
            esito->setText(QStringLiteral("finito"));
        });
    }
};

struct Esecuzione {
    bool finito = false;
    bool riuscito = false;
    QStringList esito;
    bool immagine = false;
};

// Plays the script on the window and waits (bounded) for its end; whatever modal window is still
// up when it fails is closed, so that the test never hangs in it.
Esecuzione Suona(const QString &copione)
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("copione.txt"));
    QFile f(percorso);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(copione.toUtf8());
    f.close();
    Prova finestra;
    finestra.show();
    Esecuzione r;
    QEventLoop attesa;
    EXPECT_TRUE(CopioneTasti::Avvia(percorso, [&](bool riuscito) {
        r.finito = true;
        r.riuscito = riuscito;
        for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i)
            QApplication::activeModalWidget()->close();
        attesa.quit();
    }));
    QTimer::singleShot(60000, &attesa, &QEventLoop::quit);
    if (!r.finito)
        attesa.exec();
    QFile e(percorso + QStringLiteral(".esito"));
    if (e.open(QIODevice::ReadOnly))
        r.esito = QString::fromUtf8(e.readAll()).split(u'\n', Qt::SkipEmptyParts);
    r.immagine = QFileInfo(percorso + QStringLiteral(".png")).size() > 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

TEST(CopioneTasti, GoesOnInsideMessageBoxesAndDialogsOpenedByExec)
{
    const Esecuzione r = Suona(QStringLiteral(
        "attendi Prova\n"
        "vai domanda\n"
        "tasto Spazio\n"
        "messaggio\n"
        "premi No\n"
        "attendi Prova\n"
        "leggi Prova esito\n"
        "vai domanda\n"
        "tasto Spazio\n"
        "messaggio\n"
        "tasto Invio\n"
        "leggi Prova esito\n"
        "attendi Prova\n"
        "premi &Scheda\n"
        "attendi Scheda\n"
        "campo nome\n"
        "testo Rossi e figli\n"
        "premi controlla\n"
        "messaggio\n"
        "premi ok\n"
        "attendi Scheda\n"
        "leggi Scheda nome\n"
        "campo nome\n"
        "tasto Invio\n"
        "chiusa Scheda\n"
        "leggi Prova esito\n"
        "attendi Prova\n"
        "premi Lavoro\n"
        "leggi Prova esito\n"));
    ASSERT_TRUE(r.finito);
    EXPECT_TRUE(r.riuscito) << r.esito.join(u'\n').toStdString();
    const QStringList atteso{QStringLiteral("messaggio=Continuare? | Davvero?"),
                             QStringLiteral("esito()=no"),
                             QStringLiteral("messaggio=Continuare? | Davvero?"),
                             QStringLiteral("esito()=si"),
                             QStringLiteral("messaggio=Scritto: Rossi e figli"),
                             QStringLiteral("nome()=Rossi e figli"),
                             QStringLiteral("esito()=Rossi e figli"),
                             QStringLiteral("esito()=finito"),
                             QStringLiteral("fatto")};
    EXPECT_EQ(r.esito.join(u'\n').toStdString(), atteso.join(u'\n').toStdString());
    EXPECT_FALSE(r.immagine);
}

TEST(CopioneTasti, AWaitThatRunsOutNamesTheWindowAndWhatWasInFront)
{
    struct Caso {
        const char *copione;
        const char *fallito;
    };
    const Caso casi[] = {
        // Inside a message box: the window waited for is not there.
        {"attendi Prova\nvai domanda\ntasto Spazio\nlimite 0,3\nattendi Scheda\n", "fallito: attendi Scheda ("},
        // No message box comes.
        {"attendi Prova\nlimite 0,3\nmessaggio\n", "fallito: messaggio ("},
        // No such button in the window in front.
        {"attendi Prova\nlimite 0,3\npremi Stampa\n", "fallito: premi Stampa ("},
        // A key the player does not know.
        {"attendi Prova\ntasto Alt\n", "fallito: tasto Alt ("},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.copione);
        const Esecuzione r = Suona(QString::fromLatin1(c.copione));
        ASSERT_TRUE(r.finito);
        EXPECT_FALSE(r.riuscito);
        ASSERT_EQ(r.esito.size(), 1) << r.esito.join(u'\n').toStdString();
        EXPECT_TRUE(r.esito[0].startsWith(QLatin1String(c.fallito))) << r.esito[0].toStdString();
        EXPECT_TRUE(r.esito[0].contains(QLatin1String("visibili: "))) << r.esito[0].toStdString();
        EXPECT_TRUE(r.immagine);
    }
}

} // namespace
