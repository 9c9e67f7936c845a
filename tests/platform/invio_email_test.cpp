// The e-mail of a print's PDF: the message as it reaches a real SMTP server over verified TLS,
// the peers that are refused, and every way a send can fail: each reported with its reason,
// logged as not sent, the PDF kept, the till answering meanwhile.
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/InvioEmail.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "support/CertificatiProva.h"
#include "support/CollegamentiProva.h"
#include "support/ComandoDelMenu.h"
#include "support/Risposte.h"
#include "support/ServerSmtpProva.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Tests search for this text in the log, the message boxes and the error string, so it must be a
// value that turns up nowhere else. The credentials given on a retry only append a digit to it
// ("PwdSegreta-912"), so the same search catches those too.
const QString Password = QStringLiteral("PwdSegreta-91");

// The printing window as the print object sees it: a real stop button, and a data request that
// asks through a real modal box and, when confirmed, puts the next credentials on the options.
class InCorsoEmail : public InterfacciaInCorso {
public:
    InCorsoEmail() : ferma(QStringLiteral("Interrompi la stampa"))
    {
        // The print is looked up at click time, because the window exists before any print is
        // attached to it; a click while mS is null does nothing. The button is a member, so the
        // connection ends together with the object whose this it captures.
        QObject::connect(&ferma, &QPushButton::clicked, [this] {
            if (mS)
                mS->Interrompi(1);
        });
    }
    // The pointer is borrowed: the window never deletes the print, and the tests create a new
    // Stampa on the stack for each send.
    void ogStampaSet(Stampa *s) override { mS = s; }
    Stampa *ogStampa() const override { return mS; }
    void Mostra() override
    {
        visibile = true;
        visibileInAttesa = visibileInAttesa || (!attese.isEmpty() && !attese.last().startsWith(u'|'));
    }
    void Nascondi() override { visibile = false; }
    void PaginaSet(int) override {}
    void AttesaSet(const QString &titolo, const QString &dettaglio) override
    {
        // Title and detail go into one string, so a test can compare a whole step at once; two
        // empty arguments leave a lone "|".
        attese << (titolo + u'|' + dettaglio);
    }
    // Counts the request, notes the caller's state, then asks. A yes writes new credentials
    // straight into the options and returns true; the retry reads them from there. Anything else
    // returns false and leaves the options as they were.
    bool ChiediEmailLogPwd() override
    {
        ++richieste;
        // Read before the box opens, so it shows whether the print still counted as running when
        // it had to ask; -1 stands for no caller set.
        statoDurante << (chiamante ? chiamante->property("oiStaAtt").toInt() : -1);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Stampa"),
                        QStringLiteral("Login o password non valida per spedizione email"));
        QAbstractButton *si = box.addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        // exec() runs its own event loop and returns only when the box is closed, so a test that
        // gets here needs an answer prepared beforehand, "Sì" or "No", or it would wait forever.
        box.exec();
        // The comparison is with the yes button itself, so closing the box without choosing counts
        // as a no.
        if (box.clickedButton() != si)
            return false;
        // The counter has already been raised, so the first request writes utente2 and the second
        // utente3. SetUp's utente1 is thus never repeated, and the login the server receives tells
        // which try it belongs to: after three refusals the reason names "utente3".
        opzioni->ScriviOpz(QStringLiteral("EmailLogin"), QStringLiteral("utente%1").arg(richieste + 1));
        opzioni->ScriviOpz(QStringLiteral("EmailPwd"), Password + QString::number(richieste + 1));
        return true;
    }

    QPushButton ferma;
    bool visibile = false;
    QStringList attese;            // what the window said it waits for, in order
    bool visibileInAttesa = false; // shown while it said so
    int richieste = 0;
    // One entry for each credential request, in order; two requests during a running print give
    // {1, 1}.
    QList<int> statoDurante;
    // Borrowed, and used without a check once a request is confirmed, so it has to point to the
    // options of the print before any send that may be refused. SetUp does this.
    OpzSta *opzioni = nullptr;
    QObject *chiamante = nullptr;

private:
    Stampa *mS = nullptr;
};

// SetUp fills the options for a send that would succeed, a test then changes what its case needs,
// avvia starts a server and writes its port and SSL mode into those options, and stampa prints and
// sends. That order matters, because stampa hands over the options and the PDF path as they stand
// at that moment. Afterwards the test compares what the server received, what the window noted,
// the boxes shown and the log.
class InvioEmailProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        ASSERT_TRUE(certificati.Valido()) << "openssl non ha prodotto i certificati di prova";
        // The limits are set through static calls and so outlive the test: the present ones are
        // kept here, before they are changed, for TearDown to put back.
        tempiPrima = InvioEmail::TempiAttuali();
        // Short limits keep the failing sends quick. The third one, 800 here, is raised to 60000
        // by the case that presses the stop button, so that the send does not give up by itself
        // first.
        InvioEmail::TempiSet({3000, 20000, 800});
        QDir(cartella.path()).mkpath(QStringLiteral("img"));
        cartellaImg = cartella.filePath(QStringLiteral("img"));
        QImage logo(4, 3, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before it is saved. The expected
        // message is built by reading the saved file again, which keeps the comparison free of how
        // the PNG was written.
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(cartellaImg + QStringLiteral("/logo.png")));
        fileLog = cartella.filePath(QStringLiteral("email.log"));
        pdf = cartella.filePath(QStringLiteral("scontrino.pdf"));

        o.ScriviOpz(QStringLiteral("EmailInvia"), QStringLiteral("S"));
        o.ScriviOpz(QStringLiteral("EmailTipoInvio"), QStringLiteral("C"));
        o.ScriviOpz(QStringLiteral("EmailInd"), QStringLiteral("\"Negozio Prova\" <negozio@esempio.it>"));
        o.ScriviOpz(QStringLiteral("EmailCentro"), QStringLiteral("Negozio Prova"));
        o.ScriviOpz(QStringLiteral("EmailReplay"), QStringLiteral("\"Negozio Prova\" <risposte@esempio.it>"));
        o.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("cliente@esempio.it"));
        o.ScriviOpz(QStringLiteral("EmailToName"), QStringLiteral("Nicolò Rossi"));
        // The subject carries a line break and a would-be Bcc header, so an ordinary successful
        // send also proves that neither another header nor another recipient comes out of it.
        o.ScriviOpz(QStringLiteral("EmailOggetto"), QStringLiteral("Scontrino n° 12\r\nBcc: spia@altrove.it"));
        // The marker between the two ç stands for the image folder, which stampa supplies as the
        // DirImgEmail parameter. The separator after it is a backslash, so the send has to cope
        // with that form of path as well.
        o.ScriviOpz(QStringLiteral("EmailTesto"), QStringLiteral("<p>Grazie è stato un piacere</p>\n"
                                                                 "<img src=\"çDirImgEmailç\\logo.png\">"));
        o.ScriviOpz(QStringLiteral("EmailServerSMTP"), QStringLiteral("127.0.0.1"));
        o.ScriviOpz(QStringLiteral("EmailLogin"), QStringLiteral("utente1"));
        o.ScriviOpz(QStringLiteral("EmailPwd"), Password);
        o.ScriviOpz(QStringLiteral("EmailUsaSSL"), QStringLiteral("S"));
        // The test servers' certificates come from a CA that the system store does not hold.
        // Without this option even the good server is refused, which is one of the cases of
        // PeerNonVerificatiRifiutati.
        o.ScriviOpz(QStringLiteral("EmailFileCA"), certificati.ca.fileCertificato);
        o.ScriviOpz(QStringLiteral("EmailFileLog"), fileLog);
        o.ScriviOpz(QStringLiteral("EmailFlagNotifica"), true);
        o.ScriviOpz(QStringLiteral("EmailLogTestoOgg"), QStringLiteral("Scontrino 12"));
        o.ScriviOpz(QStringLiteral("EmailLogTestoName"), QStringLiteral("Rossi Nicolò"));
        o.DestinazioneSet(0);
        // The window must write to the very options the print reads; with a copy, the credentials
        // given on a retry would never reach the next login.
        inCorso.opzioni = &o;
        inCorso.chiamante = &chiamante;
        QObject::connect(&altro, &QPushButton::clicked, [this] {
            ++clic;
            // Taken inside the click handler, because the property is back to 0 once the print is
            // over: a 1 here proves that the click was handled while the print ran, not after it.
            statoAlClic = chiamante.property("oiStaAtt").toInt();
        });
    }
    // GoogleTest calls this even when the test stopped at a failed assertion, so the short limits
    // do not leak into the tests that follow.
    void TearDown() override { InvioEmail::TempiSet(tempiPrima); }

    // Starts a server and points the options at it. The caller must keep the returned pointer
    // until the print is over, since the server goes with it. The start is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<ServerSmtpProva> avvia(const CertificatiProva::Coppia &c, ServerSmtpProva::Tls tls)
    {
        auto s = std::make_unique<ServerSmtpProva>(c, tls);
        EXPECT_TRUE(s->Avvia());
        // The port is known only once the server listens, so it is written after Avvia, and again
        // for each new server.
        o.ScriviOpz(QStringLiteral("EmailNumPorta"), QString::number(s->Porta()));
        // "N" does not mean a plain connection: the StartTls server is still expected to be
        // upgraded before the login, and the SenzaStartTls one to be refused. This line replaces
        // the value written by SetUp.
        o.ScriviOpz(QStringLiteral("EmailUsaSSL"), tls == ServerSmtpProva::Tls::Implicito ? QStringLiteral("S")
                                                                                          : QStringLiteral("N"));
        return s;
    }

    // One print to the automatic PDF, ended with Termina; a click on another button of the till
    // is queued before, so that it is handled while the print (and its send) runs.
    void stampa(Stampa &s)
    {
        s.OpzioniSet(&o);
        s.ChiamanteSet(&chiamante);
        s.FormInCorsoSet(&inCorso);
        s.MostraAvvisiSet(true);
        s.ScriviPar(QStringLiteral("DirImgEmail"), 12, cartellaImg);
        // The path is read here, so a test that wants another file name must change pdf before
        // calling stampa. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(s.LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, pdf).toBool());
        // Plays the part of the till marking itself busy. The tests then expect the property to be
        // 0 again, so the print has to clear it at its end, whatever became of the mail.
        chiamante.setProperty("oiStaAtt", 1);
        s.Testo(QRectF(10, 10, 100, 10), QStringLiteral("Scontrino 12"), Stampa::FontPredefinito(), Qt::AlignLeft);
        QTimer::singleShot(0, &altro, [this] { altro.click(); });
        // The send happens inside this call, which handles events while it waits. The outcome, the
        // log and the boxes can therefore be read as soon as stampa returns.
        s.Termina();
    }

    // A log that does not exist and an empty one both give an empty list, so a test can check that
    // nothing was logged without caring whether the file was created. Empty parts are skipped, or
    // the final line break would count as one more line.
    QStringList righeLog() const
    {
        QFile f(fileLog);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    const CertificatiProva::Insieme &certificati = CertificatiProva::Comuni();
    QTemporaryDir cartella;
    QString cartellaImg, fileLog, pdf;
    // Declared before inCorso, which holds a pointer to it: members are destroyed in reverse
    // order, so the options outlive the window that uses them.
    OpzSta o;
    QObject chiamante;
    InCorsoEmail inCorso;
    QPushButton altro{QStringLiteral("Altro")};
    // Never reset within a test: loops that print several times compare it with the number of the
    // round, which also shows that each print handled exactly one click.
    int clic = 0;
    int statoAlClic = -1;
    InvioEmail::Tempi tempiPrima;
};

