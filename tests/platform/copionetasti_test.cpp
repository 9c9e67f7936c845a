// The key player goes on inside the modal windows its keys open: a message box answered by its
// caption, a dialog typed into, a message box opened from inside that dialog; each window's exec
// returns to the code that opened it with what the script did there. A job that waits in a loop
// of its own without a window is let finish before the next command. A wait that runs out stops
// the script with the window it waited for and what was in front; so does a key that no window
// can take, naming the key. Keys go as a keyboard under X11 gives them (modifier keys around the
// key, Alt+letter with its letter as text, Alt+letter reaching a button's access key), and the
// timers a key starts that are due before the next key run first.
#include "platform/finestre/CopioneTasti.h"
#include "platform/finestre/EventiInAttesa.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The script being played (its report is this path with ".esito").
QString gCopione;

QPushButton *Pulsante(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *b = new QPushButton(testo, genitore);
    b->setObjectName(QLatin1String(nome));
    genitore->layout()->addWidget(b);
    return b;
}

// Writes each key event given to it into "esito", as "+" (press) or "-" (release), the key, the
// modifiers held in brackets (A Alt, C Ctrl, S Shift) and the text (a control character as
// ^ and its letter); it takes every key, Tab and the access keys' letters included. It reads
// the keys as the player gives them, ahead of the filters the program hangs on the application
// for good (once a window has turned its key preview on, an Alt key reaches a control without
// its text): its own filter, put on the application after them, sees each key first.
class Tastiera : public QWidget {
public:
    QLineEdit *esito = nullptr;
    QSet<int> premuti;
    Tastiera()
    {
        setFocusPolicy(Qt::StrongFocus);
        qApp->installEventFilter(this);
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != this || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease))
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Only the key's own events: not the release of the Tab that brought the focus here.
        if (e->type() == QEvent::KeyPress)
            premuti.insert(k->key());
        else if (!premuti.remove(k->key()))
            return true;
        static const QHash<int, QString> nomi{{Qt::Key_Alt, QStringLiteral("Alt")},
                                              {Qt::Key_Control, QStringLiteral("Ctrl")},
                                              {Qt::Key_Shift, QStringLiteral("Shift")},
                                              {Qt::Key_Tab, QStringLiteral("Tab")},
                                              {Qt::Key_Backtab, QStringLiteral("Backtab")},
                                              {Qt::Key_F10, QStringLiteral("F10")}};
        QString m;
        if (k->modifiers() & Qt::AltModifier)
            m += u'A';
        if (k->modifiers() & Qt::ControlModifier)
            m += u'C';
        if (k->modifiers() & Qt::ShiftModifier)
            m += u'S';
        QString testo;
        for (const QChar c : k->text())
            testo += c.unicode() < 32 ? QStringLiteral("^") + QChar(c.unicode() + 64) : QString(c);
        const QString nome = nomi.value(k->key(), QString(QChar(k->key())));
        esito->setText(esito->text() + (esito->text().isEmpty() ? "" : " ") +
                       (e->type() == QEvent::KeyPress ? u'+' : u'-') + nome + u'[' + m + u']' + testo);
        return true;
    }
};

