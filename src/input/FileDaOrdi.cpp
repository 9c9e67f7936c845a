#include "input/FileDaOrdi.h"

#include "platform/consegna/ErroriFile.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/testo/Cp1252.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/FunzGen.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace FileDaOrdi {

namespace {

constexpr int LargCodice = 20, LargDescrizione = 30, LargQta = 10;
const QString Separatore = QStringLiteral(" - ");

// A failed file operation on a list, as every file's failure is told.
ErroreRT ErroreFile(int codice, const QString &percorso) { return ErroriFile::DelFile(percorso, codice, Luogo()); }

// The lock of the whole file. Open-file-description locks belong to this opening of the file,
// not to the process, so that nothing else the process opens or closes can drop them.
bool Blocca(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
#ifdef F_OFD_SETLK
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
#else
    return ::fcntl(fd, F_SETLK, &l) == 0;
#endif
}

// The window keeps painting and the menu's link keeps reading meanwhile; the cashier's keys
// and clicks wait, so that nothing starts a second entry in the middle of this one, and so do a
// command of the menu and a window's close that come meanwhile.
void Attendi(int ms)
{
    const EventiInAttesa::Attesa inAttesa;
    QEventLoop attesa;
    QTimer::singleShot(ms, &attesa, &QEventLoop::quit);
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
}

// One entry is one line: a line end, NUL or any other control character in a value would split
// it or hide in it, so each becomes a blank.
QString SenzaControlli(QString testo)
{
    for (QChar &c : testo)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return testo;
}

} // namespace

ErroriFile::Luogo Luogo()
{
    return {QStringLiteral("La cartella degli articoli da ordinare"), QStringLiteral("Il file degli articoli da ordinare"),
            QStringLiteral("DirDaOrdi della sezione [Base]"), QStringLiteral("riprovare"), QStringLiteral("riprovare")};
}

QString Percorso(const QString &cartella, const QString &nome)
{
    const QString file = nome.trimmed().isEmpty() ? FileAltri : nome.trimmed();
    QString percorso = FunzGen::UnisciPercorso(file, QString(), cartella);
    // A name made only of "." and ".." parts leaves nothing of its own: it is no name.
    if (FunzGen::UnisciPercorso(QString(), QString(), cartella) == percorso)
        percorso = FunzGen::UnisciPercorso(FileAltri, QString(), cartella);
    return percorso;
}

QString TestoQta(double qta) { return FunzGen::FormattaMaschera(qta, QStringLiteral("#,###.00")); }

bool QtaNellaColonna(double qta) { return TestoQta(qta).size() <= LargQta; }

int CifreIntereQta(bool negativa)
{
    // The widest number of all nines that still fits, its sign included.
    int cifre = 0;
    for (double nove = 9; QtaNellaColonna(negativa ? -(nove + 0.99) : nove + 0.99); nove = nove * 10 + 9)
        ++cifre;
    return cifre;
}

QByteArray Voce(const QString &articolo, const QString &descrizione, std::optional<double> qta, const QString &nota)
{
    QString riga = SenzaControlli(articolo).leftJustified(LargCodice, u' ') + Separatore +
                   FunzGen::Riempi(SenzaControlli(descrizione), LargDescrizione, QStringLiteral(" "), QStringLiteral("S")) +
                   Separatore;
    if (qta)
        riga += TestoQta(*qta).rightJustified(LargQta, u' ') +
                Separatore + SenzaControlli(nota);
    riga += QStringLiteral("\r\n");
    return Cp1252::Codifica(riga);
}

FileBloccato::FileBloccato(const QString &percorso) : mPercorso(percorso)
{
    // Never through a link: a list's name that is one is refused.
    const int fd = FileConsegna::ApriInAggiunta(percorso);
    if (fd < 0)
        throw ErroreFile(errno, percorso);
    if (!Blocca(fd)) {
        const int codice = errno;
        ::close(fd);
        if (codice != EAGAIN && codice != EACCES)
            throw ErroreFile(codice, percorso);
        return;
    }
    mFd = fd;
}

FileBloccato::~FileBloccato()
{
    if (mFd >= 0)
        ::close(mFd);
}

void FileBloccato::Scrivi(const QByteArray &byte)
{
    if (mFd < 0)
        throw ErroreFile(EBADF, mPercorso);
    // One call as a rule; the lock keeps other tills out should the system take it in parts.
    qsizetype scritti = 0;
    while (scritti < byte.size()) {
        const ssize_t n = ::write(mFd, byte.constData() + scritti, size_t(byte.size() - scritti));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ErroreFile(n < 0 ? errno : EIO, mPercorso);
        scritti += n;
    }
}

Esito Accoda(const QString &percorso, const QByteArray &riga, const std::function<bool()> &chiediRiprova, int *attese)
{
    for (int tentativo = 0;; ++tentativo) {
        if (tentativo > 0) {
            if (tentativo <= RiproveSilenziose) {
                Attendi(AttesaRiprovaMs);
                if (attese)
                    ++*attese;
            } else if (!chiediRiprova || !chiediRiprova()) {
                return Esito::Rinunciato;
            }
        }
        FileBloccato file(percorso);
        if (file.Occupato())
            continue;
        file.Scrivi(riga);
        return Esito::Scritto;
    }
}

} // namespace FileDaOrdi