// The bytes of a message with its random parts (Date, the id behind Message-ID, boundaries and
// image ids) put to fixed names.
QByteArray normalizza(QByteArray m)
{
    static const QRegularExpression data(QStringLiteral("\r\nDate: [^\r]*\r\n"));
    // Latin-1 maps each byte to one character and back, so bytes outside ASCII come through the
    // replacements unchanged.
    QString t = QString::fromLatin1(m);
    t.replace(data, QStringLiteral("\r\nDate: DATA\r\n"));
    static const QRegularExpression id(QStringLiteral("Message-ID: <([0-9a-f]{32})@"));
    const QString i = id.match(t).captured(1);
    // Without an id the capture is empty, and replacing an empty string would insert "ID" between
    // all the characters of the message.
    if (!i.isEmpty()) {
        // The whole id must go first. Boundaries and image ids use only its first 24 digits; were
        // those replaced first, the Message-ID would become "ID24" followed by the last 8 digits,
        // which differ from run to run.
        t.replace(i, QStringLiteral("ID"));
        t.replace(i.left(24), QStringLiteral("ID24"));
    }
    return t.toLatin1();
}

// Encodes as a mail body does: lines of 76 characters, each closed by CR LF, the last one
// included. For example 100 bytes give 136 characters, so a line of 76 and one of 60; empty data
// gives no line at all.
QByteArray base64Righe(const QByteArray &dati)
{
    const QByteArray b = dati.toBase64();
    QByteArray r;
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// A file that cannot be opened reads as empty, like a file with nothing in it. A test that
// compares contents should therefore first check that there are some, as the message test does
// with "%PDF".
QByteArray leggiFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(InvioEmailPezzi, IndirizziControllati)
{
    // The rule pinned here is one @ with text on both sides and no blanks, control characters,
    // angle brackets, commas or accented letters. A domain without a dot, as in "a@b", is
    // accepted, so a mail server on a local network can be addressed.
    const struct {
        const char *indirizzo;
        bool valido;
    } casi[] = {
        {"mario.rossi@esempio.it", true}, {"a@b", true},        {"", false},
        {"senza-chiocciola", false},     {"a@@b.it", false},    {"a@b@c.it", false},
        {"@esempio.it", false},          {"mario@", false},     {"mario rossi@esempio.it", false},
        {"<mario@esempio.it>", false},   {"mario@esempio.it>", false},
        {"mario@esempio.it\r\nBcc: spia@x.it", false},         {"mario@esempio.it\t", false},
        {"nicolò@esempio.it", false},    {"a@b.it,c@d.it", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(InvioEmail::IndirizzoValido(QString::fromUtf8(c.indirizzo)), c.valido) << c.indirizzo;
    // Both ; and , separate addresses, blanks around them are dropped, and the empty pieces left
    // by ",," or a final ; do not become addresses.
    EXPECT_EQ(InvioEmail::DividiIndirizzi(QStringLiteral(" a@b.it; c@d.it ,,e@f.it ;")),
              (QStringList{QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("e@f.it")}));
    // The second argument is only a fallback name: the name written in the option wins, and a bare
    // address, as in the next case, takes the fallback instead.
    const InvioEmail::Indirizzo forma =
        InvioEmail::LeggiIndirizzo(QStringLiteral("\"Negozio\" <n@esempio.it>"), QStringLiteral("Altro"));
    EXPECT_EQ(forma.nome, QStringLiteral("Negozio"));
    EXPECT_EQ(forma.indirizzo, QStringLiteral("n@esempio.it"));
    const InvioEmail::Indirizzo nudo = InvioEmail::LeggiIndirizzo(QStringLiteral(" n@esempio.it "), QStringLiteral("Altro"));
    EXPECT_EQ(nudo.nome, QStringLiteral("Altro"));
    EXPECT_EQ(nudo.indirizzo, QStringLiteral("n@esempio.it"));
}

TEST(InvioEmailPezzi, IntestazioniSenzaInIniezioniEPiegate)
{
    // Control characters go; what is left cannot start a header of its own.
    EXPECT_EQ(InvioEmail::Intestazione("Subject", QStringLiteral("Conto\r\nBcc: spia@x.it")),
              QByteArray("Subject: ContoBcc: spia@x.it\r\n"));
    // Non-ASCII text: encoded words of at most 75 characters, lines below 78, the text intact.
    const QString lungo = QStringLiteral("Scontrino di prova con accenti è à ù ò e un oggetto davvero lungo, più di una riga");
    const QByteArray h = InvioEmail::Intestazione("Subject", lungo);
    ASSERT_TRUE(h.endsWith("\r\n"));
    QByteArray decodificato;
    // The final CR LF is removed first, or the split would add an empty last line. Each folded
    // line keeps its CR, which counts towards the 78, so such a line has at most 77 characters of
    // its own.
    for (const QByteArray &riga : h.chopped(2).split('\n')) {
        EXPECT_LE(riga.size(), 78) << riga.constData();
        static const QRegularExpression parola(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
        auto it = parola.globalMatch(QString::fromLatin1(riga));
        while (it.hasNext()) {
            const auto m = it.next();
            EXPECT_LE(m.capturedLength(0), 75);
            // The bytes of all the words are gathered and read as UTF-8 once at the end, so the
            // comparison covers the whole text and would show a piece lost or repeated at a fold.
            decodificato += QByteArray::fromBase64(m.captured(1).toLatin1());
        }
    }
    EXPECT_EQ(QString::fromUtf8(decodificato), lungo);
    // A plain ASCII subject is folded at its blanks.
    const QByteArray ascii = InvioEmail::Intestazione("Subject", QString(30, u'x') + u' ' + QString(30, u'y') +
                                                                     u' ' + QString(30, u'z'));
    EXPECT_EQ(ascii, "Subject: " + QByteArray(30, 'x') + " " + QByteArray(30, 'y') + "\r\n " + QByteArray(30, 'z') +
                         "\r\n");
}

// A header as a reader sees it: lines unfolded, runs of encoded words decoded and joined.
QString Svolta(const QByteArray &intestazione)
{
    // Unfolding comes first: a fold may fall between two encoded words, and they can be joined as
    // one run only when they stand on the same line.
    QString t = QString::fromLatin1(QByteArray(intestazione).replace("\r\n ", " ").trimmed());
    // Matches a whole run of encoded words, with nothing but blanks between them. Mail readers
    // ignore those blanks, so "=?UTF-8?B?Zm9v?= =?UTF-8?B?YmFy?=" reads "foobar"; decoding word by
    // word and keeping the blanks would give "foo bar".
    static const QRegularExpression parole(QStringLiteral(R"(=\?UTF-8\?B\?[A-Za-z0-9+/=]*\?=(\s+=\?UTF-8\?B\?[A-Za-z0-9+/=]*\?=)*)"));
    static const QRegularExpression parola(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    QString r;
    qsizetype da = 0;
    for (auto it = parole.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        QByteArray dati;
        for (auto p = parola.globalMatch(m.captured(0)); p.hasNext();)
            dati += QByteArray::fromBase64(p.next().captured(1).toLatin1());
        // Copies the plain text between the previous run and this one as it is, then adds the
        // decoded run. With no run at all the loop is skipped and the last line returns the whole
        // text.
        r += t.mid(da, m.capturedStart(0) - da) + QString::fromUtf8(dati);
        da = m.capturedEnd(0);
    }
    return r + t.mid(da);
}

TEST(InvioEmailPezzi, IntestazioniLungheEntro78Caratteri)
{
    const QString parola(1000, u'x');
    const QString nome = QStringLiteral("Negozio ") + QString(1000, u'N') + QStringLiteral(" srl");
    // Each case pairs a header with the text its reader must see. A word that already looks
    // encoded has to be encoded once more: Svolta decodes one layer, so getting "=?UTF-8?B?Zm9v?="
    // back proves that a reader sees those characters and not "foo". The short name stays in
    // quotes, while the long one is encoded and so comes back without them.
    const struct {
        const char *caso;
        QByteArray intestazione;
        QString svolta;
    } casi[] = {
        {"one 1000-character word", InvioEmail::Intestazione("Subject", parola), QStringLiteral("Subject: ") + parola},
        {"a long word among short ones", InvioEmail::Intestazione("Subject", QStringLiteral("Conto ") + parola + QStringLiteral(" n. 12")),
         QStringLiteral("Subject: Conto ") + parola + QStringLiteral(" n. 12")},
        {"words that look encoded", InvioEmail::Intestazione("Subject", QStringLiteral("=?UTF-8?B?Zm9v?=")),
         QStringLiteral("Subject: =?UTF-8?B?Zm9v?=")},
        {"long ASCII display name", InvioEmail::IntestazioneIndirizzi("From", {{nome, QStringLiteral("n@esempio.it")}}),
         QStringLiteral("From: ") + nome + QStringLiteral(" <n@esempio.it>")},
        {"short ASCII display name", InvioEmail::IntestazioneIndirizzi("From", {{QStringLiteral("Negozio"), QStringLiteral("n@esempio.it")}}),
         QStringLiteral("From: \"Negozio\" <n@esempio.it>")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(c.intestazione.endsWith("\r\n"));
        for (const QByteArray &riga : c.intestazione.chopped(2).split('\n'))
            EXPECT_LE(riga.size(), 79) << riga.constData(); // with the CR of the fold
        EXPECT_EQ(Svolta(c.intestazione), c.svolta);
    }
}

// A whole message from data at their longest: every header line within 78 characters but where
// an address alone is longer, none past 998; an address over 254 characters is refused.
TEST(InvioEmailPezzi, MessaggioConDatiLunghi)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One character below the longest address accepted: 64 + 1 + 185 + 3 = 253. The sender adds a
    // "c" and sits exactly on the limit of 254.
    const QString indirizzo = QString(64, u'a') + u'@' + QString(185, u'b') + QStringLiteral(".it"); // 253
    InvioEmail::DatiMessaggio d;
    d.da = {QString(500, u'N'), indirizzo + u'c'};
    d.rispondiA = {QStringLiteral("Risposte ") + QString(300, u'R'), indirizzo};
    d.a = {indirizzo, QStringLiteral("cliente@esempio.it")};
    d.nomeA = QString(700, u'C');
    d.oggetto = QString(1000, u'x');
    d.testo = QStringLiteral("Grazie");
    d.notifica = true;
    // The name is awkward in two ways at once: too long for one header line, and holding a piece
    // that a reader could take for an encoded word.
    d.filePdf = dir.filePath(QString(120, u'p') + QStringLiteral(" =?UTF-8?B?Zm9v?=.pdf"));
    d.data = QDateTime(QDate(2024, 3, 5), QTime(9, 5));
    // A fixed id in place of a random one keeps the composed message the same from run to run.
    d.idUnico = QStringLiteral("0123456789abcdef0123456789abcdef");
    QFile pdf(d.filePdf);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    QString errore;
    const QByteArray m = InvioEmail::Componi(d, &errore);
    ASSERT_FALSE(m.isEmpty()) << errore.toStdString();
    const QByteArray intestazioni = m.left(m.indexOf("\r\n\r\n"));
    // Only an address, or its domain in the message's id, cannot be split.
    for (const QByteArray &riga : m.split('\n')) {
        // The split leaves the CR on each line, so 999 stands for the 998 characters a line of
        // mail may have, and 79 below for 78.
        EXPECT_LE(riga.size(), 999) << riga.constData();
        // The 185 b's mark the lines that hold the long domain, in an address or in an id made
        // from it. Only these are let off the shorter limit.
        if (!riga.contains(QByteArray(185, 'b'))) {
            EXPECT_LE(riga.size(), 79) << riga.constData();
        }
    }
    EXPECT_TRUE(Svolta(intestazioni).contains(QStringLiteral("Subject: ") + d.oggetto));
    EXPECT_TRUE(Svolta(intestazioni).contains(QStringLiteral("From: ") + d.da.nome + QStringLiteral(" <") + d.da.indirizzo));
    // The attachment's long name, holding what looks like an encoded word, goes encoded and in parts.
    EXPECT_TRUE(m.contains("Content-Type: application/pdf;\r\n name=\"=?UTF-8?B?")) << m.constData();
    // A long attachment name is cut into numbered parameters, filename*0*=, filename*1*= and so
    // on. The reader puts them together by number, so the loop wants them to start from 0 without
    // gaps and joins them in that order.
    static const QRegularExpression parte(QStringLiteral(R"(\r\n filename\*(\d+)\*=([^;\r\n]*))"));
    QString parti;
    int numero = 0;
    for (auto it = parte.globalMatch(QString::fromLatin1(m)); it.hasNext(); ++numero) {
        const auto p = it.next();
        EXPECT_EQ(p.captured(1).toInt(), numero);
        parti += p.captured(2);
    }
    EXPECT_GT(numero, 1);
    ASSERT_TRUE(parti.startsWith(QStringLiteral("UTF-8''")));
    // Skips the 7 characters of UTF-8'' that open the first part only; the rest, percent-decoded
    // as one string, must be the file name exactly.
    EXPECT_EQ(QUrl::fromPercentEncoding(parti.mid(7).toLatin1()), QFileInfo(d.filePdf).fileName());
    EXPECT_FALSE(m.contains("name=\"=?UTF-8?B?Zm9v?=\""));

    // One character more and the address is refused, wherever it stands.
    const QString troppo = QString(66, u'a') + u'@' + QString(185, u'b') + QStringLiteral(".it");
    EXPECT_TRUE(InvioEmail::IndirizzoValido(indirizzo + u'c'));
    EXPECT_FALSE(InvioEmail::IndirizzoValido(troppo));
    // Each round starts from a fresh copy of the good data and spoils one address: the sender, the
    // reply address, then the second recipient. This last one shows that the check does not stop
    // at the first recipient.
    for (int dove = 0; dove < 3; ++dove) {
        InvioEmail::DatiMessaggio e = d;
        (dove == 0 ? e.da.indirizzo : dove == 1 ? e.rispondiA.indirizzo : e.a[1]) = troppo;
        EXPECT_TRUE(InvioEmail::Componi(e, &errore).isEmpty());
        EXPECT_EQ(errore, QStringLiteral("Indirizzo email non valido: ") + troppo);
    }
}

TEST(InvioEmailPezzi, AllegatoCheSembraUnaParolaCodificata)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    InvioEmail::DatiMessaggio d;
    d.da = {QStringLiteral("Negozio"), QStringLiteral("negozio@esempio.it")};
    d.a = {QStringLiteral("cliente@esempio.it")};
    d.testo = QStringLiteral("Grazie");
    d.filePdf = dir.filePath(QStringLiteral("=?UTF-8?B?Zm9v?="));
    d.idUnico = QStringLiteral("0123456789abcdef0123456789abcdef");
    QFile pdf(d.filePdf);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // The file is left empty: this test compares only the headers of the attachment.
    pdf.close();
    QString errore;
    const QByteArray m = InvioEmail::Componi(d, &errore);
    // The Base64 text decodes to "=?UTF-8?B?Zm9v?=", the real name of the file, so a reader that
    // decodes once shows the name and not "foo". In the filename* form the same is achieved by
    // writing = and ? as %3D and %3F.
    EXPECT_TRUE(m.contains("Content-Type: application/pdf;\r\n name=\"=?UTF-8?B?PT9VVEYtOD9CP1ptOXY/PQ==?=\"\r\n"
                           "Content-Disposition: attachment;\r\n filename*=UTF-8''%3D%3FUTF-8%3FB%3FZm9v%3F%3D\r\n"))
        << m.constData();
}

TEST(InvioEmailPezzi, QuotedPrintableEDataInInglese)
{
    // The è becomes its two UTF-8 bytes and the equals sign, which starts an escape, becomes =3D.
    // A blank or a tab at the end of a line is escaped as well, because mail programs on the way
    // may strip white space there.
    EXPECT_EQ(InvioEmail::QuotedPrintable(QStringLiteral("è = 1 \r\nfine\t").toUtf8()),
              QByteArray("=C3=A8 =3D 1=20\r\nfine=09"));
    // Long lines are cut with a final "=" that the reader removes together with the line break.
    // The limit of 76 includes that sign, and taking the cuts out must give back the text.
    const QByteArray lunga = InvioEmail::QuotedPrintable(QByteArray(100, 'a') + "\xc3\xa8");
    for (const QByteArray &r : lunga.split('\n'))
        EXPECT_LE(r.trimmed().size(), 76);
    EXPECT_EQ(QByteArray(lunga).replace("=\r\n", ""), QByteArray(100, 'a') + "=C3=A8");

    const QLocale prima;
    // With an Italian default locale, a date written with local names would show Italian day and
    // month names. The header must stay in English whatever the till's language, and the offset of
    // 3600 seconds must read +0100. The default is global, so it is put back afterwards.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QDateTime quando(QDate(2026, 3, 2), QTime(9, 5, 7), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(InvioEmail::DataRfc5322(quando), QByteArray("Mon, 02 Mar 2026 09:05:07 +0100"));
    QLocale::setDefault(prima);
}

TEST(InvioEmailPezzi, ImmaginiSoloDallaCartella)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QDir base(d.path());
    base.mkpath(QStringLiteral("img/sotto"));
    base.mkpath(QStringLiteral("fuori"));
    for (const char *f : {"img/a.png", "img/sotto/b.png", "fuori/c.png"}) {
        QFile x(base.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    }
    // Two ways out through links placed inside the folder: a link to a file, and one to a
    // directory through which a file is named. The text of both paths looks harmless, so they can
    // be refused only by looking at where they really lead.
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("fuori/c.png")), base.filePath(QStringLiteral("img/ponte.png"))));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("fuori")), base.filePath(QStringLiteral("img/uscita"))));
    const QString img = base.filePath(QStringLiteral("img"));
    // Accepted images come back as real paths with links resolved. The expected values start from
    // the folder's own real path, because the temporary directory may itself be reached through a
    // link.
    const QString vera = QFileInfo(img).canonicalFilePath();
    // What counts is where the path ends up, not how it is written: backslashes work, a relative
    // name starts from the image folder, and a ".." that stays inside is accepted. A file missing
    // inside the folder is reported as not found, which is a different reason from lying outside.
    const struct {
        QString src;
        QString atteso; // empty: refused
        QString motivo;
    } casi[] = {
        {img + QStringLiteral("\\a.png"), vera + QStringLiteral("/a.png"), {}},
        {QStringLiteral("sotto\\b.png"), vera + QStringLiteral("/sotto/b.png"), {}},
        {img + QStringLiteral("/sotto/../a.png"), vera + QStringLiteral("/a.png"), {}},
        {img + QStringLiteral("\\..\\fuori\\c.png"), {}, QStringLiteral("Immagine fuori dalla cartella immagini email: ")},
        {QStringLiteral("../fuori/c.png"), {}, QStringLiteral("Immagine fuori dalla cartella immagini email: ")},
        {img + QStringLiteral("/ponte.png"), {}, QStringLiteral("Immagine fuori dalla cartella immagini email: ")},
        {QStringLiteral("uscita/c.png"), {}, QStringLiteral("Immagine fuori dalla cartella immagini email: ")},
        {QStringLiteral("/etc/hostname"), {}, QStringLiteral("Immagine fuori dalla cartella immagini email: ")},
        {QStringLiteral("http://esempio.it/a.png"), {}, QStringLiteral("Immagine fuori dalla cartella immagini email: ")},
        {QStringLiteral("manca.png"), {}, QStringLiteral("Immagine non trovata: ")},
    };
    for (const auto &c : casi) {
        QString errore;
        EXPECT_EQ(InvioEmail::RisolviImmagine(c.src, img, &errore), c.atteso) << c.src.toStdString();
        if (c.atteso.isEmpty()) {
            // The reason ends with the source as it was written in the mail's text, not as it was
            // resolved, so it can be found there.
            EXPECT_EQ(errore, c.motivo + c.src) << c.src.toStdString();
        }
    }
    QString errore;
    // With no image folder set, even a plain file name is refused as being outside.
    EXPECT_TRUE(InvioEmail::RisolviImmagine(QStringLiteral("a.png"), QString(), &errore).isEmpty());
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Immagine fuori dalla cartella immagini email: ")));
}