// A window whose buttons open modal windows by exec and write what came back into "esito".
class Prova : public QWidget {
public:
    QLineEdit *esito;
    // Each character typed here adds a "." a millisecond later, as a deferred action would.
    QLineEdit *registro;
    QTimer differito;
    // Shown by "sparisci", which leaves two windows on screen and neither active.
    std::unique_ptr<QWidget> altre[2];
    Prova()
    {
        setObjectName(QStringLiteral("Prova"));
        new QVBoxLayout(this);
        esito = new QLineEdit(this);
        esito->setObjectName(QStringLiteral("esito"));
        layout()->addWidget(esito);
        registro = new QLineEdit(this);
        registro->setObjectName(QStringLiteral("registro"));
        layout()->addWidget(registro);
        differito.setSingleShot(true);
        differito.setInterval(1);
        connect(registro, &QLineEdit::textEdited, &differito, qOverload<>(&QTimer::start));
        connect(&differito, &QTimer::timeout, registro, [this] { registro->setText(registro->text() + u'.'); });
        connect(Pulsante(this, "sparisci", QStringLiteral("S&parisci")), &QPushButton::clicked, this, [this] {
            for (auto &w : altre) {
                w = std::make_unique<QWidget>();
                w->show();
            }
            // A window that closes hands the activation on to none.
            QWidget terza;
            terza.show();
            terza.hide();
        });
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
        // A wait for data another program holds: a notice of its own up, the program's events run
        // in slices that never leave the loop idle. It plays the driver's part too: once the
        // script's cue "dentro" is in the report, it answers it and the wait is over.
        connect(Pulsante(this, "attesa", QStringLiteral("&Attesa")), &QPushButton::clicked, this, [this] {
            esito->setText(QStringLiteral("in attesa"));
            QWidget avviso;
            avviso.setObjectName(QStringLiteral("Avviso"));
            avviso.show();
            QElapsedTimer limite;
            limite.start();
            bool visto = false;
            while (!visto && !limite.hasExpired(10000)) {
                const EventiInAttesa::Attesa attesa;
                QCoreApplication::processEvents();
                QFile e(gCopione + QStringLiteral(".esito"));
                visto = e.open(QIODevice::ReadOnly) && e.readAll().contains("segnale=dentro");
            }
            if (visto) {
                QFile cue(gCopione + QStringLiteral(".dentro"));
                visto = cue.open(QIODevice::WriteOnly);
            }
            esito->setText(visto ? QStringLiteral("visto") : QStringLiteral("non visto"));
        });
        // Last in the tab order: it keeps Tab.
        auto *tastiera = new Tastiera;
        tastiera->setObjectName(QStringLiteral("tastiera"));
        tastiera->esito = esito;
        layout()->addWidget(tastiera);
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
    gCopione = percorso;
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

// A key whose handling waits for data another program holds never leaves the loop idle: the
// script still looks meanwhile (a window waited for, a cue written and its answer seen), and
// what acts or reads waits for the wait to be over.
TEST(CopioneTasti, LooksAndCuesGoOnInsideAWaitForData)
{
    const Esecuzione r = Suona(QStringLiteral("attendi Prova\n"
                                              "limite 5\n"
                                              "premi Attesa\n"
                                              "attendi Avviso\n"
                                              "segnale dentro\n"
                                              "leggi Prova esito\n"));
    ASSERT_TRUE(r.finito);
    EXPECT_TRUE(r.riuscito) << r.esito.join(u'\n').toStdString();
    EXPECT_EQ(r.esito.join(u'\n').toStdString(), "segnale=dentro\nesito()=visto\nfatto");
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
        {"attendi Prova\ntasto Alt+Esse\n", "fallito: tasto Alt+Esse ("},
        // Keys that no window can take: two windows on screen, neither active.
        {"attendi Prova\nvai sparisci\ntasto Spazio\ntasto F5\n",
         "fallito: tasto F5: nessuna finestra riceve il tasto F5 ("},
        {"attendi Prova\nvai sparisci\ntasto Spazio\ntasto Alt+S\n",
         "fallito: tasto Alt+S: nessuna finestra riceve il tasto Alt+S ("},
        {"attendi Prova\nvai sparisci\ntasto Spazio\ntesto ab\n",
         "fallito: testo ab: nessuna finestra riceve il tasto \"a\" ("},
        {"attendi Prova\nvai sparisci\ntasto Spazio\nvai domanda\n",
         "fallito: vai domanda: nessuna finestra riceve il tasto Tab ("},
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

// A key's handling that starts a timer of 1 ms (the lines window's deferred actions): the timer
// runs before the next key, at each of twenty keys, without any wait in the script.
TEST(CopioneTasti, ATimerDueBeforeTheNextKeyRunsFirst)
{
    const Esecuzione r = Suona(QStringLiteral("attendi Prova\n"
                                              "vai registro\n"
                                              "testo abcdefghijklmnopqrst\n"
                                              "leggi Prova registro\n"));
    ASSERT_TRUE(r.finito);
    EXPECT_TRUE(r.riuscito) << r.esito.join(u'\n').toStdString();
    EXPECT_EQ(r.esito.join(u'\n').toStdString(), "registro()=a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.\nfatto");
}

// Each key as X11 gives it to the control with the focus: the modifier keys pressed around it
// (a modifier key's press shows itself held, its release shows it let go), the key with the
// modifiers held and its text. Alt+letter carries the letter; a window's access key takes Alt+letter when the
// control with the focus does not: Alt+D clicks "&Domanda".
TEST(CopioneTasti, KeysGoAsAKeyboardGivesThem)
{
    struct Caso {
        const char *tasto;
        const char *eventi;
    };
    const Caso casi[] = {
        {"tasto Alt+S", "+Alt[A] +S[A]s -S[A]s -Alt[]"},
        {"tasto alt+s", "+Alt[A] +S[A]s -S[A]s -Alt[]"},
        {"tasto Alt+Shift+s", "+Shift[S] +Alt[AS] +S[AS]S -S[AS]S -Alt[S] -Shift[]"},
        {"tasto Ctrl+Alt+S", "+Ctrl[C] +Alt[AC] +S[AC]^S -S[AC]^S -Alt[C] -Ctrl[]"},
        {"tasto Alt+1", "+Alt[A] +1[A]1 -1[A]1 -Alt[]"},
        {"tasto Shift+Tab", "+Shift[S] +Backtab[S] -Backtab[S] -Shift[]"},
        {"tasto Backtab", "+Shift[S] +Backtab[S] -Backtab[S] -Shift[]"},
        {"tasto Tab", "+Tab[]^I -Tab[]^I"},
        {"tasto F10", "+F10[] -F10[]"},
        {"testo a", "+A[]a -A[]a"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tasto);
        const Esecuzione r = Suona(QStringLiteral("attendi Prova\nvai tastiera\n%1\nleggi Prova esito\n")
                                       .arg(QLatin1String(c.tasto)));
        ASSERT_TRUE(r.finito);
        EXPECT_TRUE(r.riuscito) << r.esito.join(u'\n').toStdString();
        EXPECT_EQ(r.esito.join(u'\n').toStdString(), std::string("esito()=") + c.eventi + "\nfatto");
    }
    const Esecuzione r = Suona(QStringLiteral("attendi Prova\n"
                                              "campo esito\n"
                                              "tasto Alt+D\n"
                                              "messaggio\n"
                                              "premi No\n"
                                              "leggi Prova esito\n"));
    ASSERT_TRUE(r.finito);
    EXPECT_TRUE(r.riuscito) << r.esito.join(u'\n').toStdString();
    EXPECT_EQ(r.esito.join(u'\n').toStdString(), "messaggio=Continuare? | Davvero?\nesito()=no\nfatto");
}

} // namespace