// A path holding NUL names no file: refused before any file system call (which would warn).
TEST(InvioEmailPezzi, ImmagineConNulRifiutataSenzaAvvisi)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    QFile a(d.filePath(QStringLiteral("a.png")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.close();
    // Static because the message handler is a plain function pointer, and its lambda can capture
    // nothing. It is cleared for the case that the test runs more than once in the same process.
    static QStringList avvisi;
    avvisi.clear();
    const QtMessageHandler prima = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &testo) { avvisi << testo; });
    const QString nul(QChar(0));
    // The NUL stands at the end, at the start, in a path step that the following ".." would
    // cancel, written as %00 in a file URL, and in the folder instead of the source. The third and
    // fourth would be missed by a check made after tidying the path or before decoding the URL.
    const struct {
        QString src, cartella;
    } casi[] = {
        {QStringLiteral("a.png") + nul, d.path()},
        {nul + QStringLiteral("a.png"), d.path()},
        {QStringLiteral("a") + nul + QStringLiteral("/../a.png"), d.path()},
        {QStringLiteral("file://") + d.filePath(QStringLiteral("a.png%00")), d.path()},
        {QStringLiteral("a.png"), d.path() + nul},
    };
    for (const auto &c : casi) {
        QString errore;
        EXPECT_TRUE(InvioEmail::RisolviImmagine(c.src, c.cartella, &errore).isEmpty());
        EXPECT_EQ(errore, QStringLiteral("Immagine non trovata: ") + c.src);
    }
    // The handler is global, so it is put back before the last check; anything printed from then
    // on goes its usual way.
    qInstallMessageHandler(prima);
    EXPECT_EQ(avvisi, QStringList{});
}

TEST_F(InvioEmailProva, MessaggioArrivaComeComposto)
{
    auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
    // While the message arrives the print still counts as running and its window stands.
    int statoArrivo = -1;
    bool finestraArrivo = false;
    QObject::connect(server.get(), &ServerSmtpProva::messaggioRicevuto, [&] {
        statoArrivo = chiamante.property("oiStaAtt").toInt();
        finestraArrivo = inCorso.visibile;
    });
    // No box is expected here. The answer is prepared all the same, so that an error box would be
    // closed and its text reported instead of holding up the test.
    Risposte risposte({QStringLiteral("OK")});
    Stampa s;
    stampa(s);

    EXPECT_TRUE(risposte.testi.isEmpty()) << risposte.testi.join(u'\n').toStdString();
    EXPECT_TRUE(s.EmailInviata()) << s.ErroreEmail().toStdString();
    ASSERT_EQ(server->Messaggi().size(), 1);
    const ServerSmtpProva::Messaggio &m = server->Messaggi().first();
    EXPECT_EQ(m.mittente, QByteArray("negozio@esempio.it"));
    // The recipient list the server was given, apart from the headers: the address hidden in the
    // subject must not be in it.
    EXPECT_EQ(m.destinatari, QList<QByteArray>{"cliente@esempio.it"});
    EXPECT_EQ(m.login, QStringLiteral("utente1"));
    EXPECT_EQ(m.password, Password);
    EXPECT_EQ(statoArrivo, 1);
    EXPECT_TRUE(finestraArrivo);
    EXPECT_EQ(clic, 1);
    EXPECT_EQ(statoAlClic, 1);
    EXPECT_EQ(chiamante.property("oiStaAtt").toInt(), 0);
    EXPECT_FALSE(inCorso.visibile);
    EXPECT_FALSE(s.Interrotta());

    // The outer part holds the mail's text and then the PDF; the inner, related one holds the HTML
    // and the image it shows. The image's src has become a cid: reference that must equal the
    // Content-ID below it. The Message-ID takes its domain from the sender, and the line break of
    // the subject is gone, so "Bcc:" is only text inside the encoded words.
    const QByteArray atteso =
        "From: \"Negozio Prova\" <negozio@esempio.it>\r\n"
        "Reply-To: \"Negozio Prova\" <risposte@esempio.it>\r\n"
        "To: =?UTF-8?B?Tmljb2zDsiBSb3NzaQ==?= <cliente@esempio.it>\r\n"
        "Subject: =?UTF-8?B?U2NvbnRyaW5vIG7CsCAxMkJjYzogc3BpYUBhbHRy?=\r\n"
        " =?UTF-8?B?b3ZlLml0?=\r\n"
        "Date: DATA\r\n"
        "Message-ID: <ID@esempio.it>\r\n"
        "Disposition-Notification-To: <negozio@esempio.it>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"=_ID24_m\"\r\n"
        "\r\n"
        "--=_ID24_m\r\n"
        "Content-Type: multipart/related; boundary=\"=_ID24_r\"\r\n"
        "\r\n"
        "--=_ID24_r\r\n"
        "Content-Type: text/html; charset=UTF-8\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "<p>Grazie =C3=A8 stato un piacere</p>\r\n"
        "<img src=3D\"cid:img1.ID24@esempio.it\">\r\n"
        "--=_ID24_r\r\n"
        "Content-Type: image/png; name=\"logo.png\"\r\n"
        "Content-Disposition: inline; filename=\"logo.png\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-ID: <img1.ID24@esempio.it>\r\n"
        "\r\n" +
        base64Righe(leggiFile(cartellaImg + QStringLiteral("/logo.png"))) +
        "--=_ID24_r--\r\n"
        "--=_ID24_m\r\n"
        "Content-Type: application/pdf; name=\"scontrino.pdf\"\r\n"
        "Content-Disposition: attachment; filename=\"scontrino.pdf\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "\r\n" +
        base64Righe(leggiFile(pdf)) + "--=_ID24_m--\r\n";
    // Without this check a missing PDF would read as empty on the expected side and could match an
    // empty attachment.
    ASSERT_TRUE(leggiFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(normalizza(m.dati).toStdString(), atteso.toStdString());
    // Done on the message as it was received, because normalizza has put a fixed word in place of
    // the date.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                                  "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                                  "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n"))
                    .match(QString::fromLatin1(m.dati))
                    .hasMatch());

    const QStringList log = righeLog();
    ASSERT_EQ(log.size(), 1);
    // The fields are separated by tabs. Only the end of the line is compared, and what stands
    // before these four fields is left open.
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("\tScontrino 12\tRossi Nicolò\tcliente@esempio.it\tInviata")))
        << log[0].toStdString();
    EXPECT_FALSE(log[0].contains(Password));
}

// The e-mail log named by a link, leading nowhere or to a file outside: the mail goes, and no
// line is written through the link.
TEST_F(InvioEmailProva, IlLogNonSiScriveAttraversoUnCollegamento)
{
    auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        CollegamentiProva fuori;
        // The previous round left a link at this path; it has to go before the next kind can be
        // planted there.
        QFile::remove(fileLog);
        QFile::remove(pdf);
        ASSERT_TRUE(fuori.Pianta(fileLog, tipo));
        Risposte risposte({QStringLiteral("OK")});
        Stampa s;
        stampa(s);
        EXPECT_TRUE(s.EmailInviata()) << s.ErroreEmail().toStdString();
        // Two separate ways of going wrong: replacing the link with a new file, or following it
        // and writing to the file outside.
        EXPECT_TRUE(fuori.AncoraCollegamento(fileLog, tipo));
        EXPECT_TRUE(fuori.IntattoFuori());
    }
    // One server takes the sends of both rounds, so two messages mean that neither was lost
    // because its log line could not be written.
    EXPECT_EQ(server->Messaggi().size(), 2);
}

TEST_F(InvioEmailProva, StartTlsTestoSempliceEAllegatoConNomeAccentato)
{
    auto server = avvia(certificati.server, ServerSmtpProva::Tls::StartTls);
    // A line holding only a dot ends a message in SMTP, so it must be escaped on the way and come
    // out again as a single dot, with "Saluti" still after it. This text has no tags and is
    // expected as text/plain, without the inner part for images.
    o.ScriviOpz(QStringLiteral("EmailTesto"), QStringLiteral("Buongiorno,\nin allegato lo scontrino.\n.\nSaluti"));
    o.ScriviOpz(QStringLiteral("EmailTo"), QStringLiteral("uno@esempio.it; due@esempio.it"));
    o.ScriviOpz(QStringLiteral("EmailFlagNotifica"), false);
    o.ScriviOpz(QStringLiteral("EmailReplay"), QString());
    pdf = cartella.filePath(QStringLiteral("scontrino è.pdf"));
    Risposte risposte({QStringLiteral("OK")});
    Stampa s;
    stampa(s);
    EXPECT_TRUE(s.EmailInviata()) << s.ErroreEmail().toStdString();
    ASSERT_EQ(server->Messaggi().size(), 1);
    // The credentials travel only once the connection is encrypted.
    const QList<QByteArray> &c = server->Comandi();
    // Either login method is accepted. If neither was used the index is -1 and the comparison with
    // STARTTLS fails, so a send without a login does not pass unnoticed.
    const qsizetype starttls = c.indexOf("STARTTLS"), auth = c.indexOf("AUTH PLAIN") >= 0 ? c.indexOf("AUTH PLAIN")
                                                                                          : c.indexOf("AUTH LOGIN");
    EXPECT_GE(starttls, 0);
    EXPECT_GT(auth, starttls);
    const ServerSmtpProva::Messaggio &m = server->Messaggi().first();
    EXPECT_EQ(m.destinatari, (QList<QByteArray>{"uno@esempio.it", "due@esempio.it"}));
    const QByteArray n = normalizza(m.dati);
    // The single display name goes with the first address only; the second stands bare.
    EXPECT_TRUE(n.contains("To: =?UTF-8?B?Tmljb2zDsiBSb3NzaQ==?= <uno@esempio.it>, <due@esempio.it>\r\n")) << n.constData();
    EXPECT_FALSE(n.contains("Reply-To:"));
    EXPECT_FALSE(n.contains("Disposition-Notification-To:"));
    EXPECT_TRUE(n.contains("Content-Type: text/plain; charset=UTF-8\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                           "Buongiorno,\r\nin allegato lo scontrino.\r\n.\r\nSaluti\r\n--=_ID24_m\r\n"));
    EXPECT_TRUE(n.contains("Content-Type: application/pdf;\r\n name=\"=?UTF-8?B?c2NvbnRyaW5vIMOoLnBkZg==?=\"\r\n"
                           "Content-Disposition: attachment;\r\n filename*=UTF-8''scontrino%20%C3%A8.pdf\r\n"))
        << n.constData();
    EXPECT_TRUE(n.contains(base64Righe(leggiFile(pdf))));
}

// Peers that cannot be trusted: nothing is sent, the credentials never leave, the print stays.
TEST_F(InvioEmailProva, PeerNonVerificatiRifiutati)
{
    // fileCa says whether the test CA is given in the options. Where it is not, even the right
    // certificate for the right host must be refused, because only the system store is left to
    // vouch for it. The last case offers no encryption at all, and the send must stop there
    // instead of going on in the clear.
    const struct {
        const char *nome;
        const CertificatiProva::Coppia *certificato;
        ServerSmtpProva::Tls tls;
        bool fileCa;
    } casi[] = {
        {"certificato di un'altra CA", &certificati.serverAltraCa, ServerSmtpProva::Tls::Implicito, true},
        {"certificato per un altro host", &certificati.altroHost, ServerSmtpProva::Tls::Implicito, true},
        {"CA di prova fuori dall'archivio di sistema", &certificati.server, ServerSmtpProva::Tls::Implicito, false},
        {"altra CA con STARTTLS", &certificati.serverAltraCa, ServerSmtpProva::Tls::StartTls, true},
        {"STARTTLS non offerto", &certificati.server, ServerSmtpProva::Tls::SenzaStartTls, true},
    };
    int riga = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QFile::remove(fileLog);
        // A new name for each case: a PDF left by an earlier round would otherwise satisfy the
        // check that the file was kept. The log is removed for the same reason, since exactly one
        // line is expected.
        pdf = cartella.filePath(QStringLiteral("rifiuto%1.pdf").arg(++riga));
        auto server = avvia(*c.certificato, c.tls);
        o.ScriviOpz(QStringLiteral("EmailFileCA"), c.fileCa ? certificati.ca.fileCertificato : QString());
        Risposte risposte({QStringLiteral("OK")});
        Stampa s;
        stampa(s);
        EXPECT_FALSE(s.EmailInviata());
        EXPECT_TRUE(server->Messaggi().isEmpty());
        EXPECT_EQ(server->Autenticazioni(), 0);
        // The counter alone would say nothing of a login that was begun and not completed, so the
        // commands are searched as well.
        for (const QByteArray &comando : server->Comandi())
            EXPECT_FALSE(comando.startsWith("AUTH")) << comando.constData();
        ASSERT_EQ(risposte.testi.size(), 1);
        // Said in Italian, naming the server: no library text, no error number.
        EXPECT_TRUE(risposte.testi[0].startsWith(QStringLiteral("Email non inviata a cliente@esempio.it\nIl ")))
            << risposte.testi[0].toStdString();
        EXPECT_TRUE(risposte.testi[0].contains(QStringLiteral("server di posta 127.0.0.1"))) << risposte.testi[0].toStdString();
        EXPECT_FALSE(risposte.testi[0].contains(QStringLiteral("Errore("))) << risposte.testi[0].toStdString();
        EXPECT_FALSE(risposte.testi[0].contains(Password));
        const QStringList log = righeLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(QStringLiteral("\tNon inviata: "))) << log[0].toStdString();
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(clic, riga);
        EXPECT_EQ(statoAlClic, 1);
    }
}

// Every way a send fails: the reason shown and logged, the PDF kept, the till answering, nothing
// taken for sent.
TEST_F(InvioEmailProva, AffidabilitaOgniGuasto)
{
    enum class Caso { Indirizzo, PortaChiusa, MaiRisponde, TreRifiuti, RifiutoPoiAccettato, StalloInData, Interrompi };
    // pulsanti lists the button to press on each box, in order. Three refused logins need "Sì",
    // "Sì" and "OK": two requests for new credentials, then the final error.
    const struct {
        const char *nome;
        Caso caso;
        QString to;
        QStringList pulsanti;
        QString motivo; // a piece of the reason, in the message and in the log
        bool inviata;
    } casi[] = {
        {"indirizzo con due @", Caso::Indirizzo, QStringLiteral("cliente@@esempio.it"), {QStringLiteral("OK")},
         QStringLiteral("Indirizzo email non valido: cliente@@esempio.it"), false},
        {"indirizzo con un'intestazione iniettata", Caso::Indirizzo,
         QStringLiteral("cliente@esempio.it\r\nBcc: spia@altrove.it"), {QStringLiteral("OK")},
         QStringLiteral("Indirizzo email non valido: "), false},
        {"secondo indirizzo con uno spazio", Caso::Indirizzo, QStringLiteral("cliente@esempio.it; mario rossi@x.it"),
         {QStringLiteral("OK")}, QStringLiteral("Indirizzo email non valido: mario rossi@x.it"), false},
        {"porta chiusa", Caso::PortaChiusa, QStringLiteral("cliente@esempio.it"), {QStringLiteral("OK")},
         QStringLiteral("non accetta il collegamento"), false},
        {"server che non risponde", Caso::MaiRisponde, QStringLiteral("cliente@esempio.it"), {QStringLiteral("OK")},
         QStringLiteral("non risponde: controllare il server SMTP e la porta"), false},
        {"tre login rifiutati", Caso::TreRifiuti, QStringLiteral("cliente@esempio.it"),
         {QStringLiteral("Sì"), QStringLiteral("Sì"), QStringLiteral("OK")},
         QStringLiteral("ha rifiutato login o password (login \"utente3\")"), false},
        {"login rifiutato poi accettato", Caso::RifiutoPoiAccettato, QStringLiteral("cliente@esempio.it"),
         {QStringLiteral("Sì"), QStringLiteral("OK")}, QString(), true},
        {"stallo durante DATA", Caso::StalloInData, QStringLiteral("cliente@esempio.it"), {QStringLiteral("OK")},
         QStringLiteral("Nessun dato scambiato con il server SMTP"), false},
        {"Interrompi la stampa durante un invio fermo", Caso::Interrompi, QStringLiteral("cliente@esempio.it"),
         {QStringLiteral("OK")}, QStringLiteral("Invio interrotto"), false},
    };
    int riga = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QFile::remove(fileLog);
        pdf = cartella.filePath(QStringLiteral("guasto%1.pdf").arg(++riga));
        inCorso.richieste = 0;
        inCorso.statoDurante.clear();
        // An earlier case may have left utente2 or utente3 in the options through the credential
        // request; each round must start again from the first login.
        o.ScriviOpz(QStringLiteral("EmailLogin"), QStringLiteral("utente1"));
        o.ScriviOpz(QStringLiteral("EmailPwd"), Password);
        o.ScriviOpz(QStringLiteral("EmailTo"), c.to);
        InvioEmail::TempiSet({3000, 20000, c.caso == Caso::Interrompi ? 60000 : 800});
        auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
        switch (c.caso) {
        case Caso::PortaChiusa:
            // Closed after avvia, so the options still name a port that was open a moment ago and
            // where now nobody listens.
            server->close();
            break;
        case Caso::MaiRisponde:
            server->ModoSet(ServerSmtpProva::Modo::MaiRisponde);
            break;
        case Caso::TreRifiuti:
            // Three refusals use up the tries: the third is not followed by another request, so
            // the window is asked only twice.
            server->RifiutiLoginSet(3);
            break;
        case Caso::RifiutoPoiAccettato:
            server->RifiutiLoginSet(1);
            break;
        case Caso::StalloInData:
        case Caso::Interrompi:
            server->ModoSet(ServerSmtpProva::Modo::FermaInData);
            break;
        case Caso::Indirizzo:
            break;
        }
        // The stop is pressed as soon as the server signals the start of the data. The click is
        // queued with a zero timer, so it runs after the server's own handler has returned and not
        // inside it. The connection belongs to this round's server and ends with it.
        if (c.caso == Caso::Interrompi)
            QObject::connect(server.get(), &ServerSmtpProva::datiIniziati, &inCorso.ferma,
                             [this] { QTimer::singleShot(0, &inCorso.ferma, [this] { inCorso.ferma.click(); }); });
        Risposte risposte(c.pulsanti);
        Stampa s;
        stampa(s);

        EXPECT_EQ(s.EmailInviata(), c.inviata) << s.ErroreEmail().toStdString();
        EXPECT_EQ(server->Messaggi().size(), c.inviata ? 1 : 0);
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(clic, riga);
        EXPECT_EQ(statoAlClic, 1);
        EXPECT_EQ(chiamante.property("oiStaAtt").toInt(), 0);
        EXPECT_FALSE(inCorso.visibile);
        // Holds for the stop button too: pressed during the send, it gives up the mail only. The
        // print is already complete, so it does not count as interrupted and its PDF stays.
        EXPECT_FALSE(s.Interrotta());
        const QStringList log = righeLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_FALSE(log[0].contains(Password));
        for (const QString &t : risposte.testi)
            EXPECT_FALSE(t.contains(Password)) << t.toStdString();
        EXPECT_FALSE(s.ErroreEmail().contains(Password));
        if (c.inviata) {
            EXPECT_TRUE(log[0].endsWith(QStringLiteral("\tInviata")));
            EXPECT_EQ(inCorso.richieste, 1);
            EXPECT_EQ(server->Autenticazioni(), 2);
            // The second try used the data asked again.
            EXPECT_EQ(server->Messaggi().first().login, QStringLiteral("utente2"));
            EXPECT_EQ(server->Messaggi().first().password, Password + u'2');
            // The only box is the credential request. The mail then goes through without an error,
            // and the "OK" that was prepared is never used.
            EXPECT_EQ(risposte.testi.size(), 1);
            continue;
        }
        ASSERT_FALSE(risposte.testi.isEmpty());
        const QString messaggio = risposte.testi.last();
        // A server silent after the whole message may still have delivered it: the send is then
        // said unconfirmed, not failed.
        const bool incerta = c.caso == Caso::StalloInData;
        EXPECT_TRUE(messaggio.startsWith(incerta ? QStringLiteral("Invio dell'email a cliente@esempio.it non confermato")
                                                 : QStringLiteral("Email non inviata a ")))
            << messaggio.toStdString();
        EXPECT_TRUE(messaggio.contains(c.motivo, Qt::CaseInsensitive)) << messaggio.toStdString();
        EXPECT_TRUE(log[0].contains(incerta ? QStringLiteral("\tNon confermata: ") : QStringLiteral("\tNon inviata: ")))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].contains(c.motivo.left(20), Qt::CaseInsensitive)) << log[0].toStdString();
        EXPECT_FALSE(log[0].contains(QStringLiteral("\tInviata")));
        if (c.caso == Caso::TreRifiuti) {
            // Three logins with two requests between them, both made while the print still counted
            // as running; the third box is the final error.
            EXPECT_EQ(server->Autenticazioni(), 3);
            EXPECT_EQ(inCorso.richieste, 2);
            EXPECT_EQ(inCorso.statoDurante, (QList<int>{1, 1}));
            EXPECT_EQ(risposte.testi.size(), 3);
        } else {
            EXPECT_EQ(risposte.testi.size(), 1);
        }
        // The addresses are checked before anything else, so a wrong one never opens a connection,
        // not even when only the second of two is wrong.
        if (c.caso == Caso::Indirizzo) {
            EXPECT_EQ(server->Connessioni(), 0);
        }
    }
}

// A mail server that cannot be reached — here one that takes the connection and never says a
// word, as a host that swallows packets would — fails within the 15 seconds of the default
// limits, with the printing window up saying what it waits for and the till answering. The
// cashier reads in Italian which server and what to check; what the library said goes to the
// log, never to the box.
TEST_F(InvioEmailProva, UnServerIrraggiungibileFallisceEntro15Secondi)
{
    // Replaces the short limits from SetUp with the defaults, so this test takes as long as a till
    // would. TearDown restores the earlier ones.
    InvioEmail::TempiSet(InvioEmail::Tempi{});
    auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
    server->ModoSet(ServerSmtpProva::Modo::MaiRisponde);
    Risposte risposte({QStringLiteral("OK")});
    Stampa s;
    QElapsedTimer orologio;
    orologio.start();
    stampa(s);
    const qint64 trascorsi = orologio.elapsed();

    EXPECT_FALSE(s.EmailInviata());
    // The clock also covers the print itself and the closing of the box, hence one second more
    // than the 15 of the limit.
    EXPECT_LE(trascorsi, 16000);
    EXPECT_GE(server->Connessioni(), 1);
    EXPECT_EQ(clic, 1); // the till answered meanwhile
    EXPECT_EQ(statoAlClic, 1);
    EXPECT_TRUE(inCorso.visibileInAttesa);
    ASSERT_FALSE(inCorso.attese.isEmpty());
    EXPECT_EQ(inCorso.attese.first(), QStringLiteral("Invio email in corso.|Server: 127.0.0.1"));
    // Both texts empty: the wait must be cleared at the end, or the window would still speak of
    // sending the next time it is shown.
    EXPECT_EQ(inCorso.attese.last(), QStringLiteral("|"));
    EXPECT_FALSE(inCorso.visibile);
    ASSERT_EQ(risposte.testi.size(), 1);
    const QString porta = QString::number(server->Porta());
    EXPECT_EQ(risposte.testi[0], QStringLiteral("Email non inviata a cliente@esempio.it\n"
                                                "Il server di posta 127.0.0.1 (porta %1) non risponde: controllare il "
                                                "server SMTP e la porta nei parametri PDF/Email, che il computer sia "
                                                "collegato alla rete e, se usa SSL, l'opzione SSL.")
                                     .arg(porta));
    const QStringList log = righeLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("non risponde"))) << log[0].toStdString();
    // What the library said is kept for whoever looks after the till: in the log, after the reason.
    EXPECT_TRUE(log[0].endsWith(u']') && log[0].contains(QStringLiteral("l'opzione SSL. ["))) << log[0].toStdString();
}

// A command of the menu that comes while the mail is being sent (to a server that takes the
// connection and never says a word) waits for the send: it runs once the try is over and the
// printing window no longer says it sends, never inside the wait; the till's own buttons work
// meanwhile.
TEST_F(InvioEmailProva, UnComandoDelMenuDuranteLInvioAspettaCheFinisca)
{
    auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
    server->ModoSet(ServerSmtpProva::Modo::MaiRisponde);
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    const std::unique_ptr<MenuClient> client = menu.NuovoClient();
    // The function is there to tell, when the command runs, whether the printing window is still
    // up; comando.dentro is checked for this at the end.
    ComandoDelMenu comando(menu, client.get(), [this] { return inCorso.visibile; });
    // Sent once the send has reached the server: the program reads it during the wait.
    bool inviato = false;
    QObject::connect(server.get(), &ServerSmtpProva::connessioneRicevuta, server.get(), [&] {
        // The signal comes once for each connection, and the flag keeps a second one from sending
        // the command again.
        if (!inviato)
            inviato = comando.Invia();
    });
    Risposte risposte({QStringLiteral("OK")});
    Stampa s;
    stampa(s);

    ASSERT_TRUE(inviato) << comando.Errore().toStdString();
    EXPECT_FALSE(s.EmailInviata());
    EXPECT_EQ(clic, 1); // the till answered meanwhile
    EXPECT_FALSE(inCorso.visibile);
    // The command may still be pending when stampa returns, because it has to stay out of the
    // wait. Events must be handled here before its result can be checked.
    ASSERT_TRUE(comando.AttendiRisposta());
    EXPECT_EQ(comando.eseguiti, 1);
    EXPECT_FALSE(comando.dentro) << "the menu's command ran while the mail was being sent";
    EXPECT_EQ(comando.risposta, std::optional<QVariant>(true));
}

// The limits a till runs with: a server that cannot be reached is given up within 15 seconds.
TEST(InvioEmailTempi, UnServerIrraggiungibileSiLasciaEntro15Secondi)
{
    // Looks only at the default value, so a change to the limit shows at once, without waiting for
    // a real send to run out of time.
    EXPECT_LE(InvioEmail::Tempi{}.connessioneMs, 15000);
}

// Each way a server fails is said in Italian, naming the server and its port and what to check:
// a server name not found, a connection refused, a login refused (only then "login o password");
// a connection lost told apart from a refusal, by the step the dialogue had reached and the
// server's reply code, never by the library's or the server's words.
TEST(InvioEmailMotivi, OgniGuastoDiceServerECosaControllare)
{
    using F = InvioEmail::Fase;
    // The same library code leads to different sentences, depending on the other fields. A cut
    // during Messaggio is "not delivered" while tutto is false and "may have arrived" once it is
    // true. For refusals the extended status decides before the plain code: 552 alone means too
    // large, but 552 5.2.2 is a full mailbox, and 550 5.3.4 is too large although 550 5.1.1 is a
    // wrong recipient.
    const struct {
        long codice;
        bool risposto;
        int smtp;
        const char *esteso;
        F fase;
        bool tutto;
        const char *pezzo;
    } casi[] = {
        {6 /* CURLE_COULDNT_RESOLVE_HOST */, false, 0, "", F::Collegamento, false,
         "Il server di posta smtp.bottegarossi.it non è stato trovato: controllare il nome del server SMTP nei parametri "
         "PDF/Email"},
        {7 /* CURLE_COULDNT_CONNECT */, false, 0, "", F::Collegamento, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) non accetta il collegamento"},
        {28 /* CURLE_OPERATION_TIMEDOUT */, false, 0, "", F::Collegamento, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) non risponde"},
        {67 /* CURLE_LOGIN_DENIED */, true, 535, "5.7.8", F::Login, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha rifiutato login o password (login \"cassa\")"},
        // The connection lost: where the dialogue was says what became of the message.
        {55 /* CURLE_SEND_ERROR */, true, 0, "", F::Messaggio, false,
         "Il collegamento con il server di posta smtp.bottegarossi.it (porta 587) si è interrotto a metà dell'invio "
         "dell'email: l'email non è stata consegnata. Controllare il collegamento alla rete e il server di posta, poi "
         "inviarla di nuovo."},
        {56 /* CURLE_RECV_ERROR */, true, 0, "", F::Destinatario, false,
         "Il collegamento con il server di posta smtp.bottegarossi.it (porta 587) si è interrotto prima dell'invio "
         "dell'email: l'email non è stata consegnata."},
        {56 /* CURLE_RECV_ERROR */, true, 0, "", F::Messaggio, true,
         "Il collegamento con il server di posta smtp.bottegarossi.it (porta 587) si è interrotto dopo l'invio "
         "dell'email, prima che il server ne confermasse l'arrivo: l'email potrebbe essere arrivata oppure no. Prima "
         "di inviarla di nuovo chiedere al destinatario se l'ha ricevuta"},
        {52 /* CURLE_GOT_NOTHING */, false, 0, "", F::Collegamento, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha chiuso il collegamento prima di rispondere: l'email "
         "non è stata consegnata. Controllare il server SMTP, la porta e l'opzione SSL"},
        {28 /* CURLE_OPERATION_TIMEDOUT */, true, 0, "", F::Messaggio, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha smesso di rispondere durante l'invio: l'email non è "
         "stata consegnata."},
        {InvioEmail::ErrStallo, true, 0, "", F::Messaggio, true,
         "Nessun dato scambiato con il server SMTP smtp.bottegarossi.it (porta 587) per troppo tempo: l'email potrebbe "
         "essere arrivata oppure no."},
        // A refusal: libcurl says "send error" for it too; the reply code tells it.
        {55 /* CURLE_SEND_ERROR */, true, 550, "5.1.1", F::Destinatario, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha rifiutato l'indirizzo del destinatario "
         "cliente@esempio.it (risposta 550 5.1.1): l'email non è stata consegnata. Correggere l'indirizzo del "
         "destinatario"},
        {55 /* CURLE_SEND_ERROR */, true, 553, "", F::Mittente, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha rifiutato l'indirizzo del mittente cliente@esempio.it "
         "(risposta 553): l'email non è stata consegnata. Correggere l'indirizzo del mittente nei parametri PDF/Email"},
        {55 /* CURLE_SEND_ERROR */, true, 501, "", F::Destinatario, false, "ha rifiutato l'indirizzo del destinatario"},
        {8 /* CURLE_WEIRD_SERVER_REPLY */, true, 552, "", F::Messaggio, true,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha rifiutato l'email perché troppo grande (risposta 552; "
         "l'email con il PDF è di 2 KB)"},
        {8 /* CURLE_WEIRD_SERVER_REPLY */, true, 550, "5.3.4", F::Messaggio, true, "perché troppo grande"},
        {55 /* CURLE_SEND_ERROR */, true, 552, "5.2.2", F::Destinatario, false,
         "dice che la casella del destinatario cliente@esempio.it è piena (risposta 552 5.2.2)"},
        {8 /* CURLE_WEIRD_SERVER_REPLY */, true, 554, "", F::Messaggio, true,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha rifiutato l'email per le sue regole (risposta 554)"},
        {55 /* CURLE_SEND_ERROR */, true, 550, "5.7.1", F::Destinatario, false, "per le sue regole (risposta 550 5.7.1)"},
        {55 /* CURLE_SEND_ERROR */, true, 451, "4.3.0", F::Destinatario, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) ha rimandato l'email per un problema momentaneo "
         "(risposta 451 4.3.0): l'email non è stata consegnata. Inviarla di nuovo fra qualche minuto"},
        {55 /* CURLE_SEND_ERROR */, true, 500, "", F::Dati, false,
         "Il server di posta smtp.bottegarossi.it (porta 587) non ha accettato l'email (risposta 500)"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.pezzo).substr(0, 80));
        InvioEmail::Guasto g;
        g.codice = c.codice;
        g.risposto = c.risposto;
        g.codiceSmtp = c.smtp;
        g.statoEsteso = QString::fromLatin1(c.esteso);
        g.fase = c.fase;
        // The address goes with the two steps that concern a single one; at the others no address
        // is to blame, so it is left empty.
        g.indirizzo = c.fase == F::Mittente || c.fase == F::Destinatario ? QStringLiteral("cliente@esempio.it") : QString();
        g.messaggioTutto = c.tutto;
        // The case of the message that is too large expects this size to be told as "2 KB".
        g.byte = 2000;
        const QString m = InvioEmail::MotivoGuasto(g, QStringLiteral("smtp.bottegarossi.it"), 587, false,
                                                   QStringLiteral("cassa"));
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.pezzo))) << m.toStdString();
        EXPECT_EQ(m.contains(QStringLiteral("login o password")), c.codice == 67) << m.toStdString();
        // Only a refusal nobody can name is "not accepted"; only a cut after the whole message is uncertain.
        EXPECT_EQ(m.contains(QStringLiteral("non ha accettato l'email")), c.smtp == 500) << m.toStdString();
        // Ties the wording to Incerta for all the cases: a sentence that leaves the delivery open
        // must go with a failure classed as uncertain, and the other way round, so neither can be
        // changed alone.
        EXPECT_EQ(m.contains(QStringLiteral("potrebbe essere arrivata")), InvioEmail::Incerta(g)) << m.toStdString();
    }
}

// Through a mail server that cuts the connection or refuses: a cut half way through the message
// is said as a cut (nothing delivered), one after the whole message as a send whose outcome is not
// known, and each refusal (recipient, sender, size, rules, for the moment) with its own advice.
// The box holds none of the library's or the server's words: those go to the error output and
// the log.
TEST_F(InvioEmailProva, UnCollegamentoPersoSiDiceTaleEUnRifiutoPerQuelloCheE)
{
    // A body image large enough that the message is still on its way when the server closes.
    QFile grande(cartellaImg + QStringLiteral("/grande.png"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    // Twelve blocks of 1 MiB make a 12 MiB file, about 16 MiB once in Base64. The bytes vary
    // within a block and from one block to the next. They are not a real picture: this case needs
    // only the size.
    QByteArray blocco(1 << 20, '\0');
    for (int volta = 0; volta < 12; ++volta) {
        for (qsizetype i = 0; i < blocco.size(); ++i)
            blocco[i] = static_cast<char>((i * 2654435761u + volta * 40503u) >> 13);
        ASSERT_EQ(grande.write(blocco), blocco.size());
    }
    grande.close();
    using M = ServerSmtpProva::Modo;
    // An empty comando marks a cut made by the server through modo; otherwise the server answers
    // that command with risposta. The command "." is the end of the message, so those refusals
    // come after all the data has been sent and still count as certain failures, because the
    // server did answer.
    const struct {
        const char *nome;
        M modo;
        QByteArray comando, risposta; // a refusal of the server's
        bool grande;
        bool incerta;
        QStringList detti;
    } casi[] = {
        {"chiuso a metà del messaggio", M::ChiudeInData, {}, {}, true, false,
         {QStringLiteral("si è interrotto a metà dell'invio dell'email: l'email non è stata consegnata. Controllare il "
                         "collegamento alla rete e il server di posta, poi inviarla di nuovo.")}},
        {"chiuso dopo tutto il messaggio", M::ChiudeDopoDati, {}, {}, false, true,
         {QStringLiteral("si è interrotto dopo l'invio dell'email, prima che il server ne confermasse l'arrivo"),
          QStringLiteral("Prima di inviarla di nuovo chiedere al destinatario se l'ha ricevuta")}},
        {"destinatario sconosciuto", M::Normale, "RCPT", "550 5.1.1 <cliente@esempio.it>: Recipient address rejected: "
                                                          "User unknown", false, false,
         {QStringLiteral("ha rifiutato l'indirizzo del destinatario cliente@esempio.it (risposta 550 5.1.1): l'email "
                         "non è stata consegnata. Correggere l'indirizzo del destinatario")}},
        {"mittente rifiutato", M::Normale, "MAIL", "553 Sender address rejected: not owned by user", false, false,
         {QStringLiteral("ha rifiutato l'indirizzo del mittente negozio@esempio.it (risposta 553)"),
          QStringLiteral("Correggere l'indirizzo del mittente nei parametri PDF/Email")}},
        {"troppo grande", M::Normale, ".", "552 5.3.4 Message size exceeds fixed maximum message size", false, false,
         {QStringLiteral("ha rifiutato l'email perché troppo grande (risposta 552 5.3.4"),
          QStringLiteral("alzare il limite")}},
        {"regole del server", M::Normale, ".", "554 5.7.1 Message rejected as spam", false, false,
         {QStringLiteral("ha rifiutato l'email per le sue regole (risposta 554 5.7.1)")}},
        {"momentaneo", M::Normale, "RCPT", "451 4.3.0 Temporary lookup failure, try again later", false, false,
         {QStringLiteral("ha rimandato l'email per un problema momentaneo (risposta 451 4.3.0)"),
          QStringLiteral("Inviarla di nuovo fra qualche minuto")}},
    };
    static QStringList avvisi;
    const QtMessageHandler prima = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &testo) {
            // The send's own line, not what the windowing platform says meanwhile.
            if (testo.contains(QStringLiteral("cliente@esempio.it")))
                avvisi << testo;
        });
    // A guard and not a plain call at the end, because a failed ASSERT leaves the test early and
    // the handler, which is global, would stay in place.
    const auto rimetti = qScopeGuard([prima] { qInstallMessageHandler(prima); });
    int riga = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.clear();
        QFile::remove(fileLog);
        pdf = cartella.filePath(QStringLiteral("interrotto%1.pdf").arg(++riga));
        // The large image is used only where the cut must fall in the middle of the message. In
        // the other cases a short text keeps the send quick.
        o.ScriviOpz(QStringLiteral("EmailTesto"), c.grande ? QStringLiteral("<p>Grazie</p><img src=\"çDirImgEmailç\\grande.png\">")
                                                           : QStringLiteral("Grazie"));
        auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
        server->ModoSet(c.modo);
        if (!c.comando.isEmpty())
            server->RifiutaSet(c.comando, c.risposta);
        Risposte risposte({QStringLiteral("OK")});
        Stampa s;
        stampa(s);

        EXPECT_FALSE(s.EmailInviata());
        EXPECT_TRUE(server->Messaggi().isEmpty());
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(clic, riga); // the till answered meanwhile
        ASSERT_EQ(risposte.testi.size(), 1);
        const QString box = risposte.testi[0];
        EXPECT_TRUE(box.startsWith(c.incerta ? QStringLiteral("Invio dell'email a cliente@esempio.it non confermato "
                                                              "dal server\n")
                                             : QStringLiteral("Email non inviata a cliente@esempio.it\n")))
            << box.toStdString();
        for (const QString &detto : c.detti)
            EXPECT_TRUE(box.contains(detto)) << box.toStdString();
        // A cut is never told as the server's refusal, nor a refusal as a cut.
        EXPECT_FALSE(box.contains(QStringLiteral("non ha accettato l'email"))) << box.toStdString();
        // Works in both directions: the two cuts must be told as cuts, and no refusal may be.
        EXPECT_EQ(box.contains(QStringLiteral("si è interrotto")), c.comando.isEmpty()) << box.toStdString();
        // The server's and the library's own words: in the error output and the log, not in the box.
        ASSERT_EQ(avvisi.size(), 1) << avvisi.join(u'\n').toStdString();
        // The words of the library and the server stand in square brackets at the end of the
        // warning, so the text is taken from the last "[". More than two characters means that the
        // brackets are not empty.
        const QString detto = avvisi[0].mid(avvisi[0].lastIndexOf(u'['));
        EXPECT_GT(detto.size(), 2) << avvisi[0].toStdString();
        if (!c.risposta.isEmpty())
            EXPECT_TRUE(detto.contains(QString::fromLatin1(c.risposta))) << avvisi[0].toStdString();
        EXPECT_FALSE(box.contains(detto.mid(1, detto.size() - 2))) << box.toStdString();
        if (!c.risposta.isEmpty())
            EXPECT_FALSE(box.contains(QString::fromLatin1(c.risposta).section(u' ', 2))) << box.toStdString();
        for (const char *inglese : {"rejected", "failure", "Failure", "Broken pipe", "exceeds", "error", "reset"})
            EXPECT_FALSE(box.contains(QLatin1String(inglese))) << box.toStdString();
        const QStringList log = righeLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(c.incerta ? QStringLiteral("\tNon confermata: ") : QStringLiteral("\tNon inviata: ")))
            << log[0].toStdString();
        // The log gives the same reason as the box, so whoever reads it later finds the sentence
        // the cashier saw.
        EXPECT_TRUE(log[0].contains(c.detti.first())) << log[0].toStdString();
        EXPECT_FALSE(log[0].contains(Password));
    }
}

// A print without the e-mail option, or whose PDF was not made, sends nothing.
TEST_F(InvioEmailProva, SenzaOpzioneOPdfNienteInvio)
{
    auto server = avvia(certificati.server, ServerSmtpProva::Tls::Implicito);
    o.ScriviOpz(QStringLiteral("EmailInvia"), QStringLiteral("N"));
    Risposte risposte({QStringLiteral("OK")});
    {
        // Each print has its own scope, so the first is destroyed before the second begins with
        // the same options and caller.
        Stampa s;
        stampa(s);
        EXPECT_FALSE(s.EmailInviata());
        EXPECT_TRUE(s.ErroreEmail().isEmpty());
    }
    o.ScriviOpz(QStringLiteral("EmailInvia"), QStringLiteral("S"));
    {
        // Stopped before its end: no PDF, no e-mail.
        Stampa s;
        // Set up by hand, because stampa goes straight on to Termina and leaves no room to stop
        // the print in between.
        s.OpzioniSet(&o);
        s.ChiamanteSet(&chiamante);
        pdf = cartella.filePath(QStringLiteral("fermata.pdf"));
        ASSERT_TRUE(s.LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, pdf).toBool());
        s.Testo(QRectF(10, 10, 100, 10), QStringLiteral("x"), Stampa::FontPredefinito(), Qt::AlignLeft);
        // Comes before Termina, while the print is still being made. Pressed later, during the
        // send, it would give up only the mail and leave the PDF.
        s.Interrompi(1);
        s.Termina();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // These checks cover both prints: no connection, no log line and no box. A mail that was never
    // due is not a failure and must not be reported as one.
    EXPECT_EQ(server->Connessioni(), 0);
    EXPECT_TRUE(righeLog().isEmpty());
    EXPECT_TRUE(risposte.testi.isEmpty());
}
